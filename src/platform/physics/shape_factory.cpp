// Shape building for the physics server.
#include "platform/physics/shape_factory.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include "platform/core/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/mesh_edges.h"


namespace rf::physics::detail {

namespace {

constexpr float kMinSize = 0.001f;

float positive(float v, const char* what) {
  if (!(v >= kMinSize)) {
    log::problem(std::string("physics: ") + what + " must be positive, using " + std::to_string(kMinSize));
    return kMinSize;
  }
  return v;
}

btCollisionShape* keep(BuiltShape& out, std::unique_ptr<btCollisionShape> shape) {
  btCollisionShape* raw = shape.get();
  out.owned.push_back(std::move(shape));
  return raw;
}

btCollisionShape* make(BuiltShape& out, const ShapeDesc& desc, bool moving, float& radius);

// Smallest inner size seen so far; compounds take the smallest of their parts.
void note_inner(BuiltShape& out, float r) { out.inner_radius = std::min(out.inner_radius, r); }

btCollisionShape* make_box(BuiltShape& out, glm::vec3 half, float& radius) {
  const glm::vec3 h{positive(half.x, "box half extent"), positive(half.y, "box half extent"),
                    positive(half.z, "box half extent")};
  radius = glm::length(h);
  note_inner(out, std::min({h.x, h.y, h.z}));
  return keep(out, std::make_unique<btBoxShape>(to_bt(h)));
}

btCollisionShape* make_mesh(BuiltShape& out, const ShapeDesc& desc, bool moving, float& radius) {
  const TriangleMesh* mesh = desc.mesh.get();
  const bool empty = mesh == nullptr || mesh->indices.size() < 3 || mesh->vertices.empty();
  bool bad_index = false;
  // The box around the triangles' corners, found on the way: Bullet would
  // otherwise walk every triangle six times for it (once per face of the box).
  // Its own pass finds the same extreme corners, so the tree is the same.
  glm::vec3 lo(BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT);
  if (!empty) {
    const auto n = static_cast<std::uint32_t>(mesh->vertices.size());
    const std::size_t used = mesh->indices.size() - mesh->indices.size() % 3;
    for (std::size_t k = 0; k < used && !bad_index; ++k) {
      const std::uint32_t i = mesh->indices[k];
      if (i >= n) {
        bad_index = true;
        break;
      }
      const glm::vec3& v = mesh->vertices[i];
      for (int a = 0; a < 3; ++a) {
        if (v[a] > hi[a]) hi[a] = v[a];
        if (v[a] < lo[a]) lo[a] = v[a];
      }
    }
    for (std::size_t k = used; k < mesh->indices.size(); ++k) bad_index = bad_index || mesh->indices[k] >= n;
  }
  if (empty || bad_index || moving) {
    log::problem(empty       ? "physics: triangle mesh is empty, using a small box"
                 : bad_index ? "physics: triangle mesh has an index past its vertices, using a small box"
                             : "physics: a triangle mesh can only be static, using a small box");
    return make_box(out, glm::vec3(0.05f), radius);
  }
  out.mesh = desc.mesh;
  out.is_mesh = true;
  const int triangles = static_cast<int>(mesh->indices.size() / 3);
  // Bullet reads the vertex and index arrays in place; `out.mesh` keeps them alive.
  out.mesh_interface = std::make_unique<btTriangleIndexVertexArray>(
      triangles, reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh->indices.data())),
      static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(mesh->vertices.size()),
      const_cast<btScalar*>(&mesh->vertices[0].x), static_cast<int>(sizeof(glm::vec3)));
  out.mesh_interface->setPremadeAabb(to_bt(lo), to_bt(hi));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh_interface.get(), true, true);
  shape->setUserPointer(const_cast<TriangleMesh*>(mesh));  // the ray queries read it in place
  // Without this a box sliding over the mesh catches on the edges between
  // triangles and is thrown sideways (a car's floor on a ramp). Filled per
  // triangle on first contact: most of a track's triangles are never touched.
  out.edge_info = std::make_unique<LazyEdgeInfo>(*shape);
  btVector3 c;
  btScalar r;
  shape->getBoundingSphere(c, r);
  radius = r;
  return keep(out, std::move(shape));
}

btCollisionShape* make(BuiltShape& out, const ShapeDesc& desc, bool moving, float& radius) {
  switch (desc.type) {
    case ShapeType::box:
      return make_box(out, desc.half_extents, radius);
    case ShapeType::sphere: {
      const float r = positive(desc.radius, "sphere radius");
      radius = r;
      note_inner(out, r);
      return keep(out, std::make_unique<btSphereShape>(r));
    }
    case ShapeType::capsule: {
      const float r = positive(desc.radius, "capsule radius");
      const float h = std::max(0.0f, desc.height);
      radius = r + 0.5f * h;
      note_inner(out, r);
      return keep(out, std::make_unique<btCapsuleShape>(r, h));
    }
    case ShapeType::compound: {
      if (desc.children.empty()) {
        log::problem("physics: compound shape has no children, using a small box");
        return make_box(out, glm::vec3(0.05f), radius);
      }
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(desc.children.size()));
      radius = 0.0f;
      for (const ChildShape& child : desc.children) {
        if (child.shape.type == ShapeType::triangle_mesh) {
          log::problem("physics: a triangle mesh cannot be a compound child, child skipped");
          continue;
        }
        float child_radius = 0.0f;
        btCollisionShape* s = make(out, child.shape, moving, child_radius);
        compound->addChildShape(to_bt(child.pose), s);
        radius = std::max(radius, glm::length(child.pose.position) + child_radius);
      }
      if (compound->getNumChildShapes() == 0) {
        compound->addChildShape(btTransform::getIdentity(), make_box(out, glm::vec3(0.05f), radius));
      }
      return keep(out, std::move(compound));
    }
    case ShapeType::triangle_mesh:
      return make_mesh(out, desc, moving, radius);
  }
  return make_box(out, glm::vec3(0.05f), radius);
}

}  // namespace

BuiltShape build_shape(const ShapeDesc& desc, glm::vec3 center_of_mass, bool moving) {
  BuiltShape out;
  out.inner_radius = 1e9f;
  btCollisionShape* shape = make(out, desc, moving, out.bounding_radius);
  if (center_of_mass != glm::vec3(0.0f) && !out.is_mesh) {
    // Bullet puts the centre of mass at the body frame's origin, so the shape
    // moves the other way inside a wrapper.
    auto wrapper = std::make_unique<btCompoundShape>(true, 1);
    wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), to_bt(-center_of_mass)), shape);
    shape = keep(out, std::move(wrapper));
  }
  out.root = shape;
  if (out.inner_radius > 1e8f) out.inner_radius = 0.0f;
  return out;
}

namespace {

// Below this a tree builds in well under a millisecond: not worth a thread.
constexpr std::size_t kPrepareTriangles = 2048;
constexpr std::size_t kMaxPrepareThreads = 4;

// The checks make_mesh logs about, without logging (they run off the main thread).
bool well_formed(const TriangleMesh& m) {
  if (m.indices.size() < 3 || m.vertices.empty()) return false;
  const auto n = static_cast<std::uint32_t>(m.vertices.size());
  return std::none_of(m.indices.begin(), m.indices.end(), [n](std::uint32_t i) { return i >= n; });
}

}  // namespace

void PreparedMeshes::prepare(const std::vector<std::shared_ptr<const TriangleMesh>>& meshes) {
  std::vector<std::shared_ptr<const TriangleMesh>> big;
  for (const auto& m : meshes)
    if (m && m->triangle_count() >= kPrepareTriangles && well_formed(*m) &&
        std::none_of(big.begin(), big.end(), [&m](const auto& b) { return b.get() == m.get(); }))
      big.push_back(m);
  if (big.size() < 2) return;
  std::vector<BuiltShape> built(big.size());
  auto build = [&big, &built](std::size_t from, std::size_t step) {
    for (std::size_t i = from; i < big.size(); i += step)
      built[i] = build_shape(ShapeDesc::triangle_mesh(big[i]), glm::vec3(0.0f), false);
  };
  const std::size_t threads = std::min(big.size(), kMaxPrepareThreads);
  std::vector<std::thread> workers;
  std::size_t started = 1;
  for (; started < threads; ++started) {
    try {
      workers.emplace_back(build, started, threads);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the rest is built here
    }
  }
  build(0, threads);
  for (std::thread& w : workers) w.join();
  // Shares the workers could not take for want of a thread.
  for (std::size_t s = started; s < threads; ++s) build(s, threads);
  for (std::size_t i = 0; i < big.size(); ++i) ready_.emplace_back(big[i].get(), std::move(built[i]));
}

std::optional<BuiltShape> PreparedMeshes::take(const TriangleMesh* mesh) {
  for (auto it = ready_.begin(); it != ready_.end(); ++it) {
    if (it->first != mesh) continue;
    std::optional<BuiltShape> out(std::move(it->second));
    ready_.erase(it);
    return out;
  }
  return std::nullopt;
}

}  // namespace rf::physics::detail
