// The first older item store (development builds): the fixed packs and an
// armour for 325 coins. Prefs: "armour_selected", "armour_equipped" and the
// counters; first-run fallbacks 0 coins, 4 air strikes, 2 medic kits.
#pragma once

#include "menus/OldStoreScreen.h"

namespace rf {

class store : public OldStoreScreen {
 public:
  void on_created() override;
  void on_started() override;

  /// Buys the armour `no` for 325 coins.
  void buy_armour(int no);

  int armour_selected = 0;
  static constexpr int kArmourPrice = 325;

 protected:
  const char* title() const override { return "STORE"; }
  void extra_rows(float y) override;
};

}  // namespace rf
