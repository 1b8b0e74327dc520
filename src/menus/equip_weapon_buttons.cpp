/*
 * Shows one of two buttons, depending on whether this panel's car is the stored selection.
 * Equipping only sends a message; refresh() reads the preference again and so has to follow it.
 */
#include "menus/equip_weapon_buttons.h"

#include "audio/sound_messages.h"
#include "menus/guns.h"
#include "menus/weapon_selection.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"

namespace rf {

void equip_weapon_buttons::on_enabled() { refresh(); }
void equip_weapon_buttons::on_started() { refresh(); }

void equip_weapon_buttons::refresh() {
  weapon_no = keys::get(player_prefs(), keys::weapon_sel_1);
  // A guns component on the same object supplies the number; without one the preset my_weapon_no
  // stays in use.
  if (auto* g = object().get<guns>()) my_weapon_no = g->this_weapon_no;
  const bool equipped = weapon_no == my_weapon_no;
  if (GameObject* o = equiped_btn_obj.get()) o->set_active(equipped);
  if (GameObject* o = equip_btn_obj.get()) o->set_active(!equipped);
}

void equip_weapon_buttons::btn_equip() {
  if (auto* ws = engine().find_object_of_type<weapon_selection>())
    engine().send(&ws->object(), msg::set_game_data_values);
  else
    log::problem("equip_weapon_buttons: no car selection panel to store the car with");
  refresh();
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

}  // namespace rf
