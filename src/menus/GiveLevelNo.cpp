#include "menus/GiveLevelNo.h"

#include <string>

#include "menus/level_selection_locking.h"
#include "platform/ui/text.h"

namespace rf {

void GiveLevelNo::on_enabled() {
  GameObject* holder = LockUnLock.get();
  auto* lock = holder ? holder->get<level_selection_locking>() : nullptr;
  if (!lock) return;
  // Every enable numbers from 1: carrying the count over from the locked
  // labels of the last enable would number the buttons 31, 32, ...
  count = 1;
  for (std::size_t i = 1; i < lock->unlocked_levels.size(); ++i)
    if (GameObject* o = lock->unlocked_levels[i].get())
      for (ui::Text* t : o->get_all_in_children<ui::Text>(true))
        if (t->text != "LOCKED") t->set_text(std::to_string(count++));
  count = 1;
  for (std::size_t i = 1; i < lock->locked_levels.size(); ++i)
    if (GameObject* o = lock->locked_levels[i].get())
      for (ui::Text* t : o->get_all_in_children<ui::Text>(true))
        if (t->text == "LOCKED") t->set_text(std::to_string(count++));
}

}  // namespace rf
