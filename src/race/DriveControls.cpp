/*
 * Turns thumb presses and drags into driving input. The wheel and stick keep their own angle and
 * value from pointer events, and DriveControls copies these and the held buttons into the shared
 * PlayerControls::touch every frame. Hidden or absent widgets read as neutral, so a layout that is
 * switched off cannot keep steering.
 */
#include "race/DriveControls.h"

#include "platform/ui/canvas.h"
#include "platform/vehicle/vehicle_components.h"

namespace rf {

void TouchWheel::on_pointer_down(const ui::PointerEventData& e) {
  Selectable::on_pointer_down(e);
  // Shifts the grab origin by the current angle so the wheel does not jump when caught while
  // turned. At 60 degrees and a press at x 500 the origin is 450; dragging to 510 gives 72
  // degrees.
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
  // Unscaled time keeps the return independent of the game's time scale. The factor is capped at 1
  // so a long frame lands on zero instead of swinging past it.
  if (!grabbed_) angle -= angle * std::min(1.0f, engine().time().unscaled_delta * 8.0f);  // springs back
  object().set_local_rotation(glm::angleAxis(glm::radians(-angle), glm::vec3(0, 0, 1)));
}

void TouchStick::on_pointer_down(const ui::PointerEventData& e) {
  Selectable::on_pointer_down(e);
  // The stick's centre is where the thumb lands, not the middle of the widget.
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

// Limits the push to the radius, then scales it to -1..1. With radius 90, a drag of 120 to the
// right is cut to 90 and gives (1, 0); 45 upwards gives (0, 0.5).
void TouchStick::move(glm::vec2 p) {
  glm::vec2 d = p - centre_;
  if (glm::length(d) > radius) d = glm::normalize(d) * radius;
  value = glm::vec2(d.x / radius, -d.y / radius);  // canvas y points down
  if (GameObject* k = knob.get()) k->set_local_position(glm::vec3(d.x, d.y, 0.0f));
}

void DriveControls::update() {
  auto held = [](const Handle<ui::Button>& b) { return b && b->object().active_in_hierarchy() && b->held(); };
  vehicle::TouchControls& t = PlayerControls::touch;
  t.left = held(left);
  t.right = held(right);
  t.gas = held(gas);
  t.brake = held(brake);
  t.handbrake = held(handbrake);
  t.nitro = held(nitro);
  t.wheel_angle = wheel && wheel->object().active_in_hierarchy() ? wheel->angle : 0.0f;
  t.joystick = stick && stick->object().active_in_hierarchy() ? stick->value : glm::vec2(0.0f);
}

// The touch state is static and outlives this component, so a button held at this moment would
// otherwise stay pressed.
void DriveControls::on_disabled() { PlayerControls::touch = {}; }

}  // namespace rf
