// A row of race buttons that closes up when one of them hides.
#pragma once

#include "platform/core/engine.h"

namespace rf::scenes::race_ui {

/// Lays its shown children side by side across its own width with equal
/// widths and `gap` between them: a hidden button leaves no hole.
class ButtonRow : public Component {
 public:
  float gap = 20.0f;
  void late_update() override;
  /// Places the shown children now (the row also does so every frame).
  void reflow();
};

}  // namespace rf::scenes::race_ui
