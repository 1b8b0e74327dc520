// Per-triangle inner-edge information, worked out on first contact.
#include "platform/physics/mesh_edges.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletDynamicsCommon.h>

namespace rf::physics::detail {

namespace {

// The key Bullet's contact adjustment looks a triangle up by.
int triangle_key(int part, int index) { return (part << (31 - MAX_NUM_PARTS_IN_BITS)) | index; }

// Signed angle of normal_b measured from normal_a towards edge: 0 when it lies along normal_a, a
// quarter turn when it lies along edge.
btScalar edge_angle(const btVector3& edge, const btVector3& normal_a, const btVector3& normal_b) {
  return btAtan2(normal_b.dot(edge), normal_b.dot(normal_a));
}

// Reads triangle `index` of a sub-part the way the mesh's own queries do
// (scaled, last corner first).
void read_triangle(const btStridingMeshInterface& mesh, int part, int index, btVector3 out[3]) {
  const unsigned char* vertexbase = nullptr;
  const unsigned char* indexbase = nullptr;
  int numverts = 0, stride = 0, indexstride = 0, numfaces = 0;
  PHY_ScalarType type = PHY_FLOAT, indicestype = PHY_INTEGER;
  mesh.getLockedReadOnlyVertexIndexBase(&vertexbase, numverts, type, stride, &indexbase, indexstride, numfaces,
                                        indicestype, part);
  // Stored vertices are unscaled, while the triangles handed to the callback are scaled; corners
  // would not match without applying the same scale here.
  const btVector3& scale = mesh.getScaling();
  const unsigned char* face = indexbase + index * indexstride;
  for (int j = 2; j >= 0; --j) {
    int vi = 0;
    switch (indicestype) {
      case PHY_SHORT: vi = reinterpret_cast<const unsigned short*>(face)[j]; break;
      case PHY_UCHAR: vi = face[j]; break;
      default: vi = static_cast<int>(reinterpret_cast<const unsigned int*>(face)[j]); break;
    }
    if (type == PHY_DOUBLE) {
      const auto* v = reinterpret_cast<const double*>(vertexbase + vi * stride);
      out[j] = btVector3(btScalar(v[0]) * scale.getX(), btScalar(v[1]) * scale.getY(), btScalar(v[2]) * scale.getZ());
    } else {
      const auto* v = reinterpret_cast<const float*>(vertexbase + vi * stride);
      out[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
    }
  }
  mesh.unLockReadOnlyVertexBase(part);
}

// Visits the triangles near triangle A and records, for each edge A shares
// with one of them, the angle between the two faces and whether the edge is
// convex: the same rules as Bullet's own generator, so that its contact
// adjustment reads the values it expects.
struct Connectivity final : btTriangleCallback {
  int part_a = 0;
  int index_a = 0;
  const btVector3* a = nullptr;
  btTriangleInfoMap* map = nullptr;

  void processTriangle(btVector3* b, int part, int index) override {
    if (part == part_a && index == index_a) return;
    // The squared length of this cross product is four times the squared area. A triangle below
    // the threshold has no dependable normal, so neither side may be that thin.
    const btScalar area_b = ((b[1] - b[0]).cross(b[2] - b[0])).length2();
    if (area_b < map->m_zeroAreaThreshold) return;
    const btScalar area_a = ((a[1] - a[0]).cross(a[2] - a[0])).length2();
    if (area_a < map->m_zeroAreaThreshold) return;

    int shared = 0;
    int shared_a[3] = {-1, -1, -1};
    int shared_b[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // Corners are compared by position, not by index, so triangles that store their own copies
        // of a vertex still count as neighbours. The outer loop runs over A, which leaves shared_a
        // in ascending order.
        if ((a[i] - b[j]).length2() < map->m_equalVertexThreshold) {
          shared_a[shared] = i;
          shared_b[shared] = j;
          ++shared;
          if (shared >= 3) return;  // the same triangle twice
        }
      }
      if (shared >= 3) return;
    }
    // Fewer than two common corners means that the triangles meet at a point at most, or only have
    // overlapping boxes.
    if (shared != 2) return;

    // The edge in the order V2V0 rather than V0V2, so that the sign holds.
    if (shared_a[0] == 0 && shared_a[1] == 2) {
      shared_a[0] = 2;
      shared_a[1] = 0;
      std::swap(shared_b[0], shared_b[1]);
    }
    const int key = triangle_key(part_a, index_a);
    // The map keeps its own copy of what is inserted, so the entry is looked up again to get a
    // pointer that can be written through. Later neighbours of A add their edges to the same
    // entry.
    btTriangleInfo* info = map->find(key);
    if (!info) {
      map->insert(key, btTriangleInfo());
      info = map->find(key);
    }
    // Corner numbers add up to 3, so the sum names both the edge and the corner opposite: edge 0-1
    // gives 1 and leaves corner 2, edge 2-0 gives 2 and leaves 1, edge 1-2 gives 3 and leaves 0.
    const int sum_a = shared_a[0] + shared_a[1];
    const int other_a = 3 - sum_a;
    btVector3 edge(a[shared_a[1]] - a[shared_a[0]]);

    btTriangleShape ta(a[0], a[1], a[2]);
    const int other_b = 3 - (shared_b[0] + shared_b[1]);
    // B is rebuilt with the shared edge running against A's direction, as in a consistently wound
    // mesh. The two normals can then be compared whatever winding B is stored with.
    btTriangleShape tb(b[shared_b[1]], b[shared_b[0]], b[other_b]);
    btVector3 normal_a, normal_b;
    ta.calcNormal(normal_a);
    tb.calcNormal(normal_b);
    edge.normalize();
    // Each cross vector lies in its triangle's plane at right angles to the edge, and is turned to
    // point from the edge towards the opposite corner.
    btVector3 cross_a = edge.cross(normal_a).normalize();
    if (cross_a.dot(a[other_a] - a[shared_a[0]]) < 0) cross_a *= -1;
    btVector3 cross_b = edge.cross(normal_b).normalize();
    if (cross_b.dot(b[other_b] - b[shared_b[0]]) < 0) cross_b *= -1;

    btVector3 calculated_edge = cross_a.cross(cross_b);
    const btScalar len2 = calculated_edge.length2();
    btScalar corrected = 0;
    bool convex = false;
    // Across a flat join the two cross vectors are opposite and their product is nearly zero, too
    // short to normalize. The angle then stays 0 and the edge is not marked convex.
    if (len2 >= map->m_planarEpsilon) {
      calculated_edge.normalize();
      btVector3 calculated_normal_a = calculated_edge.cross(cross_a);
      calculated_normal_a.normalize();
      const btScalar angle = edge_angle(calculated_normal_a, cross_a, cross_b);
      // The angle between the faces becomes the bend away from flat. At a box edge the cross
      // vectors are a quarter turn apart, so the bend is pi - pi/2 = pi/2, and the convex edge is
      // stored as -pi/2.
      const btScalar ang4 = SIMD_PI - angle;
      // The edge is convex when B drops away behind A's face, against A's normal.
      convex = normal_a.dot(cross_b) < 0;
      corrected = convex ? ang4 : -ang4;
    }

    auto record = [&](const btVector3& along, int swap_flag, btScalar& angle_out, int convex_flag) {
      const btQuaternion orn(along, -corrected);
      // Turns A's normal about the edge by the stored angle. If the result opposes B's normal, the
      // flag notes that B's normal must be swapped when it is rebuilt this way.
      const btVector3 computed_b = quatRotate(orn, normal_a);
      if (computed_b.dot(normal_b) < 0) info->m_flags |= swap_flag;
      angle_out = -corrected;
      if (convex) info->m_flags |= convex_flag;
    };
    switch (sum_a) {
      case 1:
        record(a[0] - a[1], TRI_INFO_V0V1_SWAP_NORMALB, info->m_edgeV0V1Angle, TRI_INFO_V0V1_CONVEX);
        break;
      case 2:
        record(a[2] - a[0], TRI_INFO_V2V0_SWAP_NORMALB, info->m_edgeV2V0Angle, TRI_INFO_V2V0_CONVEX);
        break;
      case 3:
        record(a[1] - a[2], TRI_INFO_V1V2_SWAP_NORMALB, info->m_edgeV1V2Angle, TRI_INFO_V1V2_CONVEX);
        break;
      default:
        break;
    }
  }
};

}  // namespace

LazyEdgeInfo::LazyEdgeInfo(btBvhTriangleMeshShape& shape) : shape_(shape) {
  const btStridingMeshInterface* mesh = shape.getMeshInterface();
  done_.resize(static_cast<std::size_t>(mesh->getNumSubParts()));
  for (int part = 0; part < mesh->getNumSubParts(); ++part) {
    const unsigned char* vertexbase = nullptr;
    const unsigned char* indexbase = nullptr;
    int numverts = 0, stride = 0, indexstride = 0, numfaces = 0;
    PHY_ScalarType type = PHY_FLOAT, indicestype = PHY_INTEGER;
    // The mesh is locked only to learn the number of faces, which sizes the done flags; no vertex
    // is read here.
    mesh->getLockedReadOnlyVertexIndexBase(&vertexbase, numverts, type, stride, &indexbase, indexstride, numfaces,
                                           indicestype, part);
    mesh->unLockReadOnlyVertexBase(part);
    done_[static_cast<std::size_t>(part)].assign(static_cast<std::size_t>(numfaces), 0);
  }
  // The shape keeps a pointer to this map, so the object must stay alive and in place for as long
  // as the shape may use it.
  shape.setTriangleInfoMap(this);
}

// Fills the edges of one triangle the first time it is asked for; repeated calls and indices out
// of range return without work.
void LazyEdgeInfo::ensure(int part, int index) {
  if (part < 0 || static_cast<std::size_t>(part) >= done_.size()) return;
  auto& done = done_[static_cast<std::size_t>(part)];
  if (index < 0 || static_cast<std::size_t>(index) >= done.size() || done[static_cast<std::size_t>(index)]) return;
  // Marked whatever the search finds, so a triangle with no neighbours or no area is not searched
  // again.
  done[static_cast<std::size_t>(index)] = 1;
  ++filled_;
  btVector3 tri[3];
  read_triangle(*shape_.getMeshInterface(), part, index, tri);
  // The box starts inside out, so the first corner sets both ends. Any triangle sharing an edge
  // with this one must overlap the finished box.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  for (const btVector3& v : tri) lo.setMin(v), hi.setMax(v);
  Connectivity c;
  c.part_a = part;
  c.index_a = index;
  c.a = tri;
  c.map = this;
  // The query also returns the triangle itself, which the callback skips by part and index.
  shape_.processAllTriangles(&c, lo, hi);
}

void LazyEdgeInfo::fill_all() {
  for (std::size_t part = 0; part < done_.size(); ++part)
    for (std::size_t i = 0; i < done_[part].size(); ++i) ensure(static_cast<int>(part), static_cast<int>(i));
}

void ensure_edge_info(const btCollisionObjectWrapper* wrap, int part, int index) {
  // During a mesh contact the wrapper holds the single triangle being tested, while its collision
  // object still holds the whole mesh. Both types are checked because the static cast below relies
  // on the second.
  if (!wrap || wrap->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return;
  const btCollisionShape* whole = wrap->getCollisionObject()->getCollisionShape();
  if (whole->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
  // The server's meshes carry a LazyEdgeInfo; any other map is left as it is.
  auto* map = static_cast<const btBvhTriangleMeshShape*>(whole)->getTriangleInfoMap();
  if (auto* lazy = dynamic_cast<LazyEdgeInfo*>(const_cast<btTriangleInfoMap*>(map))) lazy->ensure(part, index);
}

}  // namespace rf::physics::detail
