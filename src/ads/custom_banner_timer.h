// The game's own bottom banner: shows one of five games (built-in, replaced
// by fetched icons and names of other games) and changes every 3 seconds
// until silenced. It answers the ad package's show- and hide-custom-banner
// notices while enabled, and tags its object "custom_banner_timer".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ads/promo_picture.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace rf {

class Get_Data_From_Server;

class custom_banner_timer : public Component {
 public:
  void on_created() override;
  void on_enabled() override;
  void on_started() override;
  void on_disabled() override;

  /// Starts showing the banner (nothing offline).
  void on_btn_banner();
  /// Stops the rotation and hides the banner.
  void close_btn_banner();
  /// Hides the banner.
  void disable_all();
  /// The banner was tapped: opens the shown game's link.
  void open_link();
  Routine rotate();

  Handle<GameObject> banner_obj;  ///< a child of this object, shown and hidden
  Handle<ui::RawImage> icon;
  Handle<ui::Text> game_name;
  std::vector<promo::Picture> game_images;  ///< slots 1..5 shown
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;
  int rand = 1;
  Handle<Get_Data_From_Server> server_script;

 private:
  void follow_ads_setting();
  std::uint64_t hide_sub_ = 0, show_sub_ = 0;
};

}  // namespace rf
