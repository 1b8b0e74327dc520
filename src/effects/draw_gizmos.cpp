/*
 * Projects the object's position through the main camera and draws a rounded box there, sized by
 * perspective. The visibility flag and the last toggle frame are shared by all instances, so one
 * key press switches every disc together.
 */
#include "effects/draw_gizmos.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"

namespace rf {
namespace {

// The largest value stands for no toggle yet, so a press in frame 0 still counts.
std::uint64_t g_toggled_frame = ~std::uint64_t(0);

}  // namespace

void draw_gizmos::on_gui() {
  Engine& e = engine();
  if (!e.app().development) return;
  // Each instance sees the same key press; without the frame check, two of them would toggle the
  // overlay on and straight off again.
  if (engine().input().key_pressed(SDL_SCANCODE_F3) && g_toggled_frame != e.time().frame) {
    g_toggled_frame = e.time().frame;
    overlay_shown = !overlay_shown;
  }
  if (!overlay_shown) return;
  Camera* cam = Camera::main(engine());
  if (!cam) return;
  const render::Camera rc = cam->view();
  const glm::ivec2 window = ui::screen_size();
  glm::vec2 px;
  const glm::vec3 at = object().position();
  if (!render::world_to_screen(rc, at, window, px)) return;
  // The camera looks along its negative Z axis, so this is the distance in front of it, not the
  // straight-line distance.
  const float depth = glm::dot(at - rc.position, rc.rotation * glm::vec3(0, 0, -1));
  if (depth <= rc.near_clip || depth > rc.far_clip) return;
  const float focal = static_cast<float>(window.y) * cam->viewport.h * 0.5f /
                      std::tan(glm::radians(std::clamp(cam->fov, 1.0f, 179.0f)) * 0.5f);
  // For a full viewport 1000 pixels high and a 90 degree view, focal is 500, so size 1 at depth 10
  // gives a radius of 50 pixels.
  const float r = std::clamp(size * focal / depth, 2.0f, 200.0f);
  gui::set_matrix({1.0f, 1.0f});
  gui::Style& st = gui::style();
  const gui::Style kept = st;
  st.box = color;
  st.corner_radius = r;
  gui::box({px.x - r, px.y - r, 2 * r, 2 * r});
  // The style is shared, so it is put back for whatever draws next.
  st = kept;
}

}  // namespace rf
