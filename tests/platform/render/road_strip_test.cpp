// Road strips: resampling, widths, banking, kerbs on bends only, dashed
// centre line and chunking.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/road_strip.h"

namespace rf::render {
namespace {

// Two end points are all the builder gets here, so every cross-section between them has to come
// from its own resampling. The road starts at the origin and runs towards -Z.
std::vector<RoadPoint> straight(float length, float width) {
  return {{glm::vec3(0, 0, 0), width, 0}, {glm::vec3(0, 0, -length), width, 0}};
}

// The arc leaves the origin heading -Z and bends towards +X around (radius, 0, 0). Both ends are
// included, so `points` segments give points + 1 entries: radius 25, 90 degrees and 12 segments
// give 13 points ending at (25, 0, -25). `points` must be at least 1, because it is the divisor of
// the angle.
std::vector<RoadPoint> arc(float radius, float degrees, int points, float width) {
  std::vector<RoadPoint> out;
  for (int i = 0; i <= points; ++i) {
    const float a = glm::radians(degrees) * i / points;
    out.push_back({glm::vec3(radius - radius * std::cos(a), 0, -radius * std::sin(a)), width, 0});
  }
  return out;
}

// Compares by distance over all channels together, alpha included, so tiny float differences do
// not matter.
bool is(const Colour& a, const Colour& b) { return glm::length(a - b) < 1e-4f; }

TEST(RoadStrip, StraightRoadHasItsLengthWidthAndUpwardFaces) {
  RoadStyle style;
  const RoadStrip s = build_road(straight(100, 10), style);
  EXPECT_NEAR(s.length, 100.0f, 1e-3f);
  ASSERT_EQ(s.centres.size(), 51u);  // 2-unit steps, both ends
  Bounds all;
  bool first = true;
  for (const MeshData& m : s.chunks) {
    ASSERT_TRUE(m.well_formed());
    const Bounds b = m.bounds();
    // The first chunk seeds the box, so the result does not depend on what a default Bounds holds.
    all.min = first ? b.min : glm::min(all.min, b.min);
    all.max = first ? b.max : glm::max(all.max, b.max);
    first = false;
    for (const glm::vec3& n : m.normals) {
      EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
      // 0.9 allows a tilt of about 25 degrees, which leaves room for the sloping shoulders but
      // fails on a face wound upside down.
      EXPECT_GT(n.y, 0.9f);
    }
  }
  // The kerb band keeps its width on a straight. It merely lies flat there, which is why the
  // height check below still expects 0.
  const float half = 5.0f + style.kerb_width + style.shoulder_width;
  EXPECT_NEAR(all.min.x, -half, 1e-3f);
  EXPECT_NEAR(all.max.x, half, 1e-3f);
  EXPECT_NEAR(all.max.y, 0.0f, 1e-4f);  // no kerbs on a straight
  EXPECT_NEAR(all.min.y, -style.shoulder_drop, 1e-4f);
  for (bool k : s.kerbed) EXPECT_FALSE(k);
}

TEST(RoadStrip, ChunksSplitTheStepsAndTogetherCoverThem) {
  RoadStyle style;
  style.chunk_steps = 16;
  const RoadStrip s = build_road(straight(100, 10), style);
  ASSERT_EQ(s.chunks.size(), 4u);  // 50 steps: 16 + 16 + 16 + 2
  std::size_t quads = 0;
  // A quad is two triangles, so six indices.
  for (const MeshData& m : s.chunks) quads += m.indices.size() / 6;
  EXPECT_EQ(quads, 50u * 11u);  // eleven bands across
  // Chunks follow the direction of travel: the first spans z 0 to -32 and the last -96 to -100.
  EXPECT_LT(s.chunks.back().bounds().max.z, s.chunks.front().bounds().min.z + 1e-3f);
}

TEST(RoadStrip, CentreLineIsDashedAndEdgeLinesAreSolid) {
  RoadStyle style;
  // More steps than the road has, so all quads land in one chunk and can be indexed from its
  // start.
  style.chunk_steps = 1000;
  const RoadStrip s = build_road(straight(40, 10), style);
  ASSERT_EQ(s.chunks.size(), 1u);
  const MeshData& m = s.chunks.front();
  // Walk the quads (4 vertices each, 11 per step) and look at bands 3 (left
  // edge line) and 5 (centre line).
  const std::size_t per_step = 11 * 4;
  int dashes = 0, gaps = 0;
  for (std::size_t step = 0; step < 20; ++step) {
    const Colour edge = m.colours[step * per_step + 3 * 4];
    const Colour centre = m.colours[step * per_step + 5 * 4];
    EXPECT_TRUE(is(edge, style.line));
    (is(centre, style.line) ? dashes : gaps)++;
    // The pattern begins with a dash at step 0 and repeats every dash_steps + gap_steps steps.
    const bool want_dash = (step % (style.dash_steps + style.gap_steps)) < static_cast<std::size_t>(style.dash_steps);
    EXPECT_EQ(is(centre, style.line), want_dash) << "step " << step;
  }
  // 40 units make 20 steps. The even split relies on the default dash and gap lengths, so changing
  // those defaults means changing these two counts.
  EXPECT_EQ(dashes, 10);
  EXPECT_EQ(gaps, 10);
}

TEST(RoadStrip, TightBendsGetRedAndWhiteKerbsStraightsDoNot) {
  std::vector<RoadPoint> line = straight(60, 10);
  // Straight, then a 90 degree bend of radius 25.
  for (const RoadPoint& p : arc(25, 90, 12, 10)) line.push_back({p.position + glm::vec3(0, 0, -60.5f), 10, 0});
  // Drops the straight's own end at z = -60. The bend starts at -60.5, and two points half a unit
  // apart would put a needless short segment right before the curve.
  line.erase(line.begin() + 1);
  RoadStyle style;
  const RoadStrip s = build_road(line, style);
  // 60.5 units of straight plus about 39 of bend make roughly 50 steps of 2 units.
  ASSERT_GT(s.kerbed.size(), 40u);
  // The first 20 units are straight: no kerbs there; the bend has them.
  for (std::size_t i = 0; i < 10; ++i) EXPECT_FALSE(s.kerbed[i]) << i;
  int kerbed = 0;
  for (bool k : s.kerbed) kerbed += k;
  // The bend covers about 20 steps, so this leaves slack for where the kerbs start and end.
  EXPECT_GT(kerbed, 10);
  bool red = false, white = false;
  float top = -1;
  for (const MeshData& m : s.chunks) {
    for (const Colour& c : m.colours) {
      red |= is(c, style.kerb_red);
      white |= is(c, style.kerb_white);
    }
    top = std::max(top, m.bounds().max.y);
  }
  EXPECT_TRUE(red && white);
  EXPECT_NEAR(top, style.kerb_height, 1e-3f);  // kerbs stand a little proud
}

TEST(RoadStrip, BankingLiftsTheLeftEdgeForPositiveAngles) {
  std::vector<RoadPoint> line = straight(20, 10);
  // Bank is in radians. Ten degrees tips a unit right vector to y of about -0.17, clear of the
  // -0.1 limit below.
  for (RoadPoint& p : line) p.bank = glm::radians(10.0f);
  const RoadStrip s = build_road(line);
  ASSERT_FALSE(s.rights.empty());
  // Heading -Z, right is +X: the right vector tips down, so the left edge is up.
  EXPECT_LT(s.rights.front().y, -0.1f);
  EXPECT_NEAR(glm::length(s.rights.front()), 1.0f, 1e-4f);
  const Bounds b = s.chunks.front().bounds();
  float left = 0, right = 0;
  for (const glm::vec3& p : s.chunks.front().positions) {
    // Picks vertices on the outermost edges. With a constant bank on a straight road every vertex
    // along one edge has the same height, so it does not matter which match is kept last.
    if (p.x < b.min.x + 0.01f) left = p.y;
    if (p.x > b.max.x - 0.01f) right = p.y;
  }
  EXPECT_GT(left, right);
}

TEST(RoadStrip, ClosedLoopJoinsItsEnds) {
  std::vector<RoadPoint> ring;
  for (int i = 0; i < 16; ++i) {
    // Points sit 22.5 degrees apart and the first is not repeated at the end; the closed flag has
    // to supply the joining segment.
    const float a = 6.2831853f * i / 16;
    ring.push_back({glm::vec3(std::cos(a) * 60, 0, std::sin(a) * 60), 10, 0});
  }
  RoadStyle style;
  style.closed = true;
  const RoadStrip s = build_road(ring, style);
  EXPECT_NEAR(s.length, 2 * 3.14159f * 60, 4.0f);  // the spline runs close to the circle
  // A closed strip ends on a copy of its first cross-section, with the same position and the same
  // right vector, so the surface has no gap or twist at the seam.
  EXPECT_LT(glm::length(s.centres.front() - s.centres.back()), 1e-4f);
  EXPECT_LT(glm::length(s.rights.front() - s.rights.back()), 1e-3f);
  for (const glm::vec3& c : s.centres) EXPECT_NEAR(glm::length(glm::vec2(c.x, c.z)), 60.0f, 1.5f);
}

// No points, one point, and two points in the same place: none of them has a length or a direction
// to build along.
TEST(RoadStrip, DegenerateLinesGiveAnEmptyStrip) {
  EXPECT_TRUE(build_road({}).chunks.empty());
  EXPECT_TRUE(build_road({{glm::vec3(1, 2, 3), 8, 0}}).chunks.empty());
  EXPECT_TRUE(build_road({{glm::vec3(1, 2, 3), 8, 0}, {glm::vec3(1, 2, 3), 8, 0}}).chunks.empty());
}

TEST(RoadStrip, WidthFollowsThePoints) {
  const RoadStrip s = build_road({{glm::vec3(0), 8, 0}, {glm::vec3(0, 0, -50), 16, 0}});
  // Measures the full width at one cross-section. `z` must fall on a resampled step, here a
  // multiple of 2 units; with no vertex there the result is hugely negative and the check fails.
  auto span_at = [&](float z) {
    float lo = 1e9f, hi = -1e9f;
    for (const MeshData& m : s.chunks)
      for (const glm::vec3& p : m.positions)
        if (std::abs(p.z - z) < 1e-3f) {
          lo = std::min(lo, p.x);
          hi = std::max(hi, p.x);
        }
    return hi - lo;
  };
  // These defaults must match the style build_road uses when none is passed.
  const RoadStyle d;
  const float extra = 2 * (d.kerb_width + d.shoulder_width);
  EXPECT_NEAR(span_at(0.0f), 8 + extra, 1e-2f);
  EXPECT_NEAR(span_at(-50.0f), 16 + extra, 1e-2f);
  // Step 13 of 25: 8 + 8 * 26 / 50 gives a road 12.16 wide, before kerbs and shoulders are added.
  EXPECT_NEAR(span_at(-26.0f), 8 + 8 * 26.0f / 50.0f + extra, 0.2f);
}

}  // namespace
}  // namespace rf::render
