// The on/off picture of the music and effects buttons: shows the "on" sprite
// while the stored volume is on and the "off" sprite while it is 0.
// Answers: "sprite_swap" (music), "sprite_swap2" (effects).
// Prefs: "music_value", "sound_value".
#pragma once

#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/draw_list.h"
#include "race/menu_messages.h"

namespace rf {

namespace ui {
class Image;
}

/// A picture an image can show: a sprite by name (empty: a plain box) in a colour.
struct Sprite {
  std::string name;
  ui::Color color{1, 1, 1, 1};
};

class sprite_switch : public Component {
 public:
  void on_started() override;

  void sprite_swap();
  void sprite_swap2();
  RF_MESSAGES(on<&sprite_switch::sprite_swap>(msg::sprite_swap), on<&sprite_switch::sprite_swap2>(msg::sprite_swap2))

  bool is_music = false;
  std::optional<Sprite> image_1;  ///< on
  std::optional<Sprite> image_2;  ///< off
  Handle<ui::Image> image_com;

 private:
  void show(const std::optional<Sprite>& s);
};

}  // namespace rf
