// Inner-edge information of static triangle meshes, filled in per triangle
// the first time something touches it instead of for the whole mesh when it
// is built: a level's road and ground have tens of thousands of triangles and
// a race touches a few hundred of them. Each triangle's entry is exactly what
// Bullet's whole-mesh generator would store, because it is worked out the
// same way from the same neighbours in the same order.
#pragma once

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

class btBvhTriangleMeshShape;
struct btCollisionObjectWrapper;

namespace rf::physics::detail {

/// Edge information of one mesh shape, completed triangle by triangle.
class LazyEdgeInfo final : public btTriangleInfoMap {
 public:
  /// Attaches itself to `shape` (which must outlive it and have no info yet).
  explicit LazyEdgeInfo(btBvhTriangleMeshShape& shape);

  /// Makes sure the entry of triangle `index` of sub-part `part` is filled.
  void ensure(int part, int index);
  /// Fills every triangle (what the whole-mesh generator does at once).
  void fill_all();
  /// Triangles filled so far.
  int filled() const { return filled_; }

 private:
  btBvhTriangleMeshShape& shape_;
  std::vector<std::vector<std::uint8_t>> done_;  // per sub-part, per triangle
  int filled_ = 0;
};

/// For a contact callback: fills the entry of the triangle a wrapper stands
/// for when it belongs to a mesh with lazy edge information.
void ensure_edge_info(const btCollisionObjectWrapper* wrap, int part, int index);

}  // namespace rf::physics::detail
