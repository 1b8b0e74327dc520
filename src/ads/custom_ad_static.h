// A rotating icon ad with built-in content only: every 2 seconds another of
// its games; a tap opens that game's store page.
#pragma once

#include <string>
#include <vector>

#include "ads/promo_picture.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace rf {

class custom_ad_static : public Component {
 public:
  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;

  Routine rotate();
  void open_link();
  void open_sponsored_link();

  Handle<GameObject> icon;  ///< carries the image widget
  Handle<ui::Text> game_name;
  std::vector<promo::Picture> game_images;
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;  ///< application identifiers
  std::string pkg_id;
};

}  // namespace rf
