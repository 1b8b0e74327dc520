// Named constructors of the shape description.
#include "platform/physics/physics_types.h"

namespace rf::physics {

ShapeDesc ShapeDesc::box(glm::vec3 half_extents) {
  ShapeDesc d;
  d.type = ShapeType::box;
  d.half_extents = half_extents;
  return d;
}

ShapeDesc ShapeDesc::sphere(float radius) {
  ShapeDesc d;
  d.type = ShapeType::sphere;
  d.radius = radius;
  return d;
}

// The caps come on top of height: radius 0.5 and height 1 make a capsule 2 long.
ShapeDesc ShapeDesc::capsule(float radius, float height) {
  ShapeDesc d;
  d.type = ShapeType::capsule;
  d.radius = radius;
  d.height = height;
  return d;
}

// Taken by value and moved, so a caller can hand over its list without copying the children.
ShapeDesc ShapeDesc::compound(std::vector<ChildShape> children) {
  ShapeDesc d;
  d.type = ShapeType::compound;
  d.children = std::move(children);
  return d;
}

// Shares ownership of the mesh, so its vertices live as long as the description.
ShapeDesc ShapeDesc::triangle_mesh(std::shared_ptr<const TriangleMesh> mesh) {
  ShapeDesc d;
  d.type = ShapeType::triangle_mesh;
  d.mesh = std::move(mesh);
  return d;
}

}  // namespace rf::physics
