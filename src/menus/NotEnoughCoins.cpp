#include "menus/NotEnoughCoins.h"

#include "menus/weapon_selection.h"

namespace rf {

void NotEnoughCoins::ok_pressed() {
  object().set_active(false);
  if (GameObject* p = prev_panel.get()) p->set_active(true);
  prev_panel = nullptr;
  // The prompt took the car off the stand; the selection screen under it puts it back.
  if (auto* ws = engine().find_object_of_type<weapon_selection>()) ws->on_character();
}

}  // namespace rf
