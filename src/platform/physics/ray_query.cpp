// Closed-form ray tests for boxes, spheres and capsules; BVH walks for meshes.
#include "platform/physics/ray_query.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace rf::physics::detail {

namespace {

constexpr btScalar kParallel = 1e-12f;

std::optional<ShapeHit> ray_box(const btVector3& half, const btVector3& from, const btVector3& to) {
  if (std::abs(from.x()) <= half.x() && std::abs(from.y()) <= half.y() && std::abs(from.z()) <= half.z()) {
    return std::nullopt;
  }
  const btVector3 d = to - from;
  btScalar t_enter = 0.0f;
  btScalar t_exit = 1.0f;
  int axis = -1;
  btScalar side = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kParallel) {
      if (from[i] < -half[i] || from[i] > half[i]) return std::nullopt;
      continue;
    }
    btScalar t1 = (-half[i] - from[i]) / d[i];
    btScalar t2 = (half[i] - from[i]) / d[i];
    btScalar s = -1.0f;  // entering through the -half face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > t_enter) {
      t_enter = t1;
      axis = i;
      side = s;
    }
    if (t2 < t_exit) t_exit = t2;
    if (t_enter > t_exit) return std::nullopt;
  }
  if (axis < 0) return std::nullopt;
  ShapeHit hit;
  hit.fraction = t_enter;
  hit.normal = btVector3(0, 0, 0);
  hit.normal[axis] = side;
  return hit;
}

// Entry of the segment into a sphere at `centre`; nullopt from inside.
std::optional<ShapeHit> ray_sphere(const btVector3& centre, btScalar r, const btVector3& from, const btVector3& to) {
  const btVector3 d = to - from;
  const btVector3 m = from - centre;
  const btScalar c = m.dot(m) - r * r;
  if (c <= 0.0f) return std::nullopt;
  const btScalar a = d.dot(d);
  if (a < kParallel) return std::nullopt;
  const btScalar b = m.dot(d);
  const btScalar disc = b * b - a * c;
  if (disc < 0.0f) return std::nullopt;
  const btScalar t = (-b - std::sqrt(disc)) / a;
  if (t < 0.0f || t > 1.0f) return std::nullopt;
  ShapeHit hit;
  hit.fraction = t;
  hit.normal = (m + d * t) / r;
  return hit;
}

std::optional<ShapeHit> ray_capsule(int up, btScalar r, btScalar half_height, const btVector3& from,
                                    const btVector3& to) {
  // Inside the capsule: no hit.
  btVector3 nearest = from;
  nearest[up] = std::clamp(from[up], -half_height, half_height);
  btVector3 axis_point(0, 0, 0);
  axis_point[up] = nearest[up];
  if ((from - axis_point).length2() <= r * r) return std::nullopt;

  std::optional<ShapeHit> best;
  auto keep = [&](const std::optional<ShapeHit>& h) {
    if (h && (!best || h->fraction < best->fraction)) best = h;
  };
  btVector3 top(0, 0, 0), bottom(0, 0, 0);
  top[up] = half_height;
  bottom[up] = -half_height;
  keep(ray_sphere(top, r, from, to));
  keep(ray_sphere(bottom, r, from, to));

  // The side: a cylinder about the up axis, limited to the straight part.
  const btVector3 d = to - from;
  btVector3 dp = d, fp = from;
  dp[up] = 0.0f;
  fp[up] = 0.0f;
  const btScalar a = dp.dot(dp);
  if (a > kParallel) {
    const btScalar b = fp.dot(dp);
    const btScalar c = fp.dot(fp) - r * r;
    const btScalar disc = b * b - a * c;
    if (disc >= 0.0f) {
      const btScalar t = (-b - std::sqrt(disc)) / a;
      const btScalar h = from[up] + d[up] * t;
      if (t >= 0.0f && t <= 1.0f && h >= -half_height && h <= half_height) {
        ShapeHit hit;
        hit.fraction = t;
        hit.normal = (fp + dp * t) / r;
        keep(hit);
      }
    }
  }
  return best;
}

struct ClosestTriangle final : btTriangleRaycastCallback {
  ClosestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
    if (fraction < best.fraction) {
      best.fraction = fraction;
      best.normal = normal;
      found = true;
    }
    return fraction;
  }
  ShapeHit best;
  bool found = false;
};

std::optional<ShapeHit> ray_other(const btCollisionShape* shape, const btVector3& from, const btVector3& to) {
  // Shapes this server does not build itself: let Bullet answer.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(shape));
  btTransform from_t(btQuaternion::getIdentity(), from);
  btTransform to_t(btQuaternion::getIdentity(), to);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  btCollisionWorld::rayTestSingle(from_t, to_t, &probe, shape, btTransform::getIdentity(), cb);
  if (!cb.hasHit()) return std::nullopt;
  ShapeHit hit;
  hit.fraction = cb.m_closestHitFraction;
  hit.normal = cb.m_hitNormalWorld;
  return hit;
}

}  // namespace

std::optional<ShapeHit> ray_shape(const btCollisionShape* shape, const btVector3& from, const btVector3& to) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return ray_box(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from, to);
    case SPHERE_SHAPE_PROXYTYPE:
      return ray_sphere(btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius(), from, to);
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(shape);
      return ray_capsule(c->getUpAxis(), c->getRadius(), c->getHalfHeight(), from, to);
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCompoundShape*>(shape);
      std::optional<ShapeHit> best;
      for (int i = 0; i < c->getNumChildShapes(); ++i) {
        const btTransform& t = c->getChildTransform(i);
        const btTransform inv = t.inverse();
        auto h = ray_shape(c->getChildShape(i), inv * from, inv * to);
        if (h && (!best || h->fraction < best->fraction)) {
          h->normal = t.getBasis() * h->normal;
          best = h;
        }
      }
      return best;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      ClosestTriangle cb(from, to);
      const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(shape))
          ->performRaycast(&cb, from, to);
      if (!cb.found) return std::nullopt;
      return cb.best;
    }
    default:
      return ray_other(shape, from, to);
  }
}

}  // namespace rf::physics::detail
