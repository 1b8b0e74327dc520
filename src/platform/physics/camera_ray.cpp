// Screen point to world ray.
#include "platform/physics/camera_ray.h"

#include <cmath>

namespace rf::physics {

Ray camera_ray(const Pose& camera, float vertical_fov_degrees, glm::vec2 screen_point, glm::vec2 screen_size) {
  const glm::quat rot = glm::normalize(camera.rotation);
  if (!(screen_size.x > 0.0f) || !(screen_size.y > 0.0f)) {
    return {camera.position, rot * glm::vec3(0.0f, 0.0f, -1.0f)};
  }
  // Pixels map to -1..1, with y flipped because screen y grows downward and camera y upward. On an
  // 800 by 600 screen with a 90 degree field of view, point (800, 300) gives (1, 0) and local
  // direction (1.33, 0, -1).
  const float ndc_x = 2.0f * screen_point.x / screen_size.x - 1.0f;
  const float ndc_y = 1.0f - 2.0f * screen_point.y / screen_size.y;
  const float tan_half = std::tan(glm::radians(vertical_fov_degrees) * 0.5f);
  const float aspect = screen_size.x / screen_size.y;
  const glm::vec3 local{ndc_x * tan_half * aspect, ndc_y * tan_half, -1.0f};
  return {camera.position, glm::normalize(rot * local)};
}

}  // namespace rf::physics
