/*
 * Places a short-lived number in the world, then draws it as a screen label each GUI pass.
 * Start-up sets the position, the jitter and the removal timer; on_gui projects that place through
 * the main camera and derives size from depth and opacity from age.
 */
#include "race/HitText.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/render_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "race/effects_random.h"

namespace rf {

void HitText::on_started() {
  Random& rnd = effects_random();
  if (clips.size() >= 3)
    if (auto* a = object().get_in_children<Animator>(true)) a->play(clips[static_cast<std::size_t>(rnd.range(0, 2))]);
  GameObject& o = object();
  // Offset is applied in the spawn rotation, before the turn below; the default 500 units at 0.01
  // m lift the label 5 m.
  o.set_position(o.position() + o.rotation() * (Offset * unit));
  o.set_rotation(glm::quat(glm::radians(glm::vec3(0.0f, -90.0f, 0.0f))));
  const glm::vec3 jitter{rnd.range(-RandomizeIntensity.x, RandomizeIntensity.x),
                         rnd.range(-RandomizeIntensity.y, RandomizeIntensity.y),
                         rnd.range(-RandomizeIntensity.z, RandomizeIntensity.z)};
  o.set_position(o.position() + o.rotation() * (jitter * unit));
  start_routine("end_after_time", end_after_time());
}

Routine HitText::end_after_time() {
  co_await wait_game(DestroyTime);
  engine().destroy(&object());
}

void HitText::on_gui() {
  // Counted before the early returns, so the fade keeps time while the figure is out of view.
  age_ += engine().time().delta;
  Camera* cam = Camera::main(engine());
  if (!cam || text.empty()) return;
  const render::Camera rc = cam->view();
  // The rising child carries the animator; the figure stands where it is.
  const Animator* a = object().get_in_children<Animator>(true);
  const glm::vec3 at = a ? a->object().position() : object().position();
  const glm::ivec2 window = ui::screen_size();
  glm::vec2 px;
  const float depth = glm::dot(at - rc.position, rc.rotation * glm::vec3(0, 0, -1));
  if (depth <= rc.near_clip || !render::world_to_screen(rc, at, window, px)) return;
  // Nearer is bigger, within reason; the last third fades out.
  const float size = std::clamp(font_size * 10.0f / depth, 28.0f, 72.0f) * static_cast<float>(window.y) / 720.0f;
  const float left = DestroyTime - age_;
  // With 1.5 s of life the figure is opaque for the first second and at half strength at 1.25 s.
  const float alpha = std::clamp(left / (DestroyTime / 3.0f), 0.0f, 1.0f);
  gui::set_matrix({1.0f, 1.0f});
  gui::Style& st = gui::style();
  // The style is reached by reference, so a copy is kept and put back after drawing.
  const gui::Style kept = st;
  st.font_size = size;
  // The label draws from its top-left corner: centre the figure on its place.
  const float w = 0.62f * size * static_cast<float>(text.size());
  const gui::Rect r{px.x - w * 0.5f, px.y - size * 0.6f, w + size, size * 1.4f};
  st.text = {0.05f, 0.05f, 0.08f, 0.8f * alpha};
  gui::label({r.x + 2.0f, r.y + 2.0f, r.w, r.h}, text);
  st.text = {1.0f, 0.84f, 0.2f, alpha};
  gui::label(r, text);
  st = kept;
}

}  // namespace rf
