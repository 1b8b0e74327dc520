// The development overlay of the car selection (development builds): prints
// the selection when it starts and offers three jump buttons in the
// immediate-mode pass, unless the car selection says it is up.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class test_weapon_selection : public Component {
 public:
  void on_started() override;
  void on_gui() override;

  /// Shown by "select_weapon_selection".
  Handle<GameObject> weapon_sel_menu;
};

}  // namespace rf
