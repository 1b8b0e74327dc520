// Rays from a camera through a point of the screen (tap to pick a target).
#pragma once

#include <glm/glm.hpp>

#include "platform/physics/physics_types.h"

namespace rf::physics {

/// The ray from a perspective camera through a screen point. `screen_point`
/// is in pixels with (0, 0) at the top-left corner; `vertical_fov_degrees` is
/// the full vertical field of view. The camera looks along its local -Z with
/// +Y up. A zero-sized screen gives the camera's forward ray.
Ray camera_ray(const Pose& camera, float vertical_fov_degrees, glm::vec2 screen_point, glm::vec2 screen_size);

}  // namespace rf::physics
