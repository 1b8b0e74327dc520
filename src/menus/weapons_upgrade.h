// The upgrade panel: the sub-panel of the car chosen on the car selection
// (GameManager::weapon_upgrade_no) with its upgrade rows.
// Sends: "screen_change" to "custom_banner", "Click" to the main camera.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class weapons_upgrade : public Component {
 public:
  void on_enabled() override;

  void back_pressed();

  /// One sub-panel per car, by car number.
  std::vector<Handle<GameObject>> guns;
  int current_weapon = 0;
  Handle<GameObject> weapons_selection_panel;  ///< not driven
  static inline bool is_weapon_selection = false;  ///< not read
};

}  // namespace rf
