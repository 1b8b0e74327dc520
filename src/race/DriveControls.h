// The on-screen driving controls of the four layouts (0 buttons, 1 tilt,
// 2 steering wheel, 3 joystick): the widgets a thumb holds, read each frame
// into the vehicle package's touch state. Multi-touch: gas can be held while
// steering.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/selectable.h"
#include "race/TouchStick.h"
#include "race/TouchWheel.h"

namespace rf {

class DriveControls : public Component {
 public:
  Handle<ui::Button> left, right, gas, brake, handbrake, nitro;
  Handle<TouchWheel> wheel;
  Handle<TouchStick> stick;
  void update() override;
  void on_disabled() override;
};

}  // namespace rf
