/*
 * Turns a drag into a stick value measured from wherever the press landed, and returns value and
 * knob to zero on release.
 */
#include "race/TouchStick.h"

#include "platform/ui/canvas.h"

namespace rf {

void TouchStick::on_pointer_down(const ui::PointerEventData& e) {
  Selectable::on_pointer_down(e);
  centre_ = e.press_position;
  if (auto* c = ui::canvas_of(object())) (void)c;
  move(e.position);
}

void TouchStick::on_drag(const ui::PointerEventData& e) { move(e.position); }

void TouchStick::on_pointer_up(const ui::PointerEventData& e) {
  Selectable::on_pointer_up(e);
  value = glm::vec2(0.0f);
  if (GameObject* k = knob.get()) k->set_local_position(glm::vec3(0.0f));
}

void TouchStick::move(glm::vec2 p) {
  glm::vec2 d = p - centre_;
  // Limited before the division so value never exceeds length 1: with radius 90, a drag 180 to the
  // right gives (1, 0).
  if (glm::length(d) > radius) d = glm::normalize(d) * radius;
  value = glm::vec2(d.x / radius, -d.y / radius);  // canvas y points down
  if (GameObject* k = knob.get()) k->set_local_position(glm::vec3(d.x, d.y, 0.0f));
}

}  // namespace rf
