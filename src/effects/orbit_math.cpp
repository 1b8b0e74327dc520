/*
 * Converts between angles, rotations and camera positions for the orbit cameras, and reads their
 * input in one common form. The functions keep no state.
 */
#include "effects/orbit_math.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace rf::orbit {

glm::quat rotation_from(float pitch, float yaw) {
  // The camera looks along its local −Z: turning right is negative about +Y,
  // looking down negative about +X.
  return glm::angleAxis(glm::radians(-yaw), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(-pitch), glm::vec3(1, 0, 0));
}

// Undoes rotation_from() for pitches within ±90 degrees; roll is dropped, since only the forward
// direction is read.
glm::vec2 yaw_pitch_of(const glm::quat& rotation) {
  const glm::vec3 f = rotation * glm::vec3(0, 0, -1);
  const float yaw = glm::degrees(std::atan2(f.x, -f.z));
  const float pitch = glm::degrees(std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z)));
  return {yaw, pitch};
}

// Corrects by one turn at most: 370 becomes 10 before the clamp. The limits may come in either
// order.
float clamp_angle(float angle, float lo, float hi) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, std::min(lo, hi), std::max(lo, hi));
}

// The offset is subtracted, so a negative y raises the camera. With no rotation or offset,
// distance 5 puts it at z + 5.
glm::vec3 placement(const glm::vec3& target, const glm::quat& rotation, float distance, const glm::vec3& offset) {
  return target - (rotation * glm::vec3(0, 0, -1) * distance + offset);
}

glm::vec2 pointer_axes(const Input& in) {
  glm::vec2 d = in.touch_count() > 0 ? in.touches()[0].delta : in.mouse_delta();
  return glm::vec2(d.x, -d.y) * 0.1f;
}

float scroll_axis(const Input& in) { return in.wheel().y * 0.1f; }

bool primary_held(const Input& in) { return in.mouse_held(0) || in.touch_count() > 0; }

bool zoom_drag_held(const Input& in) {
  return in.mouse_held(2) && in.key_held(SDL_SCANCODE_LALT) && in.key_held(SDL_SCANCODE_LCTRL);
}

}  // namespace rf::orbit
