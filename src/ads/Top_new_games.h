// The top-new-games button: opens one of the fetched interstitial games at
// random, or the publisher's more-games page when that slot is empty.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class Top_new_games : public Component {
 public:
  void on_started() override;
  void open_top_new_game();

  Handle<GameObject> ads_obj;
};

}  // namespace rf
