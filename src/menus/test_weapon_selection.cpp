/*
 * Logs the current car choice with its figures at start, then offers buttons for opening the
 * selection panel and loading two scenes.
 */
#include "menus/test_weapon_selection.h"

#include <string>

#include "menus/weapon_selection.h"
#include "persistence/game_data.h"
#include "platform/core/log.h"
#include "platform/ui/gui.h"

namespace rf {
namespace {

void load(Engine& e, const std::string& scene) {
  if (!e.scenes().load(scene)) log::problem("test_weapon_selection: there is no scene \"" + scene + "\"");
}

}  // namespace

void test_weapon_selection::on_started() {
  game_data* gd = game_data::instance(engine());
  if (!gd) return;
  log::info("Weapon no = " + std::to_string(gd->get_ist_weapon_no()));
  log::info("clip size = " + std::to_string(gd->ist_clip_size));
  log::info("damage = " + std::to_string(gd->ist_damage));
  log::info("zoom = " + std::to_string(gd->zoom));
}

void test_weapon_selection::on_gui() {
  // This static flag is set and cleared by weapon_selection as its panel is enabled and disabled,
  // so no handle to the panel is needed here.
  if (weapon_selection::is_weapon_selection) return;
  // The button rectangles below are in 1280 by 720 units, so the reference must come first.
  gui::set_reference(1280, 720);
  if (gui::button({0, 0, 100, 100}, "select_weapon_selection"))
    if (GameObject* m = weapon_sel_menu.get()) m->set_active(true);
  if (gui::button({0, 150, 100, 100}, "load_prev scene")) load(engine(), "weapon_selection");
  if (gui::button({0, 250, 100, 100}, "next scene")) load(engine(), "test_weapon_selection");
}

}  // namespace rf
