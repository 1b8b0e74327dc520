// The on-screen controls' layout switch, on the object tagged "Dvx_Canvas".
// Stores the index under "control_type", tells the HUD ("enable_Controls_Tick")
// and selects the layout when the index is 0..3.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class MobileControlsSwitch : public Component {
 public:
  void switch_layout(int index);
  /// One object per layout, shown for the active one.
  std::vector<Handle<GameObject>> layouts;
};

}  // namespace rf
