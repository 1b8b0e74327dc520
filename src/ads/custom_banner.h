// A set of the game's own banners in a panel: one shown at random on each
// screen change, all hidden once enabled. Tags its object "custom_banner".
// Answers: "screen_change".
#pragma once

#include <string>
#include <vector>

#include "race/ads_messages.h"
#include "platform/core/engine.h"

namespace rf {

class custom_banner : public Component {
 public:
  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;

  void screen_change();
  void on_btn_banner();
  void close_btn_banner();
  void more_game_pressed_1();
  void open_link(const std::string& pkg_id);

  RF_MESSAGES(on<&custom_banner::screen_change>(msg::screen_change))

  std::vector<Handle<GameObject>> banners;
  Handle<GameObject> ads_Object;
};

}  // namespace rf
