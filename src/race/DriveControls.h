// The on-screen driving controls of the four layouts (0 buttons, 1 tilt,
// 2 steering wheel, 3 joystick): the widgets a thumb holds, read each frame
// into the vehicle package's touch state. Multi-touch: gas can be held while
// steering.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/selectable.h"

namespace rf {

/// A steering wheel turned by dragging sideways.
class TouchWheel : public ui::Selectable {
 public:
  float max_angle = 135.0f;  ///< degrees for full lock
  float angle = 0.0f;        ///< degrees, right positive
  bool takes_drag() const override { return true; }
  void on_pointer_down(const ui::PointerEventData& e) override;
  void on_drag(const ui::PointerEventData& e) override;
  void on_pointer_up(const ui::PointerEventData& e) override;
  void update() override;

 private:
  float grab_x_ = 0.0f;
  bool grabbed_ = false;
};

/// A joystick pushed by dragging from its centre.
class TouchStick : public ui::Selectable {
 public:
  float radius = 90.0f;  ///< canvas units for a full push
  glm::vec2 value{0.0f};
  Handle<GameObject> knob;
  bool takes_drag() const override { return true; }
  void on_pointer_down(const ui::PointerEventData& e) override;
  void on_drag(const ui::PointerEventData& e) override;
  void on_pointer_up(const ui::PointerEventData& e) override;

 private:
  void move(glm::vec2 p);
  glm::vec2 centre_{0.0f};
};

class DriveControls : public Component {
 public:
  Handle<ui::Button> left, right, gas, brake, handbrake, nitro;
  Handle<TouchWheel> wheel;
  Handle<TouchStick> stick;
  void update() override;
  void on_disabled() override;
};

}  // namespace rf
