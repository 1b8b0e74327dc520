// Exact ray tests against the shapes the physics server builds. Bullet's
// convex casts miss boxes a few kilometres long (a level's ground), so boxes,
// spheres and capsules are solved in closed form, compounds recurse and
// triangle meshes walk their BVH.
#pragma once

#include <optional>

#include <btBulletDynamicsCommon.h>

namespace rf::physics::detail {

struct ShapeHit {
  float fraction = 1.0f;  // along from -> to
  btVector3 normal{0, 1, 0};
};

/// The first entry of the segment `from` -> `to` (in the shape's own frame)
/// into the shape. A segment that starts inside a solid shape does not hit it.
std::optional<ShapeHit> ray_shape(const btCollisionShape* shape, const btVector3& from, const btVector3& to);

}  // namespace rf::physics::detail
