/*
 * Shows a paged level list one panel at a time, opening on the page that holds the newest unlocked
 * level. set_up() turns that level into a page through page_for(), the two buttons move count
 * round between 1 and last_page(), and show_page() displays the result.
 */
#include "menus/level_next_controller.h"

#include <algorithm>

#include "audio/sound_messages.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/animator.h"

namespace rf {

int level_next_controller::page_for(int levels_unlocked, int per_page, int pages) {
  if (pages < 1) return 0;
  // The loop below rounds this up to a page: 12 levels at 10 per page give 1.2, which selects page
  // 2, while exactly 10 stays on page 1. A per_page of 0 also ends on page 1.
  const float panel = per_page > 0 ? static_cast<float>(levels_unlocked) / static_cast<float>(per_page) : 0.0f;
  int count = 1;
  for (int i = 1; i <= pages; ++i) {
    if (panel <= 1.0f)
      count = 1;
    else if (static_cast<float>(i) < panel && panel <= static_cast<float>(i + 1))
      count = i + 1;
  }
  // Unlocked levels beyond the last page: the last page holds the furthest ones shown.
  if (panel > static_cast<float>(pages)) count = pages;
  return std::clamp(count, 1, pages);
}

void level_next_controller::on_enabled() { set_up(); }
void level_next_controller::on_started() { set_up(); }

void level_next_controller::set_up() {
  for (auto& p : panels)
    if (GameObject* o = p.get()) o->set_active(false);
  level_no = keys::get(player_prefs(), keys::levels_unlocked);
  panel_no = how_many_level_in_one_panel > 0 ? static_cast<float>(level_no) / static_cast<float>(how_many_level_in_one_panel)
                                             : 0.0f;
  count = page_for(level_no, how_many_level_in_one_panel, last_page());
  // Without a trigger the opening page appears with neither the "next" nor the "pre" animation.
  show_page(count, nullptr);
}

void level_next_controller::show_page(int page, const char* trigger) {
  // Pages count from 1, so the panel in slot 0 is hidden whenever a real page is shown.
  for (std::size_t i = 0; i < panels.size(); ++i)
    if (GameObject* o = panels[i].get()) o->set_active(static_cast<int>(i) == page);
  if (page < 1 || page > last_page()) return;
  GameObject* shown = panels[static_cast<std::size_t>(page)].get();
  if (trigger && shown)
    if (auto* a = shown->get<Animator>()) a->set_trigger(trigger);
}

void level_next_controller::next_btn_click() {
  if (last_page() < 1) return;
  count = count + 1 > last_page() ? 1 : count + 1;
  show_page(count, "next");
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

void level_next_controller::pre_btn_click() {
  if (last_page() < 1) return;
  count = count - 1 < 1 ? last_page() : count - 1;
  show_page(count, "pre");
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

}  // namespace rf
