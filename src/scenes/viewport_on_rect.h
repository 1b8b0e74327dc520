// A camera drawing into an interface rect (the minimap's frame).
#pragma once

#include "platform/core/engine.h"

namespace rf::scenes::race_ui {

/// Keeps a camera's viewport on its own rect (the minimap's frame): a
/// viewport is a share of the window, the frame is anchored in the canvas,
/// and the two part on any screen shape but the reference's.
class ViewportOnRect : public Component {
 public:
  Handle<GameObject> camera;
  float inset = 4.0f;  ///< reference px inside the rect (the frame's outline)
  void late_update() override;
};

}  // namespace rf::scenes::race_ui
