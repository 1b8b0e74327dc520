// Mesh data on the CPU side and the small builder every procedural mesh is
// made with. Meshes are flat-shaded: each face gets its own vertices, so a
// face normal and a face colour stay crisp.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_types.h"

namespace rf::render {

/// Vertex streams of one mesh. `positions` decides the vertex count; the other
/// streams are either empty (defaults: normal +Y, white, uv 0, no emission) or
/// of the same length. Triangles are counter-clockwise seen from outside.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<Colour> colours;
  std::vector<glm::vec2> uvs;
  /// 0 = lit normally, 1 = shows its colour unlit (lit windows, lamps, lights).
  std::vector<float> emission;
  std::vector<std::uint32_t> indices;

  /// Vertices (the length of `positions`).
  [[nodiscard]] std::size_t vertex_count() const { return positions.size(); }
  /// Triangles (a third of the indices).
  [[nodiscard]] std::size_t triangle_count() const { return indices.size() / 3; }
  /// No vertices or no triangles.
  [[nodiscard]] bool empty() const { return positions.empty() || indices.empty(); }
  /// Box around every position (zero box for an empty mesh).
  [[nodiscard]] Bounds bounds() const;
  /// Streams of matching length and indices inside the vertex range.
  [[nodiscard]] bool well_formed() const;
};

/// Appends flat-shaded geometry. A `transform` set on the builder applies to
/// everything added after it (positions by the matrix, normals by its
/// inverse transpose).
class MeshBuilder {
 public:
  MeshBuilder();

  /// Transform for the following shapes (identity by default).
  void set_transform(const glm::mat4& m);
  /// The transform applied to new shapes.
  [[nodiscard]] const glm::mat4& transform() const { return transform_; }
  /// Emission for the following vertices (0 lit, 1 unlit glow).
  void set_emission(float e) { emission_ = e; }

  /// One flat triangle, counter-clockwise seen from its front.
  void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Colour colour);
  /// One flat quad a-b-c-d, counter-clockwise seen from its front.
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Colour colour);
  /// Quad with explicit uvs per corner.
  void quad_uv(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 ua,
               glm::vec2 ub, glm::vec2 uc, glm::vec2 ud, Colour colour);
  /// A convex polygon given counter-clockwise seen from its front (a fan).
  void polygon(const std::vector<glm::vec3>& points, Colour colour);
  /// Axis-aligned box by centre and full size (before the transform).
  void box(glm::vec3 centre, glm::vec3 size, Colour colour);
  /// Box with its own rotation/scale on top of the builder's transform.
  void box(const glm::mat4& local, Colour colour);
  /// Cylinder along local +Y from y0 to y1; `radius1` at the top (a cone when
  /// it is 0). `sides` at least 3; caps optional.
  void cylinder(glm::vec3 base, float radius0, float radius1, float height, int sides,
                Colour colour, bool caps = true, float angle_offset = 0.0f);
  /// Connects closed convex cross-sections (same point count, each
  /// counter-clockwise seen from beyond the last section) into a tube with end
  /// caps. `colours` gives one colour per side strip (cycled); caps use
  /// `cap_colour`, or the first strip colour when its alpha is negative.
  void loft(const std::vector<std::vector<glm::vec3>>& sections, const std::vector<Colour>& colours,
            bool cap_start = true, bool cap_end = true, Colour cap_colour = Colour(-1.0f));
  /// A smooth-ish low-poly ball (subdivided octahedron), each vertex pushed
  /// outward by a seeded jitter (0 = round).
  void ball(glm::vec3 centre, glm::vec3 radii, int subdivisions, float jitter,
            std::uint32_t seed, Colour colour);
  /// Room for this many more vertices and indices, so that shapes added up to
  /// that size do not reallocate.
  void reserve(std::size_t vertices, std::size_t indices);
  /// Copies another mesh in under the current transform.
  void append(const MeshData& other);

  /// The mesh built so far (editable).
  [[nodiscard]] MeshData& data() { return data_; }
  /// Hands over the mesh and starts an empty one.
  MeshData finish();

 private:
  std::uint32_t push_vertex(glm::vec3 p, glm::vec3 n, Colour c, glm::vec2 uv);

  MeshData data_;
  glm::mat4 transform_{1.0f};
  glm::mat3 normal_matrix_{1.0f};
  float emission_ = 0.0f;
};

/// Mixes two colours (t = 0 gives `a`).
Colour mix(Colour a, Colour b, float t);

}  // namespace rf::render
