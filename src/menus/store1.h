// The second older item store (development builds): the fixed packs only.
// First-run fallbacks 0 coins, 1 air strike, 1 medic kit.
#pragma once

#include "menus/OldStoreScreen.h"

namespace rf {

class store1 : public OldStoreScreen {
 public:
  void on_created() override;

 protected:
  const char* title() const override { return "STORE 2"; }
};

}  // namespace rf
