// Triggers only need to know whether they overlap, not where and how deep:
// a box trigger against a triangle mesh (a car's ground sensor on the road)
// is tested triangle by triangle with a separating-axis test that stops at
// the first overlap, instead of the penetration search a solid box needs.
#pragma once

#include <btBulletCollisionCommon.h>

namespace rf::physics::detail {

/// Installs the box-against-mesh test for pairs where `is_trigger` says one
/// side is a trigger; every other box-mesh pair keeps the dispatcher's own.
/// The functions must outlive the dispatcher's use of them.
void install_trigger_overlap(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                             bool (*is_trigger)(const btCollisionObject*));

/// Whether the box (centre `c`, axes the columns of `axes`, half sizes `h`)
/// and the triangle overlap, touching included.
bool box_meets_triangle(const btVector3& c, const btMatrix3x3& axes, const btVector3& h, const btVector3* tri);

}  // namespace rf::physics::detail
