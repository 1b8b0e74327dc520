// A watch-video button: the level's double-coins button, the revive offer's
// video option, or a free-coins button in the menus. A video watched to the
// end doubles the level's coins, gives the extra life, or gives a coin gift
// shown on a panel, by the first flag that is set in that order.
// Prefs: "total_coins" (the coin gift).
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace rf {

class HudLink;

/// What a watch-video button gives (its flags and amounts).
struct RewardVideoSetup {
  bool is_double_coins = false;
  bool revive_functionality = false;
  bool is_any_panel_to_enable = false;
  bool random_coins_or_not = false;
  int how_much_coins_to_give = 10;
  int random_range_start = 0;
  int random_range_end = 10;
};

class reward_video_interface : public Component {
 public:
  reward_video_interface() = default;
  /// Made with its flags, so its first availability check already knows them.
  explicit reward_video_interface(const RewardVideoSetup& s)
      : is_double_coins(s.is_double_coins),
        is_any_panel_to_enable(s.is_any_panel_to_enable),
        revive_functionality(s.revive_functionality),
        random_coins_or_not(s.random_coins_or_not),
        how_much_coins_to_give(s.how_much_coins_to_give),
        random_range_start(s.random_range_start),
        random_range_end(s.random_range_end) {}

  void on_enabled() override;
  void on_started() override;

  /// The button: plays a rewarded video.
  void watch_video_pressed();
  /// The ad package's completion notification.
  void CompleteMethod(bool completed, const std::string& advertiser);
  /// The gift panel's close button.
  void panel_close_button();

  bool is_double_coins = false;
  bool is_any_panel_to_enable = false;
  bool revive_functionality = false;
  bool random_coins_or_not = false;
  int how_much_coins_to_give = 10;
  int random_range_start = 0;
  int random_range_end = 10;  ///< not included
  Handle<GameObject> panel_to_enable_for_reward;
  Handle<ui::Text> coins_text;
  Handle<HudLink> ingameGUI_script;  ///< the HUD (InGameGUI)

  /// The coins of the last gift (for tests and the report).
  int last_gift = 0;

 private:
  void check_video();
  HudLink* level_interface();
};

}  // namespace rf
