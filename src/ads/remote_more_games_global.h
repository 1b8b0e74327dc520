// The global family's more-games fetcher (on Android only): builds its page
// address from its account and fetches it when it starts and after every
// scene load; the reply becomes links::more_games_link1.
#pragma once

#include <string>

#include "ads/scene_load_watch.h"
#include "platform/core/engine.h"

namespace rf {

class remote_more_games_global : public Component {
 public:
  void on_enabled() override;
  void on_started() override;
  void update() override;

  void fetch_new_url();
  Routine WaitForRequest();

  int account_name_is = 0;  ///< row of the global family's more-games table, 0..23
  std::string serverUrl;
  std::string account_string;

 private:
  void build_account_string();
  promo::SceneLoadWatch watch_;
};

}  // namespace rf
