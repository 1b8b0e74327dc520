// Procedural meshes: every builder gives a well-formed mesh with unit normals
// that face out of closed shapes, stands where its header says, and repeats
// itself for the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "platform/render/car_meshes.h"
#include "platform/render/shapes.h"

#include <glm/gtc/matrix_transform.hpp>

namespace rf::render {
namespace {

// One row of the table behind EveryShapeIsWellFormedWithUnitNormals. The mesh is built only when
// the test calls build, so a failure inside a builder is reported under that shape's name. A false
// on_ground just skips the height check: the box, for one, is centred on the origin and reaches
// below y = 0.
struct ShapeCase {
  const char* name;
  std::function<MeshData()> build;
  bool on_ground;  // lowest point at y = 0 (within a little)
};

// A builder gets the general checks of normals, winding and ground height only if it has a row
// here, so a new shape needs adding. Seeds are fixed, which keeps a failure repeatable.
std::vector<ShapeCase> all_shapes() {
  using namespace shapes;
  return {
      {"box", [] { return box({2, 3, 4}); }, false},
      {"cylinder", [] { return cylinder(1.0f, 2.0f, 10); }, true},
      {"wheel", [] { return wheel(0.35f, 0.25f); }, false},
      {"ramp", [] { return ramp(6, 10, 2); }, true},
      {"checkpoint_arch", [] { return checkpoint_arch(12, 6); }, true},
      {"finish_arch", [] { return finish_arch(12, 6); }, true},
      {"flag", [] { return flag(3, rgb255(200, 0, 0), true); }, true},
      {"marker", [] { return marker(1.0f); }, true},
      {"bullet", [] { return bullet(0.8f); }, false},
      {"pine_tree", [] { return pine_tree(8, 3); }, true},
      {"fir", [] { return fir(8, 3, true); }, true},
      {"rock", [] { return rock(2, 5); }, false},
      {"cactus", [] { return cactus(4, 2); }, true},
      {"building", [] { return building({12, 20, 10}, rgb255(150, 140, 160), 9); }, true},
      {"street_lamp", [] { return street_lamp(6); }, true},
      {"snow_bank", [] { return snow_bank(8, 4); }, false},
      {"fence", [] { return fence(10); }, true},
      {"mesa", [] { return mesa({30, 15, 20}, 1); }, true},
      {"ground", [] { return ground(100, 10, rgb255(0, 100, 0), rgb255(0, 120, 0), 1); }, true},
      {"blob_shadow", [] { return blob_shadow(1, 2); }, false},
      {"soft_shadow", [] { return soft_shadow(1, 2); }, false},
      {"lava", [] { return pool({10, 6}, true, 1); }, true},
      {"water", [] { return pool({10, 6}, false, 1); }, true},
      {"hatchback", [] { return cars::player_car(cars::CarStyle::hatchback).body; }, false},
      {"muscle", [] { return cars::player_car(cars::CarStyle::muscle).body; }, false},
      {"rally", [] { return cars::player_car(cars::CarStyle::rally).body; }, false},
      {"supercar", [] { return cars::player_car(cars::CarStyle::supercar).body; }, false},
      {"opponent", [] { return cars::opponent_car(0).body; }, false},
      {"helicopter", [] { return cars::helicopter(rgb255(60, 80, 60)).body; }, true},
      {"rotor", [] { return cars::helicopter_rotor(4); }, false},
      {"tail_rotor", [] { return cars::helicopter_tail_rotor(1); }, false},
  };
}

TEST(MeshBuilders, EveryShapeIsWellFormedWithUnitNormals) {
  for (const ShapeCase& c : all_shapes()) {
    SCOPED_TRACE(c.name);
    const MeshData m = c.build();
    // An empty mesh has to stop the test here, because the loops below would run zero times and
    // let it pass unchecked.
    ASSERT_FALSE(m.empty());
    EXPECT_TRUE(m.well_formed());
    // The winding loop looks up normals with position indices, so a shorter normal stream would be
    // read past its end. That is why this is an assertion that stops the test.
    ASSERT_EQ(m.normals.size(), m.vertex_count());
    for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    // Winding agrees with the stored normal, so back-face culling keeps the front.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                      d = m.positions[m.indices[t + 2]];
      // The cross product points to the side from which the corners run anticlockwise. Only its
      // sign against the first corner's normal matters, so smoothed normals that lean away from
      // the flat face still pass, while a triangle with no area gives 0 and fails.
      ASSERT_GT(glm::dot(glm::cross(b - a, d - a), m.normals[m.indices[t]]), 0.0f) << "triangle " << t / 3;
    }
    if (c.on_ground) {
      EXPECT_NEAR(m.bounds().min.y, 0.0f, 0.05f);
    }
  }
}

// For convex closed shapes every face must point away from the centre.
TEST(MeshBuilders, ConvexShapesFaceOutward) {
  // The ball is placed away from the origin with three different extents, so the outward check has
  // to work from the mesh's own middle.
  MeshBuilder ball;
  ball.ball(glm::vec3(1, 2, 3), glm::vec3(1.0f, 0.5f, 2.0f), 2, 0.0f, 1, Colour(1.0f));
  const std::vector<std::pair<const char*, MeshData>> cases = {
      {"box", shapes::box({1, 2, 3})},
      {"wheel", shapes::wheel(0.4f, 0.3f)},
      {"cylinder", shapes::cylinder(0.5f, 2.0f, 7)},
      {"cone", [] {
         MeshBuilder b;
         b.cylinder(glm::vec3(0), 1.0f, 0.0f, 2.0f, 9, Colour(1.0f));
         return b.finish();
       }()},
      {"ball", ball.finish()},
  };
  for (const auto& [name, m] : cases) {
    SCOPED_TRACE(name);
    // The middle of the bounds is used instead of the origin because some of these shapes do not
    // surround the origin: the cylinder stands on y = 0.
    const glm::vec3 centre = m.bounds().centre();
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      // The average of the corners lies on the face, so in a convex shape the line from the centre
      // to it leaves through the front. A shape with hollows can have correct faces that look back
      // towards the centre, so such shapes do not belong in this list.
      const glm::vec3 face =
          (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3.0f;
      ASSERT_GT(glm::dot(m.normals[m.indices[t]], face - centre), 0.0f) << "triangle " << t / 3;
    }
  }
}

TEST(MeshBuilders, SizesFollowTheirParameters) {
  const Bounds box = shapes::box({2, 3, 4}).bounds();
  // Exact comparison works because halves of 2, 3 and 4 have exact float values.
  EXPECT_EQ(box.min, glm::vec3(-1, -1.5f, -2));
  EXPECT_EQ(box.max, glm::vec3(1, 1.5f, 2));

  const Bounds wheel = shapes::wheel(0.4f, 0.3f).bounds();
  EXPECT_NEAR(wheel.max.y, 0.4f, 1e-4f);
  EXPECT_NEAR(wheel.min.y, -0.4f, 0.01f);
  EXPECT_NEAR(wheel.size().x, 0.3f, 0.06f);  // rim caps stand a little proud

  const MeshData ramp = shapes::ramp(6, 10, 2);
  const Bounds rb = ramp.bounds();
  EXPECT_NEAR(rb.size().x, 6.0f, 1e-4f);
  EXPECT_NEAR(rb.size().z, 10.0f, 1e-4f);
  EXPECT_NEAR(rb.max.y, 2.0f, 1e-4f);
  // The high end is at -Z (a car driving forward climbs it).
  float y_front = 0, y_back = 0;
  // The ramp is 10 long, so 4.9 picks out the vertices at its two ends, at about -5 and 5. Both
  // heights start at 0: if no vertex lay beyond -4.9, y_front would stay 0 and the comparison
  // below would fail.
  for (const glm::vec3& p : ramp.positions) {
    if (p.z < -4.9f) y_front = std::max(y_front, p.y);
    if (p.z > 4.9f) y_back = std::max(y_back, p.y);
  }
  EXPECT_GT(y_front, y_back);
  // Stripes: both yellow and black on the slope.
  bool yellow = false, black = false;
  for (const Colour& c : ramp.colours) {
    yellow |= c.r > 0.9f && c.g > 0.7f && c.b < 0.2f;
    black |= c.r < 0.15f && c.g < 0.15f && c.b < 0.15f;
  }
  EXPECT_TRUE(yellow && black);

  const Bounds arch = shapes::checkpoint_arch(12, 6).bounds();
  EXPECT_GT(arch.size().x, 12.0f);  // posts stand outside the road
  EXPECT_GT(arch.max.y, 6.0f);

  const Bounds tree = shapes::pine_tree(8, 1).bounds();
  EXPECT_NEAR(tree.max.y, 8.0f, 0.8f);
}

TEST(MeshBuilders, SeedsRepeatAndVary) {
  // The positions are compared without tolerance, so the same seed must give the same floats bit
  // for bit, not merely a similar rock.
  const MeshData a = shapes::rock(2.0f, 11), b = shapes::rock(2.0f, 11), c = shapes::rock(2.0f, 12);
  EXPECT_EQ(a.positions, b.positions);
  EXPECT_NE(a.positions, c.positions);
  const MeshData w1 = shapes::building({10, 15, 10}, Colour(0.5f), 1), w2 = shapes::building({10, 15, 10}, Colour(0.5f), 2);
  EXPECT_NE(w1.emission, w2.emission);  // a different set of lit windows
}

TEST(MeshBuilders, BuildingsHaveLitAndDarkWindows) {
  const MeshData m = shapes::building({14, 24, 12}, rgb255(120, 110, 130), 5);
  int lit = 0, unlit = 0;
  // This counts vertices, not windows: the conditional picks which of the two counters to
  // increment.
  for (float e : m.emission) (e > 0.5f ? lit : unlit)++;
  EXPECT_GT(lit, 40);
  EXPECT_GT(unlit, lit);  // walls and dark windows outnumber the glowing ones
}

TEST(MeshBuilders, CarsPutWheelsUnderTheBodyCorners) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    // 1 to 4 become CarStyle values 0 to 3 and 5 takes the opponent's car, so the loop relies on
    // the styles being numbered from 0 without gaps.
    const cars::CarModel m = n <= 4 ? cars::player_car(static_cast<cars::CarStyle>(n - 1)) : cars::opponent_car(1);
    const Bounds b = m.body.bounds();
    EXPECT_NEAR(b.size().z, m.length, 0.5f);
    EXPECT_GT(m.length, 3.5f);
    for (const glm::vec3& w : m.wheel_centres) {
      EXPECT_FLOAT_EQ(w.y, m.wheel_radius);  // wheels touch the ground at y = 0
      // Half the wheel's width added to its centre gives the tyre's outer face, which may stand at
      // most 0.05 outside the body's side. With a body 1.8 wide, that face may reach 0.95.
      EXPECT_LE(std::abs(w.x) + m.wheel_width * 0.5f, m.width * 0.5f + 0.05f);
      EXPECT_GT(std::abs(w.z), 0.8f);
    }
    EXPECT_LT(m.wheel_centres[0].z, 0.0f);  // the first pair is the front (-Z)
    EXPECT_GT(m.wheel_centres[2].z, 0.0f);
    EXPECT_LT(m.wheel_centres[0].x, 0.0f);  // left comes first
    EXPECT_GT(m.exhaust.z, 0.0f);
  }
  // The opponent's gun muzzle sits on the roof and points forward of its turret.
  const cars::CarModel opp = cars::opponent_car(0);
  EXPECT_GT(opp.muzzle.y, opp.height);
  EXPECT_LT(opp.muzzle.z, 0.0f);
}

TEST(MeshBuilders, PlayerCarsAreToldApartByPaint) {
  auto dominant = [](const MeshData& m) {
    // The most common vertex colour is the paint.
    std::map<std::tuple<int, int, int>, int> counts;
    // Channels are cut down to whole numbers from 0 to 255 so that colours can serve as map keys;
    // 0.5 becomes 127. The mesh must have at least one colour, since the maximum of an empty map
    // has no entry to read.
    for (const Colour& c : m.colours) counts[{int(c.r * 255), int(c.g * 255), int(c.b * 255)}]++;
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  };
  const auto red = dominant(cars::player_car(cars::CarStyle::hatchback).body);
  const auto blue = dominant(cars::player_car(cars::CarStyle::muscle).body);
  const auto yellow = dominant(cars::player_car(cars::CarStyle::rally).body);
  // Ratios between channels are compared instead of exact paints, so a shade can be adjusted
  // without breaking the test. A yellow of 250, 204, 26 passes the last check because 204 is above
  // 52; a red of 214, 34, 34 would not, as 34 is below 68.
  EXPECT_GT(std::get<0>(red), 2 * std::get<2>(red));
  EXPECT_GT(std::get<2>(blue), 2 * std::get<0>(blue));
  EXPECT_GT(std::get<1>(yellow), 2 * std::get<2>(yellow));
}

TEST(MeshBuilders, TransformedAppendKeepsFacesOutwardEvenWhenMirrored) {
  const MeshData unit = shapes::box({1, 1, 1});
  MeshBuilder b;
  // A negative scale on one axis reverses the turning direction of every triangle. Unless the
  // builder swaps two corners back, the faces would point inward and be culled.
  b.set_transform(glm::scale(glm::mat4(1.0f), glm::vec3(-2.0f, 1.0f, 1.0f)));
  b.append(unit);
  // Appending a finished mesh and building a box directly are separate ways into the builder, and
  // both must handle the mirrored transform.
  b.box(glm::vec3(0), glm::vec3(1), Colour(1.0f));
  const MeshData m = b.finish();
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::vec3 p0 = m.positions[m.indices[t]], p1 = m.positions[m.indices[t + 1]], p2 = m.positions[m.indices[t + 2]];
    const glm::vec3 n = m.normals[m.indices[t]];
    // This shows only that winding and normal agree, which would also hold if both were inside
    // out; the next check rules that out.
    EXPECT_GT(glm::dot(glm::cross(p1 - p0, p2 - p0), n), 0.0f);
    EXPECT_GT(glm::dot(n, (p0 + p1 + p2) / 3.0f), 0.0f);  // centred at the origin: outward
  }
}

// Scenery chunks are many pieces merged one after another: each lands where its
// transform puts it, exactly as the transform computes it, indexing its own
// vertices after those already there, with the missing streams at their defaults.
TEST(MeshBuilders, AppendedPiecesFollowTheVerticesAlreadyThere) {
  MeshData bare;  // positions and indices only
  bare.positions = {{0.3f, 0.0f, 0.1f}, {1.7f, 0.2f, -0.4f}, {0.1f, 2.9f, 0.6f}, {-1.3f, 0.7f, 2.2f}};
  bare.indices = {0, 1, 2, 0, 2, 3};
  const glm::mat4 placed = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(103.7f, -2.1f, 55.3f)),
                                                  0.7f, glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f))),
                                      glm::vec3(1.3f, 0.8f, 2.1f));
  for (const float mirror : {1.0f, -1.0f}) {
    MeshBuilder b;
    b.box(glm::vec3(0), glm::vec3(1), Colour(0.5f));
    // The box put in first makes this count non-zero, so a piece whose indices were not shifted
    // would be caught.
    const std::size_t before = b.data().positions.size();
    // The mirror stands rightmost, so it acts on the piece in its own space before the piece is
    // placed. With 1 the matrix is unchanged; with -1 its handedness flips.
    const glm::mat4 m = placed * glm::scale(glm::mat4(1.0f), glm::vec3(mirror, 1.0f, 1.0f));
    b.set_transform(m);
    b.set_emission(0.25f);
    b.append(bare);
    const MeshData out = b.finish();
    ASSERT_TRUE(out.well_formed());
    ASSERT_EQ(out.positions.size(), before + bare.positions.size());
    for (std::size_t i = 0; i < bare.positions.size(); ++i) {
      // The match is exact, so changing the order of the arithmetic in append can fail this test
      // through rounding alone.
      const glm::vec3 expected(m * glm::vec4(bare.positions[i], 1.0f));
      EXPECT_EQ(out.positions[before + i], expected) << "vertex " << i << " mirror " << mirror;
      EXPECT_NEAR(glm::length(out.normals[before + i]), 1.0f, 1e-5f);
      EXPECT_EQ(out.colours[before + i], Colour(1.0f));
      EXPECT_EQ(out.uvs[before + i], glm::vec2(0.0f));
      EXPECT_EQ(out.emission[before + i], 0.25f);
    }
    // The appended piece's indices come last, so its first one is found by counting back from the
    // end.
    const std::size_t first = out.indices.size() - bare.indices.size();
    for (std::size_t t = 0; t < bare.indices.size(); t += 3) {
      const std::uint32_t a = out.indices[first + t], b1 = out.indices[first + t + 1], c = out.indices[first + t + 2];
      // The first corner keeps its place and the other two swap when mirrored: the triangle 0, 2,
      // 3 must come out as 0, 3, 2, each raised by the vertices already there.
      EXPECT_EQ(a, before + bare.indices[t]);
      // A mirrored piece turns its triangles round so that they still face out.
      EXPECT_EQ(b1, before + bare.indices[t + (mirror < 0.0f ? 2 : 1)]);
      EXPECT_EQ(c, before + bare.indices[t + (mirror < 0.0f ? 1 : 2)]);
    }
  }
}

TEST(MeshBuilders, MalformedStreamsAreDetected) {
  MeshData m = shapes::box({1, 1, 1});
  EXPECT_TRUE(m.well_formed());
  m.colours.pop_back();
  EXPECT_FALSE(m.well_formed());
  // A fresh box is needed, since the old one still lacks a colour and would fail whatever its
  // indices.
  m = shapes::box({1, 1, 1});
  // Valid indices end at the vertex count minus one, so the count itself is the smallest value out
  // of range.
  m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));
  EXPECT_FALSE(m.well_formed());
  EXPECT_TRUE(MeshData{}.empty());
}

}  // namespace
}  // namespace rf::render
