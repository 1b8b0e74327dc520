// Closed-form ray tests for boxes, spheres and capsules; BVH walks for meshes.
#include "platform/physics/ray_query.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/physics_types.h"

namespace rf::physics::detail {

namespace {

// Finds where a segment first enters a collision shape, as a fraction along the segment plus a
// surface normal. ray_shape picks the method by Bullet shape type: boxes, spheres and capsules are
// solved directly, while a compound moves the segment into each child's frame, recurses and keeps
// the nearest hit. A triangle mesh first tries a grid over x and z, built on first use and kept on
// the mesh for later queries. If the grid declines the ray, the BVH walk fills the same callback
// instead. Remaining types go to Bullet's own ray test.
constexpr btScalar kParallel = 1e-12f;

// Slab method: the segment is inside the box where its intervals on the three axes overlap. With
// half 1, from x = -3 to x = 1 at y = z = 0, t1 = 2/4 and t2 = 4/4, so the hit is at 0.5 with
// normal (-1, 0, 0).
std::optional<ShapeHit> ray_box(const btVector3& half, const btVector3& from, const btVector3& to) {
  // The comparisons include the faces, so a start exactly on the surface also counts as inside.
  if (std::abs(from.x()) <= half.x() && std::abs(from.y()) <= half.y() && std::abs(from.z()) <= half.z()) {
    return std::nullopt;
  }
  const btVector3 d = to - from;
  btScalar t_enter = 0.0f;
  btScalar t_exit = 1.0f;
  int axis = -1;
  btScalar side = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // Dividing by a near-zero step is avoided; such an axis can only reject, when the start is
    // outside its slab.
    if (std::abs(d[i]) < kParallel) {
      if (from[i] < -half[i] || from[i] > half[i]) return std::nullopt;
      continue;
    }
    btScalar t1 = (-half[i] - from[i]) / d[i];
    btScalar t2 = (half[i] - from[i]) / d[i];
    btScalar s = -1.0f;  // entering through the -half face
    // Moving in the negative direction meets the +half face first, so the times and the side swap.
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
    // One slab is left before another is entered, so no point of the segment is inside all three.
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
  // Half the usual linear coefficient, which removes the factors 2 and 4 from the quadratic. For r
  // = 1 at the origin, from x = -3 to x = 1: a = 16, b = -12, c = 8, disc = 16, t = (12 - 4) / 16
  // = 0.5.
  const btScalar b = m.dot(d);
  const btScalar disc = b * b - a * c;
  if (disc < 0.0f) return std::nullopt;
  const btScalar t = (-b - std::sqrt(disc)) / a;
  // The start is outside, so both roots share a sign; a negative one means the sphere lies behind.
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
  // Clamping gives the closest point on the core segment, and the start is inside when it is
  // within r of that point.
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
  // Whole spheres can be tested: their inner halves lie within the capsule, so the segment reaches
  // the outer surface no later than those.
  keep(ray_sphere(top, r, from, to));
  keep(ray_sphere(bottom, r, from, to));

  // The side: a cylinder about the up axis, limited to the straight part.
  const btVector3 d = to - from;
  // Without the up component the side becomes a circle test in the plane across the axis.
  btVector3 dp = d, fp = from;
  dp[up] = 0.0f;
  fp[up] = 0.0f;
  const btScalar a = dp.dot(dp);
  // A segment parallel to the axis cannot enter through the side; the end spheres cover it.
  if (a > kParallel) {
    const btScalar b = fp.dot(dp);
    const btScalar c = fp.dot(fp) - r * r;
    const btScalar disc = b * b - a * c;
    if (disc >= 0.0f) {
      const btScalar t = (-b - std::sqrt(disc)) / a;
      // Height of the side hit. Beyond the straight part the infinite cylinder is not the
      // capsule's surface, and the spheres decide.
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

// Collects the nearest triangle hit, whether the triangles come from the grid or the BVH.
struct ClosestTriangle final : btTriangleRaycastCallback {
  ClosestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
    if (fraction < best.fraction) {
      best.fraction = fraction;
      best.normal = normal;
      found = true;
    }
    // Bullet takes the returned value as its new limit, so farther triangles are dropped before
    // they are reported.
    return fraction;
  }
  ShapeHit best;
  bool found = false;
};

}  // namespace

// Triangles by cell over the mesh's (x, z), in one array: `start[c]` to
// `start[c + 1]` index `tris` for cell c. A triangle is filed in every cell
// its (x, z) bounds touch.
struct RayGrid {
  // Compared by address, together with the two counts, to decide whether the grid must be rebuilt;
  // it is not read through.
  const glm::vec3* vertices = nullptr;  // what it was made from
  std::size_t vertex_count = 0, index_count = 0;
  float x0 = 0.0f, z0 = 0.0f, cell = 1.0f;
  int nx = 1, nz = 1;
  // Has nx * nz + 1 entries, row after row in z; the last equals the size of `tris`.
  std::vector<std::uint32_t> start;
  std::vector<std::uint32_t> tris;
};

namespace {

constexpr int kMaxCells = 1 << 16;

std::shared_ptr<const RayGrid> make_grid(const TriangleMesh& m) {
  auto g = std::make_shared<RayGrid>();
  g->vertices = m.vertices.data();
  g->vertex_count = m.vertices.size();
  g->index_count = m.indices.size();
  float x1 = -1e30f, z1 = -1e30f;
  g->x0 = g->z0 = 1e30f;
  for (const glm::vec3& v : m.vertices) {
    g->x0 = std::min(g->x0, v.x), g->z0 = std::min(g->z0, v.z);
    x1 = std::max(x1, v.x), z1 = std::max(z1, v.z);
  }
  // The minimum extent keeps a mesh that is flat in x or z from giving a zero-sized grid.
  const float w = std::max(x1 - g->x0, 1e-3f), d = std::max(z1 - g->z0, 1e-3f);
  // The largest of three limits wins: 2 units, about kMaxCells cells in total, and about 4096
  // cells per side. A 1024 by 1024 mesh gets cells of 4, so 256 by 256; a 16384 by 16 strip also
  // gets 4 because of the side limit.
  g->cell = std::max({2.0f, std::sqrt(w * d / static_cast<float>(kMaxCells)), std::max(w, d) / 4096.0f});
  g->nx = std::max(1, static_cast<int>(std::ceil(w / g->cell)));
  g->nz = std::max(1, static_cast<int>(std::ceil(d / g->cell)));
  // Inclusive cell range of a triangle's bounds. The clamp puts a vertex on the far border into
  // the last cell instead of one past it.
  auto span = [&](std::size_t t, int& ax, int& bx, int& az, int& bz) {
    const glm::vec3& a = m.vertices[m.indices[3 * t]];
    const glm::vec3& b = m.vertices[m.indices[3 * t + 1]];
    const glm::vec3& c = m.vertices[m.indices[3 * t + 2]];
    auto cx = [&](float x) { return std::clamp(static_cast<int>((x - g->x0) / g->cell), 0, g->nx - 1); };
    auto cz = [&](float z) { return std::clamp(static_cast<int>((z - g->z0) / g->cell), 0, g->nz - 1); };
    ax = cx(std::min({a.x, b.x, c.x})), bx = cx(std::max({a.x, b.x, c.x}));
    az = cz(std::min({a.z, b.z, c.z})), bz = cz(std::max({a.z, b.z, c.z}));
  };
  const std::size_t cells = static_cast<std::size_t>(g->nx) * static_cast<std::size_t>(g->nz);
  std::vector<std::uint32_t> count(cells + 1, 0);
  const std::size_t n = m.triangle_count();
  for (std::size_t t = 0; t < n; ++t) {
    int ax, bx, az, bz;
    span(t, ax, bx, az, bz);
    for (int z = az; z <= bz; ++z)
      for (int x = ax; x <= bx; ++x) ++count[static_cast<std::size_t>(z) * g->nx + x];
  }
  g->start.assign(cells + 1, 0);
  // Running sums turn counts into offsets: counts 2, 0, 3 give start 0, 2, 2, 5.
  for (std::size_t c = 0; c < cells; ++c) g->start[c + 1] = g->start[c] + count[c];
  g->tris.resize(g->start[cells]);
  // Write cursors, one per cell, copied so that `start` stays intact. Both passes must use the
  // same span, or cells would overrun each other.
  std::vector<std::uint32_t> fill(g->start.begin(), g->start.end() - 1);
  for (std::size_t t = 0; t < n; ++t) {
    int ax, bx, az, bz;
    span(t, ax, bx, az, bz);
    for (int z = az; z <= bz; ++z)
      for (int x = ax; x <= bx; ++x) g->tris[fill[static_cast<std::size_t>(z) * g->nx + x]++] = static_cast<std::uint32_t>(t);
  }
  return g;
}

// A steep, short ray through the cells it crosses, each triangle tested the
// way the BVH walk tests it. False when the ray spans too many cells (a long
// or flat one): the BVH is the better walk then.
bool ray_grid_cells(const TriangleMesh& m, const btVector3& from, const btVector3& to, btTriangleRaycastCallback& cb) {
  if (!m.ray_grid || m.ray_grid->vertices != m.vertices.data() || m.ray_grid->vertex_count != m.vertices.size() ||
      m.ray_grid->index_count != m.indices.size())
    m.ray_grid = make_grid(m);
  const RayGrid& g = *m.ray_grid;
  const float lo_x = std::min(from.x(), to.x()), hi_x = std::max(from.x(), to.x());
  const float lo_z = std::min(from.z(), to.z()), hi_z = std::max(from.z(), to.z());
  // Declining comes before any triangle is tested, so the callback reaches the BVH walk unchanged.
  if (hi_x - lo_x > 2.0f * g.cell || hi_z - lo_z > 2.0f * g.cell) return false;
  const float margin = 1e-3f;  // a ray along a cell border looks in both
  const int ax = static_cast<int>(std::floor((lo_x - margin - g.x0) / g.cell));
  const int bx = static_cast<int>(std::floor((hi_x + margin - g.x0) / g.cell));
  const int az = static_cast<int>(std::floor((lo_z - margin - g.z0) / g.cell));
  const int bz = static_cast<int>(std::floor((hi_z + margin - g.z0) / g.cell));
  btVector3 tri[3];
  // Clipped to the grid; a ray wholly beside the mesh visits no cell and still returns true, as a
  // finished miss.
  for (int z = std::max(az, 0); z <= std::min(bz, g.nz - 1); ++z)
    for (int x = std::max(ax, 0); x <= std::min(bx, g.nx - 1); ++x) {
      const std::size_t c = static_cast<std::size_t>(z) * g.nx + x;
      for (std::uint32_t k = g.start[c]; k < g.start[c + 1]; ++k) {
        const std::uint32_t t = g.tris[k];
        for (int i = 0; i < 3; ++i) {
          const glm::vec3& v = m.vertices[m.indices[3 * t + i]];
          tri[i].setValue(v.x, v.y, v.z);
        }
        // A triangle filed in several cells may be tested again, which changes nothing because
        // only a strictly nearer hit replaces the best.
        cb.processTriangle(tri, 0, static_cast<int>(t));
      }
    }
  return true;
}

std::optional<ShapeHit> ray_other(const btCollisionShape* shape, const btVector3& from, const btVector3& to) {
  // Shapes this server does not build itself: let Bullet answer.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(shape));
  // With the shape at identity, world and shape frames coincide, so the world normal needs no
  // conversion.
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
        // Child transforms are rigid, so a fraction measured in the child's frame compares
        // directly with those of its siblings.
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
      const auto* mesh = static_cast<const TriangleMesh*>(shape->getUserPointer());
      // The grid holds unscaled vertices, so it is used only at unit scale and when the shape
      // carries its mesh pointer. The order matters: ray_grid_cells runs last and does the query
      // itself.
      if (!mesh || shape->getLocalScaling() != btVector3(1, 1, 1) || !ray_grid_cells(*mesh, from, to, cb))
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
