// Centre-line splines and road ribbons.
#include "platform/physics/road_mesh.h"

#include <algorithm>
#include <cmath>

namespace rf::physics {

namespace {

// Turns control points into a smooth line and such a line into a triangle ribbon. The cubic here
// gives p1 at t = 0 and p2 at t = 1, so sample_spline, running it over each pair of neighbours,
// passes through the control points. build_road_mesh sets a row of vertices across each centre
// point and joins successive rows. A looped road needs `closed` in both calls, since the samples
// do not repeat the first point.
glm::vec3 catmull_rom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

std::vector<glm::vec3> sample_spline(const std::vector<glm::vec3>& control, float spacing, bool closed) {
  const int n = static_cast<int>(control.size());
  if (n < 2) return control;
  // The floor keeps the division below from zero or negative spacing.
  spacing = std::max(spacing, 0.05f);
  auto at = [&](int i) {
    // The double modulo wraps negatives too: with n = 4, index -1 becomes 3. Open curves repeat
    // their end points instead.
    if (closed) return control[static_cast<std::size_t>(((i % n) + n) % n)];
    return control[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
  };
  std::vector<glm::vec3> out;
  const int spans = closed ? n : n - 1;
  for (int i = 0; i < spans; ++i) {
    const glm::vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Enough steps that consecutive samples sit about `spacing` apart.
    float length = 0.0f;
    glm::vec3 prev = p1;
    for (int k = 1; k <= 16; ++k) {
      const glm::vec3 q = catmull_rom(p0, p1, p2, p3, static_cast<float>(k) / 16.0f);
      length += glm::length(q - prev);
      prev = q;
    }
    // A span of length 10 with spacing 3 gets 3 steps, about 3.33 apart.
    const int steps = std::max(1, static_cast<int>(std::round(length / spacing)));
    // Stops short of t = 1, because the next span starts with that point.
    for (int k = 0; k < steps; ++k) out.push_back(catmull_rom(p0, p1, p2, p3, static_cast<float>(k) / steps));
  }
  if (!closed) out.push_back(control.back());
  return out;
}

std::shared_ptr<TriangleMesh> build_road_mesh(const std::vector<glm::vec3>& centre, float width, int across,
                                              bool closed) {
  auto mesh = std::make_shared<TriangleMesh>();
  const int n = static_cast<int>(centre.size());
  if (n < 2) return mesh;
  across = std::max(1, across);
  const int columns = across + 1;
  mesh->vertices.reserve(static_cast<std::size_t>(n * columns));
  for (int i = 0; i < n; ++i) {
    const glm::vec3 prev = centre[static_cast<std::size_t>(closed ? (i + n - 1) % n : std::max(i - 1, 0))];
    const glm::vec3 next = centre[static_cast<std::size_t>(closed ? (i + 1) % n : std::min(i + 1, n - 1))];
    glm::vec3 tangent = next - prev;
    tangent.y = 0.0f;
    // Coincident or vertically stacked neighbours leave no direction to normalize.
    if (glm::dot(tangent, tangent) < 1e-10f) tangent = {0.0f, 0.0f, -1.0f};
    tangent = glm::normalize(tangent);
    const glm::vec3 right{-tangent.z, 0.0f, tangent.x};
    for (int c = 0; c < columns; ++c) {
      // Width 8 with 4 strips gives offsets -4, -2, 0, 2, 4.
      const float offset = width * (static_cast<float>(c) / static_cast<float>(across) - 0.5f);
      mesh->vertices.push_back(centre[static_cast<std::size_t>(i)] + right * offset);
    }
  }
  const int rows = closed ? n : n - 1;
  mesh->indices.reserve(static_cast<std::size_t>(rows * across * 6));
  for (int i = 0; i < rows; ++i) {
    const auto a = static_cast<std::uint32_t>(i * columns);
    // On a closed road the last row joins row 0.
    const auto b = static_cast<std::uint32_t>(((i + 1) % n) * columns);
    for (int c = 0; c < across; ++c) {
      const auto cc = static_cast<std::uint32_t>(c);
      // Counter-clockwise seen from above: the face normal points up.
      mesh->indices.insert(mesh->indices.end(), {a + cc, a + cc + 1, b + cc, a + cc + 1, b + cc + 1, b + cc});
    }
  }
  return mesh;
}

}  // namespace rf::physics
