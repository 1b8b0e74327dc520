#include "menus/sprite_switch.h"

#include "persistence/prefs_keys.h"
#include "platform/ui/graphic.h"

namespace rf {

void sprite_switch::on_started() {
  // Only the two toggle values pick a picture; a slider value leaves the scene's one.
  const float v = keys::get(player_prefs(), is_music ? keys::music_value : keys::sound_value);
  if (v == 0.0f)
    show(image_2);
  else if (v == 1.0f)
    show(image_1);
}

void sprite_switch::sprite_swap() { show(keys::get(player_prefs(), keys::music_value) != 0.0f ? image_1 : image_2); }

void sprite_switch::sprite_swap2() { show(keys::get(player_prefs(), keys::sound_value) != 0.0f ? image_1 : image_2); }

void sprite_switch::show(const std::optional<Sprite>& s) {
  ui::Image* img = image_com.get();
  if (!s || !img) return;
  img->sprite = s->name;
  img->color = s->color;
}

}  // namespace rf
