/*
 * Turns a sideways drag into a wheel angle, which update shows each frame and eases back to zero
 * after release.
 */
#include "race/TouchWheel.h"

#include <algorithm>

namespace rf {

void TouchWheel::on_pointer_down(const ui::PointerEventData& e) {
  Selectable::on_pointer_down(e);
  // Takes the current angle into account so a turned wheel doesn't jump when caught: at 60
  // degrees, a press at x = 300 stores 250, and (300 - 250) * 1.2 is 60 again.
  grab_x_ = e.position.x - angle / 1.2f;
  grabbed_ = true;
}

void TouchWheel::on_drag(const ui::PointerEventData& e) {
  angle = std::clamp((e.position.x - grab_x_) * 1.2f, -max_angle, max_angle);
}

void TouchWheel::on_pointer_up(const ui::PointerEventData& e) {
  Selectable::on_pointer_up(e);
  grabbed_ = false;
}

void TouchWheel::update() {
  if (!grabbed_) angle -= angle * std::min(1.0f, engine().time().unscaled_delta * 8.0f);  // springs back
  object().set_local_rotation(glm::angleAxis(glm::radians(-angle), glm::vec3(0, 0, 1)));
}

}  // namespace rf
