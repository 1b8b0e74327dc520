// Control layout logic.
#include "platform/vehicle/control_layouts.h"

#include <algorithm>
#include <cmath>

namespace rf::vehicle {

namespace {

// Past the zone the rest of the travel is stretched back over 0 to 1, so the output starts at 0 at
// the edge instead of jumping. With a zone of 0.15, an input of -0.575 gives 0.425 / 0.85 = 0.5,
// returned as -0.5.
float dead_zone(float v, float zone) {
  const float a = std::abs(v);
  if (a <= zone) return 0.0f;
  return std::copysign(std::min(1.0f, (a - zone) / (1.0f - zone)), v);
}

// Sources compete by size rather than add up, and on a tie the first argument stays.
float stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

}  // namespace

bool ControlLayouts::select(int index) {
  if (index < 0 || index > 3) return false;
  layout_ = static_cast<ControlLayout>(index);
  return true;
}

void ControlLayouts::set_sensitivity(float sensitivity) { sensitivity_ = std::clamp(sensitivity, 0.1f, 1.0f); }

CarInput ControlLayouts::update(const TouchControls& touch, const KeyboardControls& keys, const GamepadControls& pad,
                                float dt) {
  CarInput out;
  // Held buttons (on screen in layout 0, arrow keys always) steer gradually,
  // the way a thumb would want.
  int digital = 0;
  if (layout_ == ControlLayout::buttons) digital += (touch.right ? 1 : 0) - (touch.left ? 1 : 0);
  digital += (keys.right ? 1 : 0) - (keys.left ? 1 : 0);
  // A touch button and a key held the same way add up to 2, which must not double the rate;
  // opposite ones cancel to 0 and let the steering centre.
  digital = std::clamp(digital, -1, 1);
  if (digital != 0) {
    const float toward = static_cast<float>(digital);
    // Turning the other way passes through the centre at the faster rate.
    const float rate = (button_steer_ * toward < 0.0f) ? s_.return_rate : button_steer_rate();
    // With the default settings and a dt of 0.02 a step adds 4 * 0.02 = 0.08, so full lock takes
    // 13 steps.
    button_steer_ = std::clamp(button_steer_ + toward * rate * dt, -1.0f, 1.0f);
  } else {
    const float step = s_.return_rate * dt;
    // Snapping to 0 within one step keeps the steering from overshooting and swinging around the
    // centre.
    button_steer_ = std::abs(button_steer_) <= step ? 0.0f : button_steer_ - std::copysign(step, button_steer_);
  }

  const float gain = 2.0f * sensitivity_;
  float analog = 0.0f;
  switch (layout_) {
    case ControlLayout::buttons:
      break;
    case ControlLayout::tilt:
      analog = std::clamp(touch.tilt * gain, -1.0f, 1.0f);
      break;
    case ControlLayout::wheel:
      // The floor of 1 degree avoids a division by zero. At sensitivity 1 the gain is 2, so 67.5
      // of 135 degrees is already full lock.
      analog = std::clamp(touch.wheel_angle / std::max(s_.wheel_max_angle, 1.0f) * gain, -1.0f, 1.0f);
      break;
    case ControlLayout::joystick:
      analog = dead_zone(std::clamp(touch.joystick.x, -1.0f, 1.0f), s_.joystick_dead_zone);
      break;
  }
  if (pad.connected) analog = stronger(analog, dead_zone(std::clamp(pad.steer, -1.0f, 1.0f), s_.gamepad_dead_zone));
  out.steer = std::clamp(stronger(button_steer_, analog), -1.0f, 1.0f);

  float gas = (touch.gas || keys.up) ? 1.0f : 0.0f;
  float brake = (touch.brake || keys.down) ? 1.0f : 0.0f;
  if (layout_ == ControlLayout::joystick) {
    const float y = dead_zone(std::clamp(touch.joystick.y, -1.0f, 1.0f), s_.joystick_dead_zone);
    // Pushing up leaves -y negative, so the stick works one pedal at a time.
    gas = std::max(gas, y);
    brake = std::max(brake, -y);
  }
  if (pad.connected) {
    gas = std::max(gas, std::clamp(pad.gas, 0.0f, 1.0f));
    brake = std::max(brake, std::clamp(pad.brake, 0.0f, 1.0f));
  }
  out.gas = gas;
  out.brake = brake;
  out.handbrake = (touch.handbrake || keys.handbrake || (pad.connected && pad.handbrake)) ? 1.0f : 0.0f;
  out.nitro = (touch.nitro || keys.nitro || (pad.connected && pad.nitro)) ? 1.0f : 0.0f;
  return out;
}

}  // namespace rf::vehicle
