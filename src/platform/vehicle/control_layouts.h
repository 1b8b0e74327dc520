// The driving control layouts as input logic: 0 touch buttons (left, right,
// gas, brake, handbrake, nitro), 1 tilt, 2 steering wheel, 3 joystick, plus
// keyboard and gamepad on the desktop at all times. Fed with abstract states
// by the input layer, it produces the CarInput for the player's car.
#pragma once

#include <glm/glm.hpp>

#include "platform/vehicle/car_params.h"

namespace rf::vehicle {

enum class ControlLayout : int { buttons = 0, tilt = 1, wheel = 2, joystick = 3 };

/// What the on-screen controls and the device report this frame.
struct TouchControls {
  bool left = false;          // steering buttons (layout 0)
  bool right = false;
  bool gas = false;           // pedal buttons (every layout)
  bool brake = false;
  bool handbrake = false;
  bool nitro = false;
  float tilt = 0.0f;          // device tilt, -1 full left .. 1 full right (layout 1)
  float wheel_angle = 0.0f;   // degrees the on-screen wheel is turned, right positive (layout 2)
  glm::vec2 joystick{0.0f};   // x steer, y up = gas, down = brake; each -1..1 (layout 3)
};

struct KeyboardControls {
  bool up = false;     // gas
  bool down = false;   // brake / reverse
  bool left = false;
  bool right = false;
  bool handbrake = false;
  bool nitro = false;
};

struct GamepadControls {
  bool connected = false;
  float steer = 0.0f;  // left stick x, -1..1
  float gas = 0.0f;    // right trigger, 0..1
  float brake = 0.0f;  // left trigger, 0..1
  bool handbrake = false;
  bool nitro = false;
};

struct ControlLayoutSettings {
  float wheel_max_angle = 135.0f;  // degrees of the on-screen wheel for full lock
  float steer_rate = 4.0f;         // full locks per second a held button steers
  float return_rate = 6.0f;        // full locks per second the steering centres
  float joystick_dead_zone = 0.12f;
  float gamepad_dead_zone = 0.15f;
};

class ControlLayouts {
 public:
  explicit ControlLayouts(ControlLayoutSettings settings = {}) : s_(settings) {}

  /// Selects layout 0..3; any other index changes nothing and returns false.
  bool select(int index);
  ControlLayout layout() const { return layout_; }
  int layout_index() const { return static_cast<int>(layout_); }

  /// Steering sensitivity 0.1..1 (clamped); it scales tilt and wheel
  /// steering, 0.5 being one to one, and how fast held buttons and keys
  /// steer in (0.5: `steer_rate`). The car's own lock shrinks with speed for
  /// every layout alike.
  void set_sensitivity(float sensitivity);
  float sensitivity() const { return sensitivity_; }
  const ControlLayoutSettings& settings() const { return s_; }
  /// Full locks per second a held button or key steers in at this sensitivity.
  float button_steer_rate() const { return s_.steer_rate * 2.0f * sensitivity_; }

  /// One frame: the layout's own controls, keyboard and gamepad together.
  CarInput update(const TouchControls& touch, const KeyboardControls& keys, const GamepadControls& pad, float dt);
  /// Centres the button steering (after a respawn).
  void reset() { button_steer_ = 0.0f; }

 private:
  ControlLayoutSettings s_;
  ControlLayout layout_ = ControlLayout::buttons;
  float sensitivity_ = 0.5f;
  float button_steer_ = 0.0f;
};

}  // namespace rf::vehicle
