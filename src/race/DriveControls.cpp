/*
 * Rebuilds the vehicle package's touch state from the widgets every frame. A missing or hidden
 * widget reads as released or centred, so switching layouts leaves no input stuck.
 */
#include "race/DriveControls.h"

#include "platform/vehicle/vehicle_components.h"

namespace rf {

void DriveControls::update() {
  auto held = [](const Handle<ui::Button>& b) { return b && b->object().active_in_hierarchy() && b->held(); };
  vehicle::TouchControls& t = PlayerControls::touch(engine());
  t.left = held(left);
  t.right = held(right);
  t.gas = held(gas);
  t.brake = held(brake);
  t.handbrake = held(handbrake);
  t.nitro = held(nitro);
  t.wheel_angle = wheel && wheel->object().active_in_hierarchy() ? wheel->angle : 0.0f;
  t.joystick = stick && stick->object().active_in_hierarchy() ? stick->value : glm::vec2(0.0f);
}

// Update no longer runs once disabled, so a control held at that moment would otherwise stay
// pressed.
void DriveControls::on_disabled() { PlayerControls::touch(engine()) = {}; }

}  // namespace rf
