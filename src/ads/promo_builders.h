// Builders the scenes call to place the ads object and the cross-promotion,
// rewarded-video, rate and share widgets. Each returns the component, its
// widgets made and bound, with the built-in content the project made.
#pragma once

#include <string>

#include "ads/account_tables.h"
#include "ads/reward_video_interface.h"
#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace rf {

class BannerHandlerScript;
class Custom_Interstitial;
class Get_Data_From_Server;
class Top_new_games;
class custom_ad_panel;
class custom_ad_static;
class custom_banner;
class custom_banner_timer;
class more_games;
class native_icon_ad;
class open_adv_games;
class rate_us_check;
class rate_us_panel;
class read_date;

namespace promo {

struct AdsObjectSetup {
  account_type family = account_type::local_account;  ///< host of the interstitial pictures
  screen_type screen = screen_type::landscape;
  int account = 0;                                      ///< row of the account table
  int more_games_account = 0;                           ///< row of the family's more-games table
};

/// The start-up scene's ads object, tagged "ads_obj" and kept across loads:
/// the fetcher, the second country lookup, the link registry, the share
/// component and the more-games fetcher; with it the game's own interstitial
/// and bottom banner on kept canvases. Returns the fetcher (the one already
/// there when the run has one).
Get_Data_From_Server* build_ads_object(Engine& e, const AdsObjectSetup& setup = {});
/// The start-up scene's release gate on an object named "date_checker".
read_date* build_date_checker(Engine& e);

/// The game's own interstitial on a kept full-screen canvas (sort order 900).
Custom_Interstitial* make_custom_interstitial(Engine& e);
/// The game's own bottom banner on a kept canvas (sort order 850).
custom_banner_timer* make_custom_banner(Engine& e);

/// A rotating icon ad (fetched content when there is some).
native_icon_ad* make_native_icon_ad(Engine& e, GameObject* parent, const ui::Layout& l);
/// A rotating icon ad of built-in games only.
custom_ad_static* make_static_icon_ad(Engine& e, GameObject* parent, const ui::Layout& l);
/// A set of banners, one shown at random per screen change (tags its object "custom_banner").
custom_banner* make_banner_set(Engine& e, GameObject* parent, const ui::Layout& l);
/// A set of ad panels changing every 5 seconds.
custom_ad_panel* make_ad_panel_set(Engine& e, GameObject* parent, const ui::Layout& l);
/// Panels in turn: the next one on each appearance.
more_games* make_more_games_panels(Engine& e, GameObject* parent, const ui::Layout& l);
/// A button that opens a top new game (or the publisher's page).
Top_new_games* make_top_new_games_button(Engine& e, GameObject* parent, const ui::Layout& l,
                                         const std::string& label = "NEW GAMES");
/// A button that opens one game's store page.
open_adv_games* make_store_button(Engine& e, GameObject* parent, const ui::Layout& l, const std::string& label,
                                  const std::string& pkg_id);
/// Shows the custom banner on `panel` (or hides it there) whenever the panel opens.
BannerHandlerScript* add_banner_switch(GameObject& panel, bool hide_on_this_panel);

/// What a watch-video button gives.
using RewardSetup = RewardVideoSetup;
/// Makes an existing button a watch-video button (its click plays the video).
reward_video_interface* attach_reward_video(ui::Button& button, const RewardSetup& setup);
/// The level end's double-coins button.
reward_video_interface* make_double_coins_button(Engine& e, GameObject* parent, const ui::Layout& l);
/// The revive offer's video option.
reward_video_interface* make_revive_video_button(Engine& e, GameObject* parent, const ui::Layout& l);
/// The menu's free-coins button with its gift panel (made under `panel_parent`, hidden).
reward_video_interface* make_free_coins_button(Engine& e, GameObject* parent, const ui::Layout& l,
                                               GameObject* panel_parent, int coins = 100);

/// The rate dialog, hidden: in the level its second button closes it; in the
/// main menu it is the leaving dialog and its second button quits.
rate_us_panel* make_rate_dialog(Engine& e, GameObject* parent, bool in_level);
/// A button that reads "RATE US" or "MORE GAMES" from the player's answer.
rate_us_check* make_rate_or_more_games_button(Engine& e, GameObject* parent, const ui::Layout& l);

}  // namespace promo
}  // namespace rf
