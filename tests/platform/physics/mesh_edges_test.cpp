// The per-triangle inner-edge information matches what Bullet's whole-mesh
// generator stores, triangle for triangle and bit for bit.
#include "platform/physics/mesh_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_types.h"
#include "platform/physics/shape_factory.h"

namespace rf::physics {
namespace {

// Checks edge data and bounding trees for triangle meshes against what Bullet works out itself.
// Small generators fill a plain vertex and index list, build() wraps such a list in a Bullet
// shape, and each comparison makes one shape for Bullet's own whole-mesh path and another for the
// code under test. Results are compared exactly, with no tolerance, so both sides have to do the
// same arithmetic on the same triangles in the same order. Other tests cover filling one triangle
// at a time and the shapes that build_shape() returns.
struct Mesh {
  std::vector<glm::vec3> v;
  std::vector<std::uint32_t> i;
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { i.insert(i.end(), {a, b, c}); }
  std::uint32_t add(glm::vec3 p) {
    v.push_back(p);
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  // A quad with its own four corners, as the track builder makes them.
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const std::uint32_t k = add(a);
    // The commas run these from left to right, so b, c and d get k + 1, k + 2 and k + 3, the
    // indices the two triangles rely on. The quad is split along the line from a to c.
    add(b), add(c), add(d);
    tri(k, k + 1, k + 2);
    tri(k, k + 2, k + 3);
  }
};

// A shared-vertex grid with random heights: convex and concave edges.
Mesh bumpy_grid(int n, float cell, float bump, unsigned seed) {
  Mesh m;
  // A fixed seed gives the same heights on each run, so a failing triangle number can be looked up
  // again.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> h(-bump, bump);
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) m.add({x * cell, h(rng), z * cell});
  // Vertices lie row by row, n + 1 to a row. With n = 8, at(1, 2) is 2 * 9 + 1 = 19.
  auto at = [n](int x, int z) { return static_cast<std::uint32_t>(z * (n + 1) + x); };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // Both triangles of a cell use the same two vertices for the diagonal, so they are
      // neighbours by index as well as by position.
      m.tri(at(x, z), at(x, z + 1), at(x + 1, z));
      m.tri(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
    }
  return m;
}

// A ramp: sloped top, upright sides and back, the road under it, all quads
// with their own corners (joined by position only).
Mesh wedge_on_road() {
  Mesh m;
  const float w = 4, l = 8, h = 1.5f;
  m.quad({-w, 0, 0}, {w, 0, 0}, {w, h, -l}, {-w, h, -l});
  // The last corner repeats the first, so this quad is one real triangle for the ramp's side and a
  // second one with no area. The next side is made the same way.
  m.quad({w, 0, 0}, {w, 0, -l}, {w, h, -l}, {w, 0, 0});
  m.quad({-w, 0, -l}, {-w, 0, 0}, {-w, h, -l}, {-w, 0, -l});
  m.quad({w, 0, -l}, {-w, 0, -l}, {-w, h, -l}, {w, h, -l});
  // This piece of road meets the foot of the ramp along z = 0 with corners of its own, so the
  // shared edge can be found by comparing positions but not indices.
  m.quad({-w, 0, 6}, {w, 0, 6}, {w, 0, 0}, {-w, 0, 0});
  m.quad({-w, 0, -l}, {w, 0, -l}, {w, 0, -l - 6}, {-w, 0, -l - 6});
  return m;
}

// Three faces on one edge, a duplicated face and a sliver: the cases where
// the order of the neighbours or the skip rules decide.
Mesh awkward() {
  Mesh m;
  const auto a = m.add({0, 0, 0}), b = m.add({0, 0, 2});
  const auto c = m.add({2, 0, 1}), d = m.add({-2, 0.5f, 1}), e = m.add({0, 2, 1}), f = m.add({-1, -1.5f, 1});
  // Five triangles use the edge from a to b: this one, the next three and the repeat of this one.
  // Their winding alternates, so the edge is met in both directions.
  m.tri(a, b, c);
  m.tri(b, a, d);
  m.tri(a, b, e);
  m.tri(b, a, f);
  m.tri(a, b, c);  // the first face again
  const auto s = m.add({2, 0, 1.00001f});
  m.tri(c, s, b);  // next to no area
  return m;
}

// Bullet's vertex array keeps pointers into the mesh data, and the shape keeps a pointer to the
// array. Members are destroyed in reverse order, so the shape goes first and the data last.
struct Built {
  std::shared_ptr<TriangleMesh> data;
  std::unique_ptr<btTriangleIndexVertexArray> iface;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

Built build(const Mesh& m) {
  Built b;
  // The data sits behind a pointer so that its address survives when a Built is returned or moved.
  // The vectors must not be resized once Bullet has their addresses, and the mesh must have at
  // least one vertex, since the first one's address is taken.
  b.data = std::make_shared<TriangleMesh>();
  b.data->vertices = m.v;
  b.data->indices = m.i;
  b.iface = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(m.i.size() / 3), reinterpret_cast<int*>(b.data->indices.data()), 3 * sizeof(std::uint32_t),
      static_cast<int>(m.v.size()), &b.data->vertices[0].x, sizeof(glm::vec3));
  b.shape = std::make_unique<btBvhTriangleMeshShape>(b.iface.get(), true, true);
  return b;
}

TEST(MeshEdges, EveryTriangleGetsWhatTheWholeMeshGeneratorGives) {
  struct Case {
    const char* name;
    Mesh mesh;
  };
  const std::vector<Case> cases = {
      {"flat-ish grid", bumpy_grid(40, 1.0f, 0.02f, 1)},
      {"rough grid", bumpy_grid(30, 0.5f, 0.6f, 2)},
      {"ramp on a road", wedge_on_road()},
      {"shared edges and slivers", awkward()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built eager = build(c.mesh);
    btTriangleInfoMap whole;
    btGenerateInternalEdgeInfo(eager.shape.get(), &whole);

    // A second shape is needed because each shape holds one edge map: the whole-mesh generator
    // attaches its own to the first shape, and LazyEdgeInfo attaches itself to this one.
    Built lazy = build(c.mesh);
    detail::LazyEdgeInfo filled(*lazy.shape);
    EXPECT_EQ(filled.filled(), 0) << "nothing is worked out before it is asked for";
    EXPECT_EQ(lazy.shape->getTriangleInfoMap(), &filled);
    filled.fill_all();

    const int triangles = static_cast<int>(c.mesh.i.size() / 3);
    // filled() counts the triangles worked out, while size() counts the entries stored. A triangle
    // without any edge information has no entry, so the two numbers can differ.
    EXPECT_EQ(filled.filled(), triangles);
    EXPECT_EQ(filled.size(), whole.size());
    int with_edges = 0;
    for (int t = 0; t < triangles; ++t) {
      const int key = t;  // one sub-part: the key is the triangle's index
      const btTriangleInfo* want = whole.find(key);
      const btTriangleInfo* got = filled.find(key);
      // Either both maps have an entry for the triangle or neither has. The assertion stops the
      // test before a missing entry could be read.
      ASSERT_EQ(want == nullptr, got == nullptr) << "triangle " << t;
      if (!want) continue;
      ++with_edges;
      EXPECT_EQ(got->m_flags, want->m_flags) << "triangle " << t;
      EXPECT_EQ(got->m_edgeV0V1Angle, want->m_edgeV0V1Angle) << "triangle " << t;
      EXPECT_EQ(got->m_edgeV1V2Angle, want->m_edgeV1V2Angle) << "triangle " << t;
      EXPECT_EQ(got->m_edgeV2V0Angle, want->m_edgeV2V0Angle) << "triangle " << t;
    }
    // Without this, a mesh for which both sides stored nothing would pass.
    EXPECT_GT(with_edges, 0);
  }
}

TEST(MeshEdges, OneTriangleAtATimeAndOutOfRangeAsksAreIgnored) {
  const Mesh m = bumpy_grid(8, 1.0f, 0.3f, 3);
  Built eager = build(m);
  btTriangleInfoMap whole;
  btGenerateInternalEdgeInfo(eager.shape.get(), &whole);
  Built lazy = build(m);
  detail::LazyEdgeInfo info(*lazy.shape);
  // The grid has 8 * 8 * 2 = 128 triangles in a single part, so -1, 100000 and part 1 are all out
  // of range and must leave the map as it is.
  for (int ask : {-1, 100000}) info.ensure(0, ask);
  info.ensure(1, 0);
  EXPECT_EQ(info.filled(), 0);
  info.ensure(0, 37);
  // Asking again does no further work: the count stays at 1.
  info.ensure(0, 37);
  EXPECT_EQ(info.filled(), 1);
  ASSERT_NE(info.find(37), nullptr);
  EXPECT_EQ(info.find(37)->m_flags, whole.find(37)->m_flags);
  EXPECT_EQ(info.find(37)->m_edgeV1V2Angle, whole.find(37)->m_edgeV1V2Angle);
  // Triangles 36 and 37 are the two halves of one cell and share its diagonal. Working out 37
  // involves 36 as a neighbour, yet must not store anything for it.
  EXPECT_EQ(info.find(36), nullptr) << "only the asked triangle is filled";
}

TEST(MeshEdges, MeshShapesStartWithNothingFilled) {
  const Mesh m = bumpy_grid(4, 1.0f, 0.1f, 4);
  ShapeDesc d;
  d.type = ShapeType::triangle_mesh;
  auto tm = std::make_shared<TriangleMesh>();
  tm->vertices = m.v;
  tm->indices = m.i;
  d.mesh = tm;
  detail::BuiltShape s = detail::build_shape(d, glm::vec3(0.0f), false);
  ASSERT_TRUE(s.is_mesh);
  // The built shape holds the map through a base type; the cast shows that it is the lazy one and
  // gives access to its count.
  auto* lazy = dynamic_cast<detail::LazyEdgeInfo*>(s.edge_info.get());
  ASSERT_NE(lazy, nullptr);
  EXPECT_EQ(lazy->filled(), 0);
  EXPECT_EQ(static_cast<btBvhTriangleMeshShape*>(s.root)->getTriangleInfoMap(), lazy);
}

// The server hands Bullet the box around a mesh instead of letting it walk the
// triangles for it; the box, and so the quantized tree, must be the ones
// Bullet finds itself (a corner no triangle uses stays out of both).
TEST(MeshShapes, TheGivenBoxAndTreeAreTheOnesBulletFindsItself) {
  Mesh unused_corner = bumpy_grid(6, 2.0f, 0.4f, 5);
  // The new corner gets index 49, while the triangles of the 6 x 6 grid use 0 to 48.
  unused_corner.add({500.0f, -300.0f, 800.0f});
  struct Case {
    const char* name;
    Mesh mesh;
  };
  const std::vector<Case> cases = {
      {"rough grid", bumpy_grid(30, 0.5f, 0.6f, 2)},
      {"ramp on a road", wedge_on_road()},
      {"shared edges and slivers", awkward()},
      {"a corner no triangle uses", unused_corner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built own = build(c.mesh);
    ShapeDesc d;
    d.type = ShapeType::triangle_mesh;
    auto tm = std::make_shared<TriangleMesh>();
    tm->vertices = c.mesh.v;
    tm->indices = c.mesh.i;
    d.mesh = tm;
    detail::BuiltShape s = detail::build_shape(d, glm::vec3(0.0f), false);
    ASSERT_TRUE(s.is_mesh);
    auto* given = static_cast<btBvhTriangleMeshShape*>(s.root);
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(given->getLocalAabbMin()[a], own.shape->getLocalAabbMin()[a]) << "axis " << a;
      EXPECT_EQ(given->getLocalAabbMax()[a], own.shape->getLocalAabbMax()[a]) << "axis " << a;
    }
    // The meshes themselves end far below x = 400. A box that took in the unused corner would
    // reach 500.
    EXPECT_LT(given->getLocalAabbMax().x(), 400.0f);
    btOptimizedBvh* tree_given = given->getOptimizedBvh();
    btOptimizedBvh* tree_own = own.shape->getOptimizedBvh();
    ASSERT_TRUE(tree_given && tree_own);
    ASSERT_TRUE(tree_given->isQuantized());
    const auto& na = tree_given->getQuantizedNodeArray();
    const auto& nb = tree_own->getQuantizedNodeArray();
    // Asserted before the loop, which uses one index for both arrays.
    ASSERT_EQ(na.size(), nb.size());
    for (int i = 0; i < na.size(); ++i) {
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(na[i].m_quantizedAabbMin[a], nb[i].m_quantizedAabbMin[a]) << "node " << i;
        EXPECT_EQ(na[i].m_quantizedAabbMax[a], nb[i].m_quantizedAabbMax[a]) << "node " << i;
      }
      // In a leaf this field holds the triangle, in an inner node how far to jump when its box is
      // missed. Equal values therefore mean that the trees have the same shape as well as the same
      // boxes.
      EXPECT_EQ(na[i].m_escapeIndexOrTriangleIndex, nb[i].m_escapeIndexOrTriangleIndex) << "node " << i;
    }
  }
}

}  // namespace
}  // namespace rf::physics
