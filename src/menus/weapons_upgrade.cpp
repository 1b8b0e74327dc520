/*
 * Shows the upgrade sub-panel whose index weapon_selection left in the shared run field, and hides
 * the panels again on the way back.
 */
#include "menus/weapons_upgrade.h"

#include "race/ads_messages.h"
#include "audio/sound_messages.h"
#include "persistence/run_fields.h"

namespace rf {

void weapons_upgrade::on_enabled() {
  const int num = GameManagerRunFields::weapon_upgrade_no;
  // A number without an entry hides them all.
  for (std::size_t i = 0; i < guns.size(); ++i)
    if (GameObject* g = guns[i].get()) g->set_active(static_cast<int>(i) == num);
  current_weapon = num;
}

void weapons_upgrade::back_pressed() {
  if (GameObject* banner = engine().find_with_tag(tags::custom_banner)) engine().send(banner, msg::screen_change);
  // Entry 0 is left as it is; on_enabled sets it again next time.
  for (std::size_t i = 1; i < guns.size(); ++i)
    if (GameObject* g = guns[i].get()) g->set_active(false);
  object().set_active(false);
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

}  // namespace rf
