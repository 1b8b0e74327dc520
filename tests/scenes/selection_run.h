// The menu and race scenes as the game runs them, for the selection tests:
// a menu opened with chosen preferences, lookups of the shown object of a
// name (panels repeat names per car and per level), and the car panel's
// state at a glance.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "menus/characer_selection_env.h"
#include "menus/weapon_selection.h"
#include "persistence/economy.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "race/game_starter.h"
#include "support/menu_run.h"

namespace rf::test {

class SelectionRun : public MenuRun {
 protected:
  ~SelectionRun() override { weapon_selection::is_weapon_selection = false; }

  /// The shipped prices, as the run's shops read them (known before the menu opens).
  const Economy shop = load_economy(economy_file());

  /// The menu, with a language already chosen and `prefs` written first.
  void open_menu(const std::function<void()>& prefs = {}, bool development = false) {
    launch(development, "");
    keys::set(store(), keys::language_selected, 1);
    if (prefs) prefs();
    ASSERT_TRUE(run->start("main_menu"));
    frames(2);
  }
  /// The car selection panel, opened from the main panel.
  void open_cars(const std::function<void()>& prefs = {}) {
    open_menu(prefs);
    ASSERT_TRUE(click("Play"));
    ASSERT_TRUE(visible("character_Selection"));
  }
  /// The shown object of a name (null when none is shown).
  GameObject* shown_object(std::string_view name) {
    for (GameObject* o : engine().all_objects())
      if (o->name() == name && !o->destroyed() && o->active_in_hierarchy()) return o;
    return nullptr;
  }
  bool visible(std::string_view name) { return shown_object(name) != nullptr; }
  /// The shown object under `parent` by a path of names.
  GameObject* under(std::string_view parent, std::string_view path) {
    GameObject* p = shown_object(parent);
    GameObject* c = p ? p->find_child(path) : nullptr;
    return c && c->active_in_hierarchy() ? c : nullptr;
  }
  /// The car whose info panel shows (0 when none).
  int car_on_panel() {
    int shown = 0;
    for (int n = 1; n <= 4; ++n)
      if (visible("CarInfo" + std::to_string(n))) shown = shown ? -1 : n;
    return shown;
  }
  /// The car on the showroom stand (0 when none).
  int car_on_stand() {
    auto* env = engine().find_object_of_type<characer_selection_env>();
    return env ? env->shown() : 0;
  }
  weapon_selection& cars() { return *engine().find_object_of_type<weapon_selection>(); }
  std::string text_of(std::string_view name) {
    GameObject* o = shown_object(name);
    ui::Text* t = o ? o->get_in_children<ui::Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
  /// Live objects of a name, shown or not.
  int count_alive(std::string_view name) {
    int n = 0;
    for (GameObject* o : engine().all_objects()) n += o->name() == name && !o->destroyed();
    return n;
  }
  /// Runs frames until `done` holds or `seconds` of real time passed.
  bool run_until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) frames(1);
    return done();
  }
};

}  // namespace rf::test
