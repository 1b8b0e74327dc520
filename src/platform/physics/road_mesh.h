// Road geometry for static track meshes: a smooth centre line through control
// points and a flat ribbon of triangles along it.
#pragma once

#include <memory>
#include <vector>

#include "platform/physics/physics_types.h"

namespace rf::physics {

/// Points every `spacing` metres (about) along a Catmull-Rom curve through
/// `control`. A closed curve returns to its first point (which is not repeated).
std::vector<glm::vec3> sample_spline(const std::vector<glm::vec3>& control, float spacing, bool closed);

/// A level ribbon `width` metres wide along `centre`, cut into `across` strips
/// side by side (more strips, more triangles). Triangles face up. Fewer than
/// two centre points give an empty mesh.
std::shared_ptr<TriangleMesh> build_road_mesh(const std::vector<glm::vec3>& centre, float width, int across,
                                              bool closed);

}  // namespace rf::physics
