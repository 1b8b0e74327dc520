// Turns a ShapeDesc into Bullet collision shapes and keeps them (and any mesh
// data they point into) alive for as long as the body that uses them.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_types.h"

namespace rf::physics::detail {

struct BuiltShape {
  btCollisionShape* root = nullptr;  // owned by `owned`
  std::vector<std::unique_ptr<btCollisionShape>> owned;
  std::unique_ptr<btTriangleIndexVertexArray> mesh_interface;
  std::unique_ptr<btTriangleInfoMap> edge_info;  // smooths contacts across a mesh's inner edges
  std::shared_ptr<const TriangleMesh> mesh;
  bool is_mesh = false;
  float bounding_radius = 0.5f;
  float inner_radius = 0.5f;  // the largest sphere surely inside: swept collision uses it
};

/// Builds the shape; `center_of_mass` shifts it so that the body's frame sits
/// at the centre of mass. Bad sizes are logged and clamped; an empty mesh or a
/// mesh on a moving body becomes a small box (logged) and `is_mesh` tells the
/// caller which one it got.
BuiltShape build_shape(const ShapeDesc& desc, glm::vec3 center_of_mass, bool moving);

/// Mesh shapes built ahead for bodies about to be made. The tree of a big
/// mesh is most of the cost of its body, and the trees of a level's road,
/// ground and props do not depend on each other, so they are built side by
/// side on worker threads.
class PreparedMeshes {
 public:
  /// Builds the shapes of the big, well-formed meshes among these (at least
  /// two, or nothing is gained); the others are left to build_shape, which
  /// says what is wrong with them. Returns when all are built.
  void prepare(const std::vector<std::shared_ptr<const TriangleMesh>>& meshes);
  /// The shape prepared for `mesh` (what build_shape gives for it on a static
  /// body), taken once; nothing when none was prepared.
  std::optional<BuiltShape> take(const TriangleMesh* mesh);
  /// Drops the shapes nobody took.
  void clear() { ready_.clear(); }
  [[nodiscard]] std::size_t size() const { return ready_.size(); }

 private:
  std::vector<std::pair<const TriangleMesh*, BuiltShape>> ready_;
};

}  // namespace rf::physics::detail
