#include "menus/level_selection_controller.h"

#include <algorithm>

#include "audio/sound_messages.h"
#include "persistence/prefs_keys.h"

namespace rf {

void level_selection_controller::show_page(int page) {
  for (std::size_t i = 0; i < level_panel.size(); ++i)
    if (GameObject* p = level_panel[i].get()) p->set_active(static_cast<int>(i) == page);
}

void level_selection_controller::on_enabled() {
  level_no = keys::get(player_prefs(), keys::levels_unlocked);
  // Past the group's 30 levels no page is the newest one: the pager opens
  // empty and the arrows go on from the page last shown.
  show_page(-1);
  if (level_no <= 30) {
    count = level_no;
    show_page(count);
  }
}

void level_selection_controller::next_btn_pressed() {
  count = count + 1 > 30 ? 1 : count + 1;
  show_page(count);
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

void level_selection_controller::prev_btn_pressed() {
  count = count - 1 < 1 ? 30 : count - 1;
  show_page(count);
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

}  // namespace rf
