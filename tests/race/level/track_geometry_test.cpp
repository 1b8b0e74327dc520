// Track geometry: spline frames and arc length, closed loops, banking, the
// road stretches between gaps, the ground cross-section, the route, and the
// props kept off the road.
#include <gtest/gtest.h>

#include <cmath>

#include "race/level/level_loader.h"
#include "race/level/scenery.h"
#include "race/level/track_geometry.h"
#include "support/harness.h"

namespace rf::level {
namespace {

std::map<int, LevelTemplate> shipped() {
  test::LogCapture quiet;
  return load_all(std::filesystem::path(RF_SOURCE_DIR) / "assets" / "levels");
}

TEST(TrackPath, AStraightLineHasItsLengthAndFrames) {
  const TrackPath p({{0, 0, 0}, {0, 0, -100}, {0, 0, -300}}, {}, false);
  EXPECT_NEAR(p.length(), 300.0f, 0.01f);
  const TrackFrame f = p.frame(150.0f);
  EXPECT_NEAR(f.position.z, -150.0f, 0.01f);
  EXPECT_NEAR(f.tangent.z, -1.0f, 1e-4f);
  EXPECT_NEAR(f.right.x, 1.0f, 1e-4f);
  EXPECT_NEAR(f.up.y, 1.0f, 1e-4f);
  // The pose faces along the road: local -Z is the driving direction.
  const glm::vec3 fwd = f.rotation() * glm::vec3(0, 0, -1);
  EXPECT_NEAR(glm::dot(fwd, f.tangent), 1.0f, 1e-4f);
  // Open tracks clamp distances to their ends.
  EXPECT_NEAR(p.position(-20.0f).z, 0.0f, 1e-3f);
  EXPECT_NEAR(p.position(500.0f).z, -300.0f, 1e-3f);
}

TEST(TrackPath, PassesThroughUnevenlySpacedPointsWithoutLoops) {
  // Close points next to far ones make a uniform spline overshoot and loop;
  // the centripetal one passes through each point and keeps turning gently.
  const std::vector<glm::vec3> pts = {{0, 0, 0}, {0, 0, -200}, {6, 0, -206}, {200, 0, -210}, {400, 5, -420}};
  const TrackPath p(pts, {}, false);
  for (const glm::vec3& q : pts) EXPECT_LT(glm::distance(p.position(p.nearest(q)), q), 0.05f);
  // Arc length is the distance driven: positions at 1 m steps are 1 m apart.
  for (float s = 0.0f; s + 1.0f < p.length(); s += 7.0f)
    EXPECT_NEAR(glm::distance(p.position(s), p.position(s + 1.0f)), 1.0f, 0.02f) << s;
  // No heading reversal anywhere (a loop would turn through more than 180 degrees in a few metres).
  for (float s = 0.0f; s + 10.0f < p.length(); s += 2.0f) EXPECT_LT(p.turn_between(s, s + 10.0f), 1.6f) << s;
}

TEST(TrackPath, ClosedTracksWrapAround) {
  const TrackPath p({{0, 0, 0}, {300, 0, 0}, {300, 0, -300}, {0, 0, -300}}, {}, true);
  ASSERT_TRUE(p.closed());
  const float len = p.length();
  EXPECT_GT(len, 900.0f);
  EXPECT_LT(glm::distance(p.position(0.0f), p.position(len)), 0.01f);
  EXPECT_LT(glm::distance(p.position(25.0f), p.position(len + 25.0f)), 0.01f);
  EXPECT_NEAR(p.wrap(-10.0f), len - 10.0f, 0.01f);
  // The tangent is continuous across the start line.
  EXPECT_GT(glm::dot(p.frame(len - 0.5f).tangent, p.frame(0.5f).tangent), 0.99f);
}

TEST(TrackPath, PositiveBankLiftsTheLeftEdge) {
  const TrackPath p({{0, 0, 0}, {0, 0, -100}, {0, 0, -200}}, {glm::radians(10.0f), glm::radians(10.0f),
                                                              glm::radians(10.0f)}, false);
  const TrackFrame f = p.frame(100.0f);
  EXPECT_GT(f.point(-5.0f).y, f.point(5.0f).y + 1.0f);
  EXPECT_NEAR(glm::dot(f.up, f.tangent), 0.0f, 1e-4f);
}

TEST(TrackPath, CurvatureSignAndRadius) {
  // A quarter circle of radius 100 turning right (heading -Z, then +X).
  std::vector<glm::vec3> arc;
  for (int i = 0; i <= 12; ++i) {
    const float a = glm::radians(90.0f * i / 12.0f);
    arc.emplace_back(100.0f - 100.0f * std::cos(a), 0.0f, -100.0f * std::sin(a));
  }
  const TrackPath p(arc, {}, false);
  EXPECT_GT(p.curvature(p.length() * 0.5f), 0.0f);
  EXPECT_NEAR(1.0f / p.curvature(p.length() * 0.5f), 100.0f, 3.0f);
  EXPECT_NEAR(glm::degrees(p.turn_between(p.length() * 0.25f, p.length() * 0.75f)), 45.0f, 1.5f);
}

TEST(RoadSpans, GapsCutTheRoad) {
  const TrackPath open({{0, 0, 0}, {0, 0, -1000}}, {}, false);
  auto spans = road_spans(open, {{600, 20, GapKind::drop}, {200, 10, GapKind::water}});
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_FLOAT_EQ(spans[0].to, 200.0f);
  EXPECT_FLOAT_EQ(spans[1].from, 210.0f);
  EXPECT_FLOAT_EQ(spans[1].to, 600.0f);
  EXPECT_FLOAT_EQ(spans[2].from, 620.0f);
  EXPECT_NEAR(spans[2].to, 1000.0f, 0.01f);

  const TrackPath loop({{0, 0, 0}, {300, 0, 0}, {300, 0, -300}, {0, 0, -300}}, {}, true);
  spans = road_spans(loop, {});
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_TRUE(spans[0].loop);
  spans = road_spans(loop, {{100, 10, GapKind::lava}, {500, 10, GapKind::lava}});
  ASSERT_EQ(spans.size(), 2u);
  // One stretch runs from the second gap through the start line to the first.
  float covered = 0.0f;
  for (const Span& s : spans) covered += s.to - s.from;
  EXPECT_NEAR(covered, loop.length() - 20.0f, 0.01f);
}

TEST(RoadSamples, SpanEndsAreIncludedAndStepsEven) {
  const std::vector<float> s = span_samples({10.0f, 31.0f, false}, 2.0f);
  EXPECT_FLOAT_EQ(s.front(), 10.0f);
  EXPECT_FLOAT_EQ(s.back(), 31.0f);
  for (std::size_t i = 1; i < s.size(); ++i) EXPECT_NEAR(s[i] - s[i - 1], 21.0f / (s.size() - 1), 1e-4f);
}

TEST(TrackSurface, CrossSectionsNeverFoldOnShippedLevels) {
  // Left to right, every cross-section point lies further right than the one before,
  // including on the inside of the tightest bends (where the ground is narrowed).
  for (const auto& [n, lt] : shipped()) {
    SCOPED_TRACE(lt.file);
    const TrackPath path(lt.track);
    const RoadProfile prof = RoadProfile::from(road_style(lt.env, 2.0f), lt.track.width);
    const TrackSurface surface(path, prof, path.height_range().first - lt.fail_below, 2.0f);
    int folds = 0;
    for (float s = 0.0f; s < path.length(); s += 3.0f) {
      const TrackFrame f = path.frame(s);
      const auto cs = surface.cross_section(s);
      // The ground's outer edge on the inner side stays inside the bend's centre.
      const float k = path.curvature(s);
      if (std::abs(k) > 1e-4f) {
        const int inner = k > 0.0f ? 1 : -1;
        const float reach = prof.edge() + surface.ground_width(s, inner) + surface.skirt_width(s, inner);
        EXPECT_LT(reach, 1.0f / std::abs(k)) << "at " << s;
      }
      for (std::size_t i = 1; i < cs.size(); ++i)
        if (glm::dot(cs[i] - cs[i - 1], f.flat_right) < -1e-3f) ++folds;
    }
    EXPECT_EQ(folds, 0);
  }
}

TEST(TrackSurface, HeightFollowsRoadThenGroundThenFloor) {
  const TrackPath p({{0, 10, 0}, {0, 10, -500}}, {}, false);
  RoadProfile prof;
  const TrackSurface surface(p, prof, -5.0f, 2.0f);
  EXPECT_NEAR(surface.height_at(250.0f, 0.0f), 10.0f, 1e-3f);
  EXPECT_NEAR(surface.height_at(250.0f, prof.edge()), 10.0f - prof.shoulder_drop, 1e-3f);
  const float ground_edge = prof.edge() + prof.ground_width;
  EXPECT_NEAR(surface.height_at(250.0f, -ground_edge), 10.0f - prof.shoulder_drop - prof.ground_fall, 1e-3f);
  EXPECT_FLOAT_EQ(surface.height_at(250.0f, ground_edge + prof.skirt + 10.0f), -5.0f);
}

TEST(Route, DefaultRouteRunsFromTheOpponentStartPastTheFinish) {
  LevelTemplate lt;
  lt.track.points = {{0, 0, 0}, {0, 0, -1000}};
  lt.opponent_start = {40.0f, 3.0f};
  lt.finish = 900.0f;
  const TrackPath p(lt.track);
  const auto route = level_route(lt, p);
  ASSERT_GE(route.size(), 100u);
  EXPECT_NEAR(route.front().z, -40.0f, 0.01f);
  EXPECT_LT(route.back().z, -900.0f);
  EXPECT_GE(route.back().z, -1000.0f);
  for (std::size_t i = 1; i < route.size(); ++i) EXPECT_LE(glm::distance(route[i], route[i - 1]), 8.01f);

  // An explicit route takes its heights from the road.
  lt.track.points = {{0, 5, 0}, {0, 5, -1000}};
  lt.route = {{1, -10}, {2, -500}};
  const auto given = level_route(lt, TrackPath(lt.track));
  ASSERT_EQ(given.size(), 2u);
  EXPECT_NEAR(given[1].y, 5.0f, 0.01f);
  EXPECT_FLOAT_EQ(given[1].x, 2.0f);
}

TEST(Route, ClosedRoutesCoverTheLoopOnce) {
  LevelTemplate lt;
  lt.track.points = {{0, 0, 0}, {300, 0, 0}, {300, 0, -300}, {0, 0, -300}};
  lt.track.closed = true;
  lt.opponent_start = {100.0f, 0.0f};
  const TrackPath p(lt.track);
  const auto route = level_route(lt, p);
  EXPECT_NEAR(static_cast<float>(route.size()), p.length() / 8.0f, 1.0f);
  EXPECT_LT(glm::distance(route.front(), p.position(100.0f)), 0.01f);
  EXPECT_LT(glm::distance(route.back(), route.front()), 9.0f);
}

TEST(Route, TheIndexAheadOfACarIsNeverBehindIt) {
  const TrackPath p({{0, 0, 0}, {0, 0, -400}}, {}, false);
  std::vector<glm::vec3> route;
  for (int i = 0; i <= 50; ++i) route.emplace_back(0.0f, 0.0f, -8.0f * i);
  for (float s : {3.0f, 8.0f, 13.0f, 99.0f, 100.5f}) {
    const int i = route_index_ahead(route, p, s);
    EXPECT_LE(route[static_cast<std::size_t>(i)].z, -s + 1e-3f) << s;
    EXPECT_GT(route[static_cast<std::size_t>(i)].z, -s - 8.01f) << s;
  }
}

TEST(Scenery, PropsStayOffEveryPartOfTheRoadAndRepeatWithTheSeed) {
  for (const auto& [n, lt] : shipped()) {
    SCOPED_TRACE(lt.file);
    const TrackPath path(lt.track);
    const RoadProfile prof = RoadProfile::from(road_style(lt.env, 2.0f), lt.track.width);
    const TrackSurface surface(path, prof, path.height_range().first - lt.fail_below - 0.3f, 2.0f);
    const auto spans = road_spans(path, lt.gaps);
    const SceneryBuild a = build_scenery(lt, surface, spans);
    EXPECT_GT(a.props.size(), 100u);
    EXPECT_FALSE(a.chunks.empty());
    const TrackProximity near(path, 1.0f);
    for (const PlacedProp& p : a.props) {
      const float d = near.nearest(p.position, 200.0f).first;
      // The footprint stays clear of the asphalt, kerbs and shoulders.
      EXPECT_GT(d - p.radius, prof.edge() + 0.5f) << p.position.x << "," << p.position.z;
      if (p.on_floor) {
        EXPECT_GT(d - p.radius, prof.edge() + prof.ground_width);
      }
    }
    const SceneryBuild b = build_scenery(lt, surface, spans);
    ASSERT_EQ(a.props.size(), b.props.size());
    for (std::size_t i = 0; i < a.props.size(); ++i) EXPECT_EQ(a.props[i].position, b.props[i].position);
    LevelTemplate other = lt;
    other.scenery.seed += 1;
    const SceneryBuild c = build_scenery(other, surface, spans);
    EXPECT_FALSE(c.props.size() == a.props.size() && c.props.front().position == a.props.front().position);
  }
}

}  // namespace
}  // namespace rf::level
