/*
 * Stores the chosen layout and tells the HUD before the range check, so an index of 7 is still
 * saved and announced, but the selected layout and the shown objects stay as they were.
 */
#include "race/MobileControlsSwitch.h"

#include "persistence/prefs_keys.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/hud_messages.h"

namespace rf {

void MobileControlsSwitch::switch_layout(int index) {
  keys::set(player_prefs(), keys::control_type, index);
  if (GameObject* hud = engine().find_with_tag(tags::ingamegui)) engine().send(hud, msg::enable_Controls_Tick);
  if (index < 0 || index > 3) return;
  PlayerControls::layouts(engine()).select(index);
  for (std::size_t i = 0; i < layouts.size(); ++i)
    if (GameObject* o = layouts[i].get()) o->set_active(static_cast<int>(i) == index);
}

}  // namespace rf
