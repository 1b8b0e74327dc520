// A car's info panel on the car selection screen: shows the car in its
// locked form (price and buy button) or its owned form (equip and upgrade).
// Prefs: "weapons_unlocked_<n>" (written 0 when missing, 1 for car 1).
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

class guns : public Component {
 public:
  void on_created() override;
  void on_enabled() override;

  /// Shows the locked or owned form from the stored flag.
  void refresh();
  bool owned() const;

  int this_weapon_no = 1;
  Handle<GameObject> locked_obj;
  Handle<GameObject> unlocked_obj;
  int max_upgrade_limit = 5;  ///< not read
  std::string weapon_string;
};

}  // namespace rf
