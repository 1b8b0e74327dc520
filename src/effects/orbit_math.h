// Shared arithmetic of the orbit cameras: yaw/pitch rotations in the
// designers' convention (positive yaw turns right, positive pitch looks down),
// the pitch clamp, the pointer axes and the placement behind a target.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rf {

class Input;
class GameObject;

namespace orbit {

/// The rotation that yaws by `yaw` and then pitches by `pitch` (degrees).
glm::quat rotation_from(float pitch, float yaw);
/// Yaw and pitch (degrees, signed) of a rotation's forward direction.
glm::vec2 yaw_pitch_of(const glm::quat& rotation);
/// Adds 360 below −360, subtracts 360 above 360, then clamps to [lo, hi].
float clamp_angle(float angle, float lo, float hi);
/// Where a camera at `distance` looking along `rotation` sits for a target.
glm::vec3 placement(const glm::vec3& target, const glm::quat& rotation, float distance, const glm::vec3& offset);

/// The frame's pointer motion as the orbit cameras read it: x right, y up,
/// a tenth of the pixels moved (the first touch's, else the mouse's).
glm::vec2 pointer_axes(const Input& in);
/// The scroll wheel: a tenth of the steps, up positive.
float scroll_axis(const Input& in);
/// The primary pointer is held (left mouse button or a finger).
bool primary_held(const Input& in);
/// Control, Alt and the middle button held together (the zoom drag).
bool zoom_drag_held(const Input& in);

}  // namespace orbit
}  // namespace rf
