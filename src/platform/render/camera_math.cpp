// Camera matrices and the conversions between window pixels and the world
// (tap rays, markers over cars). The renderer draws with the same matrices.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/draw_list.h"

namespace rf::render {

CameraMatrices camera_matrices(const Camera& cam, glm::ivec2 window) {
  CameraMatrices m;
  // At least one pixel each way, so a window of zero size still gives usable numbers.
  window = glm::max(window, glm::ivec2(1));
  const Rect vp = cam.viewport;
  // The edges are rounded, not the widths, so neighbouring viewports meet without a gap or
  // overlap: in a window 101 pixels wide, two halves share the edge 51 and get 51 and 50 pixels.
  const int x0 = static_cast<int>(std::lround(std::clamp(vp.x, 0.0f, 1.0f) * window.x));
  const int y0 = static_cast<int>(std::lround(std::clamp(vp.y, 0.0f, 1.0f) * window.y));
  const int x1 = static_cast<int>(std::lround(std::clamp(vp.x + vp.w, 0.0f, 1.0f) * window.x));
  const int y1 = static_cast<int>(std::lround(std::clamp(vp.y + vp.h, 0.0f, 1.0f) * window.y));
  m.viewport = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  // A viewport without height would divide by zero, so it counts as square.
  const float aspect = m.viewport.w > 0 ? static_cast<float>(m.viewport.z) / static_cast<float>(m.viewport.w) : 1.0f;
  const glm::quat rot = glm::normalize(cam.rotation);
  m.view = glm::inverse(glm::translate(glm::mat4(1.0f), cam.position) * glm::mat4_cast(rot));
  // Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 gives far 0.6.
  const float near_clip = std::max(1e-3f, cam.near_clip), far_clip = std::max(near_clip * 2.0f, cam.far_clip);
  if (cam.orthographic)
    m.projection = glm::ortho(-cam.ortho_half_height * aspect, cam.ortho_half_height * aspect, -cam.ortho_half_height,
                              cam.ortho_half_height, near_clip, far_clip);
  else
    m.projection = glm::perspective(glm::radians(std::clamp(cam.fov_y_degrees, 1.0f, 179.0f)), aspect, near_clip, far_clip);
  m.view_projection = m.projection * m.view;
  return m;
}

Ray screen_ray(const Camera& cam, glm::vec2 pixel, glm::ivec2 window) {
  const CameraMatrices m = camera_matrices(cam, window);
  const glm::vec4 vp(m.viewport);
  // Window pixels count down from the top, the viewport up from the bottom: in a window 720 high,
  // pixel y 0 becomes 720.
  const float gl_y = static_cast<float>(window.y) - pixel.y;
  const glm::vec2 ndc((pixel.x - vp.x) / std::max(vp.z, 1.0f) * 2.0f - 1.0f, (gl_y - vp.y) / std::max(vp.w, 1.0f) * 2.0f - 1.0f);
  const glm::mat4 inv = glm::inverse(m.view_projection);
  // The same pixel is taken back to the world on the near and the far plane. The ray through both
  // points also fits an orthographic camera, whose rays don't meet at its position.
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f), b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  Ray r;
  r.origin = glm::vec3(a);
  r.direction = glm::normalize(glm::vec3(b - a));
  return r;
}

bool world_to_screen(const Camera& cam, glm::vec3 world, glm::ivec2 window, glm::vec2& pixel) {
  const CameraMatrices m = camera_matrices(cam, window);
  const glm::vec4 clip = m.view_projection * glm::vec4(world, 1.0f);
  // In perspective, w is the distance in front of the camera. A point behind it would come out
  // mirrored, so it is refused and `pixel` stays untouched. Points beyond the window's edges still
  // return true.
  if (clip.w <= 1e-6f) return false;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  const glm::vec4 vp(m.viewport);
  pixel.x = vp.x + (ndc.x * 0.5f + 0.5f) * vp.z;
  pixel.y = static_cast<float>(window.y) - (vp.y + (ndc.y * 0.5f + 0.5f) * vp.w);
  return true;
}

}  // namespace rf::render
