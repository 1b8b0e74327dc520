// Mesh data checks and the flat-shading mesh builder.
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

namespace rf::render {

Bounds MeshData::bounds() const {
  Bounds b;
  if (positions.empty()) return b;
  // Starting from a real vertex keeps the origin out of the box when the mesh lies elsewhere.
  b.min = b.max = positions.front();
  // Component by component, as glm::min and glm::max pick (the smaller
  // unless the new one is not below), without their per-call overhead.
  for (const auto& p : positions) {
    for (int a = 0; a < 3; ++a) {
      if (p[a] < b.min[a]) b.min[a] = p[a];
      if (b.max[a] < p[a]) b.max[a] = p[a];
    }
  }
  return b;
}

// Positions set the vertex count; each other stream may be empty or must match it exactly. Indices
// must form whole triangles and stay below that count, so an empty mesh passes but indices without
// positions do not.
bool MeshData::well_formed() const {
  const std::size_t n = positions.size();
  auto ok = [n](std::size_t s) { return s == 0 || s == n; };
  if (!ok(normals.size()) || !ok(colours.size()) || !ok(uvs.size()) || !ok(emission.size()))
    return false;
  if (indices.size() % 3 != 0) return false;
  for (auto i : indices)
    if (i >= n) return false;
  return true;
}

// Mixes alpha too, and t is not clamped: values outside 0..1 go past a or b.
Colour mix(Colour a, Colour b, float t) { return a + (b - a) * t; }

MeshBuilder::MeshBuilder() = default;

// The inverse transpose keeps normals perpendicular to their surface under uneven scaling. append
// uses it; triangle and quad_uv take their normals from the transformed corners instead.
void MeshBuilder::set_transform(const glm::mat4& m) {
  transform_ = m;
  normal_matrix_ = glm::transpose(glm::inverse(glm::mat3(m)));
}

// Grows all five streams together, so an index taken from the position count is valid in each of
// them.
std::uint32_t MeshBuilder::push_vertex(glm::vec3 p, glm::vec3 n, Colour c, glm::vec2 uv) {
  const auto index = static_cast<std::uint32_t>(data_.positions.size());
  data_.positions.push_back(p);
  data_.normals.push_back(n);
  data_.colours.push_back(c);
  data_.uvs.push_back(uv);
  data_.emission.push_back(emission_);
  return index;
}

// Corners are expected counter-clockwise seen from the front. The three vertices are not shared
// with neighbours, which gives each face its own flat normal.
void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Colour colour) {
  a = glm::vec3(transform_ * glm::vec4(a, 1.0f));
  b = glm::vec3(transform_ * glm::vec4(b, 1.0f));
  c = glm::vec3(transform_ * glm::vec4(c, 1.0f));
  // A mirroring transform, such as a scale of -1 on one axis, reverses the winding; swapping two
  // corners turns the face outward again.
  if (glm::determinant(glm::mat3(transform_)) < 0.0f) std::swap(b, c);
  const glm::vec3 cr = glm::cross(b - a, c - a);
  const float len = glm::length(cr);
  if (len < 1e-10f) return;  // degenerate: nothing to see, and no normal
  const glm::vec3 n = cr / len;
  const std::uint32_t i0 = push_vertex(a, n, colour, {0, 0});
  const std::uint32_t i1 = push_vertex(b, n, colour, {1, 0});
  const std::uint32_t i2 = push_vertex(c, n, colour, {1, 1});
  data_.indices.push_back(i0);
  data_.indices.push_back(i1);
  data_.indices.push_back(i2);
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Colour colour) {
  quad_uv(a, b, c, d, {0, 0}, {1, 0}, {1, 1}, {0, 1}, colour);
}

// Four vertices share one normal, taken from the cross product of the diagonals. That still works
// when two neighbouring corners coincide, where an edge of zero length would give no normal.
void MeshBuilder::quad_uv(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 ua,
                          glm::vec2 ub, glm::vec2 uc, glm::vec2 ud, Colour colour) {
  a = glm::vec3(transform_ * glm::vec4(a, 1.0f));
  b = glm::vec3(transform_ * glm::vec4(b, 1.0f));
  c = glm::vec3(transform_ * glm::vec4(c, 1.0f));
  d = glm::vec3(transform_ * glm::vec4(d, 1.0f));
  if (glm::determinant(glm::mat3(transform_)) < 0.0f) {
    // Exchanging b and d reverses the order to a, d, c, b. Their uvs move with them so the picture
    // stays attached to the same corners.
    std::swap(b, d);
    std::swap(ub, ud);
  }
  const glm::vec3 cr = glm::cross(c - a, d - b);
  const float len = glm::length(cr);
  if (len < 1e-10f) return;
  const glm::vec3 n = cr / len;
  const std::uint32_t i0 = push_vertex(a, n, colour, ua);
  const std::uint32_t i1 = push_vertex(b, n, colour, ub);
  const std::uint32_t i2 = push_vertex(c, n, colour, uc);
  const std::uint32_t i3 = push_vertex(d, n, colour, ud);
  // Split along the diagonal that keeps both halves facing the same way; a
  // collapsed corner (a == b, etc.) leaves one valid triangle.
  auto good = [](glm::vec3 p, glm::vec3 q, glm::vec3 r, glm::vec3 nn) {
    return glm::dot(glm::cross(q - p, r - p), nn) > 1e-12f;
  };
  if (good(a, b, c, n)) {
    data_.indices.push_back(i0);
    data_.indices.push_back(i1);
    data_.indices.push_back(i2);
  }
  if (good(a, c, d, n)) {
    data_.indices.push_back(i0);
    data_.indices.push_back(i2);
    data_.indices.push_back(i3);
  }
}

// A fan from the first point, so n points give n - 2 triangles and the outline should be convex.
// Writing i + 1 < size avoids the unsigned wrap that size - 1 would suffer on an empty list.
void MeshBuilder::polygon(const std::vector<glm::vec3>& points, Colour colour) {
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    triangle(points[0], points[i], points[i + 1], colour);
}

void MeshBuilder::box(glm::vec3 centre, glm::vec3 size, Colour colour) {
  box(glm::scale(glm::translate(glm::mat4(1.0f), centre), size), colour);
}

// Draws a unit cube of half-width 0.5, so the scale in local is the box's full size. local applies
// before the builder's current transform, which is put back at the end for later calls.
void MeshBuilder::box(const glm::mat4& local, Colour colour) {
  const glm::mat4 saved = transform_;
  set_transform(saved * local);
  const float h = 0.5f;
  const glm::vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                          {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  quad(p[4], p[5], p[6], p[7], colour);  // +Z
  quad(p[1], p[0], p[3], p[2], colour);  // -Z
  quad(p[5], p[1], p[2], p[6], colour);  // +X
  quad(p[0], p[4], p[7], p[3], colour);  // -X
  quad(p[7], p[6], p[2], p[3], colour);  // +Y
  quad(p[0], p[1], p[5], p[4], colour);  // -Y
  set_transform(saved);
}

// base is the centre of the bottom ring. With 4 sides and no offset the corners fall on +X, -Z, -X
// and +Z in turn. A radius of 0 or less collapses that end to a point: the sides become triangles
// and that cap is left out.
void MeshBuilder::cylinder(glm::vec3 base, float radius0, float radius1, float height, int sides,
                           Colour colour, bool caps, float angle_offset) {
  if (sides < 3) sides = 3;
  const float step = 6.28318530718f / static_cast<float>(sides);
  auto ring = [&](int i, float r, float y) {
    const float a = angle_offset + step * static_cast<float>(i);
    return base + glm::vec3(std::cos(a) * r, y, -std::sin(a) * r);
  };
  std::vector<glm::vec3> bottom, top;
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 b0 = ring(i, radius0, 0), b1 = ring(i + 1, radius0, 0);
    const glm::vec3 t0 = ring(i, radius1, height), t1 = ring(i + 1, radius1, height);
    // Angle grows counter-clockwise seen from above (+Y) because z = -sin.
    if (radius1 <= 0.0f)
      triangle(b0, b1, t0, colour);
    else if (radius0 <= 0.0f)
      triangle(b0, t1, t0, colour);
    else
      quad(b0, b1, t1, t0, colour);
    bottom.push_back(b0);
    top.push_back(t0);
  }
  if (!caps) return;
  if (radius1 > 0.0f) polygon(top, colour);
  if (radius0 > 0.0f) {
    // The ring runs counter-clockwise from above, so it is reversed to make the bottom cap face
    // down.
    std::vector<glm::vec3> rev(bottom.rbegin(), bottom.rend());
    polygon(rev, colour);
  }
}

// Joins neighbouring sections with quads, point i to point i. Sections need equal counts of at
// least 3 points, and one mismatch drops the whole shape before anything is added. Points should
// run counter-clockwise seen from the end section looking back to the start, or the faces turn
// inward. Colours go round the ring, not along it: with 2 colours, strips alternate.
void MeshBuilder::loft(const std::vector<std::vector<glm::vec3>>& sections, const std::vector<Colour>& colours,
                       bool cap_start, bool cap_end, Colour cap) {
  if (sections.size() < 2 || colours.empty()) return;
  const std::size_t n = sections.front().size();
  for (const auto& s : sections)
    if (s.size() != n || n < 3) return;
  for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
    const auto& s = sections[k];
    const auto& t = sections[k + 1];
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      quad(s[i], s[j], t[j], t[i], colours[i % colours.size()]);
    }
  }
  // A negative alpha in cap means "use the first side colour".
  const Colour cap_colour = cap.a < 0.0f ? colours.front() : cap;
  if (cap_end) polygon(sections.back(), cap_colour);
  if (cap_start) {
    std::vector<glm::vec3> rev(sections.front().rbegin(), sections.front().rend());
    polygon(rev, cap_colour);
  }
}

namespace {

// Snaps each coordinate to steps of 1/4096 before mixing, so 0.5 becomes 2048. Equal points and
// seeds therefore give equal results, which ball relies on.
std::uint32_t hash3(glm::vec3 p, std::uint32_t seed) {
  auto q = [](float v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 4096.0f))); };
  std::uint32_t h = seed * 0x9E3779B9u;
  for (std::uint32_t v : {q(p.x), q(p.y), q(p.z)}) {
    h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
  }
  return h;
}

}  // namespace

// Starts from an octahedron and splits each triangle into four per subdivision, so there are 8 *
// 4^s faces: 128 for s = 2. Work stays on the unit sphere until place applies radii and jitter.
void MeshBuilder::ball(glm::vec3 centre, glm::vec3 radii, int subdivisions, float jitter,
                       std::uint32_t seed, Colour colour) {
  struct Tri {
    glm::vec3 a, b, c;
  };
  std::vector<Tri> tris;
  const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
  for (int sx : {-1, 1})
    for (int sy : {-1, 1})
      for (int sz : {-1, 1}) {
        glm::vec3 a = X * float(sx), b = Y * float(sy), c = Z * float(sz);
        // Keep counter-clockwise seen from outside for every octant.
        if (sx * sy * sz < 0) std::swap(b, c);
        tris.push_back({a, b, c});
      }
  for (int s = 0; s < subdivisions; ++s) {
    std::vector<Tri> next;
    next.reserve(tris.size() * 4);
    for (const Tri& t : tris) {
      // Normalising the edge midpoints pushes them out onto the sphere; without it the shape would
      // stay a finely cut octahedron.
      const glm::vec3 ab = glm::normalize(t.a + t.b), bc = glm::normalize(t.b + t.c),
                      ca = glm::normalize(t.c + t.a);
      next.push_back({t.a, ab, ca});
      next.push_back({ab, t.b, bc});
      next.push_back({ca, bc, t.c});
      next.push_back({ab, bc, ca});
    }
    tris.swap(next);
  }
  // The offset depends on the direction and the seed, not on the triangle, so faces that share a
  // corner move it alike and no cracks open. With jitter 0.1 the radius factor runs from 0.9 to
  // just under 1.1.
  auto place = [&](glm::vec3 d) {
    const float j = static_cast<float>(hash3(d, seed) % 1000u) / 1000.0f;
    return centre + d * radii * (1.0f + jitter * (j - 0.5f) * 2.0f);
  };
  for (const Tri& t : tris) triangle(place(t.a), place(t.b), place(t.c), colour);
}

namespace {

// Room for `extra` more elements, growing at least geometrically: scenery
// chunks are made of thousands of appends, and each stream reallocating on
// its own showed in the level build.
template <class T>
void make_room(std::vector<T>& v, std::size_t extra) {
  // Reserving exactly what is needed could reallocate on each append. With 100 elements in a
  // capacity of 100, asking for 10 more reserves 200, while asking for 500 reserves 600.
  const std::size_t need = v.size() + extra;
  if (need > v.capacity()) v.reserve(std::max(need, 2 * v.capacity()));
}

}  // namespace

// The counts are room on top of what is already stored, not totals.
void MeshBuilder::reserve(std::size_t vertices, std::size_t indices) {
  data_.positions.reserve(data_.positions.size() + vertices);
  data_.normals.reserve(data_.normals.size() + vertices);
  data_.colours.reserve(data_.colours.size() + vertices);
  data_.uvs.reserve(data_.uvs.size() + vertices);
  data_.emission.reserve(data_.emission.size() + vertices);
  data_.indices.reserve(data_.indices.size() + indices);
}

// Copies a mesh in through the current transform. Streams that are missing or too short are filled
// in: normals point up, colours are white, uvs are 0 and emission takes the builder's current
// value. Indices are not checked here, so other should be well formed.
void MeshBuilder::append(const MeshData& other) {
  const std::size_t base = data_.positions.size();
  const std::size_t n = other.positions.size();
  const bool flip = glm::determinant(glm::mat3(transform_)) < 0.0f;
  make_room(data_.positions, n);
  make_room(data_.normals, n);
  make_room(data_.colours, n);
  make_room(data_.uvs, n);
  make_room(data_.emission, n);
  data_.positions.resize(base + n);
  data_.normals.resize(base + n);
  data_.colours.resize(base + n);
  data_.uvs.resize(base + n);
  data_.emission.resize(base + n);
  glm::vec3* positions = data_.positions.data() + base;
  glm::vec3* normals = data_.normals.data() + base;
  Colour* colours = data_.colours.data() + base;
  glm::vec2* uvs = data_.uvs.data() + base;
  float* emission = data_.emission.data() + base;
  // The matrix product written out in the order glm sums it, with w = 1 (its
  // last column times 1 is itself): the same bits as transform_ * vec4(p, 1),
  // without a call per vertex.
  const glm::vec3 c0(transform_[0]), c1(transform_[1]), c2(transform_[2]), c3(transform_[3]);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 p = other.positions[i];
    positions[i] = (c0 * p.x + c1 * p.y) + (c2 * p.z + c3);
    const glm::vec3 normal = i < other.normals.size() ? other.normals[i] : glm::vec3(0, 1, 0);
    // Normalised again because scaling in the transform changes a normal's length.
    normals[i] = glm::normalize(normal_matrix_ * normal);
    colours[i] = i < other.colours.size() ? other.colours[i] : Colour(1.0f);
    uvs[i] = i < other.uvs.size() ? other.uvs[i] : glm::vec2(0.0f);
    emission[i] = i < other.emission.size() ? other.emission[i] : emission_;
  }
  const auto b0 = static_cast<std::uint32_t>(base);
  const std::size_t triangles = other.indices.size() / 3;
  const std::size_t first = data_.indices.size();
  make_room(data_.indices, 3 * triangles);
  data_.indices.resize(first + 3 * triangles);
  std::uint32_t* out = data_.indices.data() + first;
  const std::uint32_t* in = other.indices.data();
  // Indices are shifted past the vertices already present: with 100 of them, 0 1 2 becomes 100 101
  // 102, or 100 102 101 under a mirroring transform, which keeps the front side outward.
  for (std::size_t t = 0; t < triangles; ++t, in += 3, out += 3) {
    out[0] = b0 + in[0];
    out[1] = b0 + in[flip ? 2 : 1];
    out[2] = b0 + in[flip ? 1 : 2];
  }
}

MeshData MeshBuilder::finish() {
  MeshData out = std::move(data_);
  // A moved-from vector has unspecified contents, so the data is reset explicitly. The transform
  // and emission stay as they were for the next mesh.
  data_ = MeshData{};
  return out;
}

}  // namespace rf::render
