// A rotating icon ad: one of five games (built-in, replaced by fetched icons
// and names of other games each time it is enabled), changing every 3
// seconds. Offline it hides its own object.
#pragma once

#include <string>
#include <vector>

#include "ads/promo_picture.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace rf {

class Get_Data_From_Server;

class native_icon_ad : public Component {
 public:
  void on_enabled() override;
  void on_started() override;
  void on_disabled() override;
  void on_destroyed() override;

  Routine rotate();
  void open_link();
  void open_sponsored_link();

  Handle<ui::RawImage> icon;
  Handle<ui::Text> game_name;
  std::vector<promo::Picture> game_images;
  std::vector<std::string> game_names;
  std::vector<std::string> games_links;
  Handle<Get_Data_From_Server> server_script;
  int rand = 1;
};

}  // namespace rf
