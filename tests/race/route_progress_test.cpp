// Where a point lies along a route: the plain search over every segment, and
// the prepared route the race asks every frame, which must give the same
// answer to the bit (the race is replayed and compared by its hash).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "race/route_progress.h"

namespace rf {
namespace {

std::uint32_t bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

TEST(RouteSpot, MeasuresAlongAndOffAnLShapedRoute) {
  // 100 m east, then 50 m north.
  const std::vector<glm::vec3> route{{0, 0, 0}, {100, 0, 0}, {100, 0, 50}};
  struct Case {
    glm::vec3 p;
    float along, off;
  } cases[] = {
      {{30, 0, -4}, 30.0f, 4.0f},     // beside the first leg
      {{-10, 0, 0}, 0.0f, 10.0f},     // behind the start
      {{104, 0, 20}, 120.0f, 4.0f},   // beside the second leg
      {{100, 0, 80}, 150.0f, 30.0f},  // past the end
      {{100, 3, 0}, 100.0f, 3.0f},    // above the corner
  };
  for (const Case& c : cases) {
    const auto s = route_spot(route, c.p);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->along, c.along, 1e-4f) << c.p.x << "," << c.p.z;
    EXPECT_NEAR(s->off, c.off, 1e-4f) << c.p.x << "," << c.p.z;
  }
}

TEST(RouteSpot, FirstPassWinsWhereTheRouteRunsOverItself) {
  // Out 100 m and back on the same line: a point on it is as near to both
  // passes, and counts as on the first.
  const std::vector<glm::vec3> route{{0, 0, 0}, {100, 0, 0}, {0, 0, 0}};
  const RouteIndex index(route);
  for (float x : {10.0f, 50.0f, 99.0f}) {
    const auto s = route_spot(route, {x, 0, 1});
    const auto t = index.spot({x, 0, 1});
    ASSERT_TRUE(s && t);
    EXPECT_NEAR(s->along, x, 1e-4f);
    EXPECT_EQ(bits(t->along), bits(s->along));
  }
}

TEST(RouteSpot, TooShortARouteHasNoSpots) {
  for (const std::vector<glm::vec3>& route : {std::vector<glm::vec3>{}, std::vector<glm::vec3>{{1, 2, 3}}}) {
    EXPECT_FALSE(route_spot(route, {0, 0, 0}));
    EXPECT_FALSE(RouteIndex(route).spot({0, 0, 0}));
  }
  EXPECT_FALSE(RouteIndex().spot({0, 0, 0}));
}

// A winding road of `n` points a few metres apart, like a level's route.
std::vector<glm::vec3> winding(int n, float step, float wiggle) {
  std::vector<glm::vec3> r;
  glm::vec3 p(-2000.0f, 0.0f, 1500.0f);
  float heading = 0.3f;
  for (int i = 0; i < n; ++i) {
    r.push_back(p);
    heading += wiggle * std::sin(0.05f * float(i)) + 0.002f * float(i % 7);
    p += step * glm::vec3(std::cos(heading), 0.02f * std::sin(0.1f * float(i)), std::sin(heading));
  }
  return r;
}

TEST(RouteIndex, AnswersExactlyAsThePlainSearch) {
  struct Route {
    std::string name;
    std::vector<glm::vec3> points;
  };
  std::vector<Route> routes{
      {"two points", {{0, 0, 0}, {10, 0, 0}}},
      {"one run exactly", winding(17, 5.0f, 0.1f)},
      {"one past a run", winding(18, 5.0f, 0.1f)},
      {"long winding road", winding(900, 4.5f, 0.08f)},
      {"tight spiral", winding(400, 2.0f, 0.6f)},
      {"repeated points", {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 9}, {0, 0, 0}}},
  };
  // A circuit as the race measures it: closed back onto its first point.
  Route circuit{"closed circuit", winding(300, 6.0f, 0.15f)};
  circuit.points.push_back(circuit.points.front());
  routes.push_back(circuit);

  for (const Route& route : routes) {
    const RouteIndex index(route.points);
    EXPECT_TRUE(index.made_from(route.points));
    std::vector<glm::vec3> probes;
    // On every point, beside it, well off it, and far away from everything.
    for (std::size_t i = 0; i < route.points.size(); ++i) {
      const glm::vec3 q = route.points[i];
      probes.push_back(q);
      probes.push_back(q + glm::vec3(0.37f, 0.5f, -1.3f));
      probes.push_back(q + glm::vec3(-35.0f, 2.0f, 18.0f));
      probes.push_back(q + glm::vec3(float(i % 11) * 90.0f, 0.0f, -400.0f));
    }
    probes.push_back({1e5f, 0.0f, -1e5f});
    for (const glm::vec3& p : probes) {
      const auto want = route_spot(route.points, p);
      const auto got = index.spot(p);
      ASSERT_EQ(bool(got), bool(want)) << route.name;
      ASSERT_EQ(bits(got->along), bits(want->along)) << route.name << " at " << p.x << "," << p.y << "," << p.z;
      ASSERT_EQ(bits(got->off), bits(want->off)) << route.name << " at " << p.x << "," << p.y << "," << p.z;
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(bits(got->heading[k]), bits(want->heading[k])) << route.name << " heading at " << p.x << "," << p.z;
    }
  }
}

TEST(RouteIndex, KnowsWhichPointsItWasMadeFrom) {
  std::vector<glm::vec3> route = winding(50, 3.0f, 0.1f);
  const RouteIndex index(route);
  EXPECT_TRUE(index.made_from(route));
  route[20].x += 0.01f;
  EXPECT_FALSE(index.made_from(route));
  route.pop_back();
  EXPECT_FALSE(index.made_from(route));
}

}  // namespace
}  // namespace rf
