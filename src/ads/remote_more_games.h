// Fetches the store link the more-games buttons open (on Android only): one
// of the three more-games pages of its account, drawn at random; the reply
// becomes links::more_games_link1. After a failed fetch it fetches again at
// every later scene load.
#pragma once

#include <string>

#include "ads/scene_load_watch.h"
#include "platform/core/engine.h"

namespace rf {

class remote_more_games : public Component {
 public:
  void on_created() override;
  void on_enabled() override;
  void on_started() override;
  void update() override;

  void fetch_new_url();
  Routine WaitForRequest();

  int account_name_is = 0;  ///< row of the local family's more-games table, 0..14
  std::string serverUrl;
  std::string account_string;
  bool can_fetch_url = false;
  bool once_in_life = true;

 private:
  promo::SceneLoadWatch watch_;
};

}  // namespace rf
