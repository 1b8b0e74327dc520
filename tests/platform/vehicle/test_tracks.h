// Tracks for the vehicle tests: a long flat strip and a closed circuit with
// eight and more corners, a hill, a dip and a ramp.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/physics/road_mesh.h"

namespace rf::vehicle::testing {

/// A flat road `length` metres long heading -Z from the origin, `width` wide.
inline physics::BodyId add_flat_strip(physics::PhysicsWorld& world, float length, float width = 40.0f,
                                      int layer = 0) {
  std::vector<glm::vec3> line;
  for (float z = 50.0f; z > -length; z -= 25.0f) line.push_back({0, 0, z});
  line.push_back({0, 0, -length});
  physics::BodyDesc d;
  d.type = physics::BodyType::static_body;
  d.shape = physics::ShapeDesc::triangle_mesh(physics::build_road_mesh(line, width, 4, false));
  d.layer = layer;
  d.user_id = 1000;
  return world.create_body(d);
}

struct Circuit {
  std::vector<glm::vec3> centre;  // every 2 m, closed
  float width = 12.0f;
  float length = 0.0f;
  std::vector<glm::vec3> waypoints;  // every 10 m
};

/// A closed circuit of about 1.3 km starting at the origin heading -Z: a long
/// straight with a ramp, a chicane, hairpin-like bends, a hill and a dip.
inline Circuit make_circuit() {
  const std::vector<glm::vec3> control = {
      {0, 0, 0},       {0, 0, -230},    {10, 0, -280},  {60, 0, -300},  {130, 0, -300}, {170, 0, -270},
      {175, 0, -220},  {140, 0, -190},  {150, 0, -140}, {200, 0, -110}, {250, 0, -110}, {270, 0, -60},
      {260, 0, 20},    {220, 0, 60},    {150, 0, 60},   {110, 0, 100},  {60, 0, 110},   {20, 0, 80}};
  Circuit c;
  c.centre = physics::sample_spline(control, 2.0f, true);
  std::vector<float> s(c.centre.size(), 0.0f);
  for (std::size_t i = 1; i < c.centre.size(); ++i) s[i] = s[i - 1] + glm::length(c.centre[i] - c.centre[i - 1]);
  c.length = s.back() + glm::length(c.centre.front() - c.centre.back());
  // Flat for the first 300 m (the ramp's straight), then one hill and one dip.
  for (std::size_t i = 0; i < c.centre.size(); ++i) {
    c.centre[i].y = s[i] < 300.0f ? 0.0f : 2.0f * std::sin(6.2831853f * (s[i] - 300.0f) / (c.length - 300.0f));
  }
  for (std::size_t i = 0; i < c.centre.size(); i += 5) c.waypoints.push_back(c.centre[i]);
  return c;
}

/// A wedge on the road heading -Z: rises `height` over `length` from z0, then drops.
inline std::shared_ptr<physics::TriangleMesh> ramp_mesh(float z0, float length, float height, float width) {
  auto m = std::make_shared<physics::TriangleMesh>();
  const float w = width * 0.5f;
  const float z1 = z0 - length;
  m->vertices = {{-w, 0, z0}, {w, 0, z0}, {-w, height, z1}, {w, height, z1}, {-w, 0, z1}, {w, 0, z1}};
  m->indices = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 0, 2, 4, 1, 5, 3};
  return m;
}

/// Horizontal distance from `p` to the circuit's centre line.
inline float distance_to_centre(const Circuit& c, glm::vec3 p) {
  float best = 1e9f;
  const std::size_t n = c.centre.size();
  const glm::vec2 q{p.x, p.z};
  for (std::size_t k = 0; k < n; ++k) {
    const glm::vec2 a{c.centre[k].x, c.centre[k].z};
    const glm::vec2 b{c.centre[(k + 1) % n].x, c.centre[(k + 1) % n].z};
    const glm::vec2 ab = b - a;
    const float u = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + ab * u)));
  }
  return best;
}

/// Corners of the centre line: stretches bending tighter than 150 m radius,
/// each counted once; a bend that switches from left to right (a chicane)
/// counts as two.
inline int count_corners(const Circuit& c) {
  const int n = static_cast<int>(c.centre.size());
  // Signed curvature: positive turning one way, negative the other.
  auto curvature_at = [&](int i) {
    const glm::vec3 a = c.centre[static_cast<std::size_t>((i - 3 + n) % n)];
    const glm::vec3 b = c.centre[static_cast<std::size_t>(i)];
    const glm::vec3 d = c.centre[static_cast<std::size_t>((i + 3) % n)];
    const glm::vec2 A{a.x, a.z}, B{b.x, b.z}, D{d.x, d.z};
    const float cross = (B.x - A.x) * (D.y - A.y) - (B.y - A.y) * (D.x - A.x);
    return 2.0f * cross / (glm::length(B - A) * glm::length(D - B) * glm::length(A - D));
  };
  auto side = [&](int i) {
    const float k = curvature_at(i);
    return std::abs(k) < 1.0f / 150.0f ? 0 : (k > 0.0f ? 1 : -1);
  };
  int corners = 0;
  int previous = side(n - 1);
  for (int i = 0; i < n; ++i) {
    const int now = side(i);
    if (now != 0 && now != previous) ++corners;
    previous = now;
  }
  return corners;
}

}  // namespace rf::vehicle::testing
