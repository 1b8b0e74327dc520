// The race camera's blur behind a panel.
#pragma once

#include "platform/core/engine.h"

namespace rf::scenes::race_ui {

/// While its object shows, the race camera's picture is blurred (its
/// depth-of-field effect focused a hand's width in front of the lens).
class BlurWhileShown : public Component {
 public:
  void on_enabled() override;
  void on_disabled() override;
};

}  // namespace rf::scenes::race_ui
