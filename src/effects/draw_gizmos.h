// A development overlay: in development builds (--dev) F3 shows or hides a
// disc of `color` and radius `size` (world units) over each marked object,
// drawn in the interface pass through the main camera. Release builds draw
// nothing.
#pragma once

#include "platform/core/engine.h"
#include "platform/ui/draw_list.h"

namespace rf {

class draw_gizmos : public Component {
 public:
  void on_gui() override;

  ui::Color color{1, 1, 1, 1};
  float size = 1.0f;  ///< radius, world units

  /// Whether the overlay shows (F3 toggles it once per frame).
  static inline bool overlay_shown = false;
};

}  // namespace rf
