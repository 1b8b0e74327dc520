// Conversions between glm and Bullet math types (physics server internals).
#pragma once

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_types.h"

namespace rf::physics::detail {

inline btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
/// A rotation fit for Bullet: unit length, and identity for a zero quaternion
/// (what `glm::quat{}` gives when a caller writes `{}` for "no rotation").
inline glm::quat usable_rotation(const glm::quat& q) {
  const float len2 = glm::dot(q, q);
  if (!(len2 > 1e-12f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return q * (1.0f / std::sqrt(len2));
}
inline btTransform to_bt(const Pose& p) { return btTransform(to_bt(usable_rotation(p.rotation)), to_bt(p.position)); }
inline Pose to_pose(const btTransform& t) { return {to_glm(t.getOrigin()), to_glm(t.getRotation())}; }

}  // namespace rf::physics::detail
