// A run of the game as the runner makes it (engine, event system, null
// renderer, physics, interface drawing, null audio, the scenes), headless,
// on a data folder of its own. `launch` starts a run; calling it again is
// the next launch of the program: a new engine on the same preference file
// and consent file, with the run-wide values back at their start.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ads/read_date.h"
#include "menus/Langauge_Changer_UI_Text.h"
#include "menus/main_menu_1.h"
#include "menus/preloadingscene.h"
#include "persistence/GameManager1.h"
#include "persistence/game_data.h"
#include "persistence/run_fields.h"
#include "platform/ads/consent.h"
#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "race/GameManager.h"
#include "runner/game_run.h"

namespace rf::test {

class MenuRun : public ::testing::Test {
 protected:
  MenuRun();
  ~MenuRun() override;

  /// Starts a new run at `scene` (the start-up scene by default; "" builds no scene).
  void launch(bool development = false, const std::string& scene = "startup");
  /// Ends the run and empties the data folder, as on a new installation.
  void fresh_data_dir();
  /// Ends the current run, if any (its objects get their destroyed callbacks).
  void end_run();

  Engine& engine() { return run->engine(); }
  /// The preference store of the data folder: the run's while one runs, else
  /// the file opened as the program would (closed again by the next launch).
  prefs::Store& store();
  void frames(int n) { run->frames(n); }
  void seconds(double s) { run->seconds(s); }
  /// Clicks a visible button by label or name as a player would, then runs a frame.
  bool click(std::string_view key);
  /// A live object by name (active or not); null when none.
  GameObject* object(std::string_view name);
  /// The object is active in the hierarchy.
  bool shown(std::string_view name);
  /// Runs frames until the active scene is `scene` (at most `max_seconds` of real time).
  bool run_until_scene(const std::string& scene, double max_seconds = 30.0);
  /// The texts of every active label that carries a translation.
  std::vector<std::string> translated_labels();

  std::filesystem::path data_dir;
  std::shared_ptr<prefs::Store> store_;
  std::unique_ptr<GameRun> run;
};

// ---------------------------------------------------------------------------

namespace detail {

inline void reset_run_wide_values() {
  reset_run_fields();
  read_date::dev_release = false;
  read_date::clock = nullptr;
  main_menu_1::mission_no = 0;
}

}  // namespace detail

inline MenuRun::MenuRun() {
  log::set_quiet(true);
  std::random_device rd;
  data_dir = std::filesystem::temp_directory_path() / ("rf_menus_" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(data_dir);
}

inline MenuRun::~MenuRun() {
  end_run();
  detail::reset_run_wide_values();
  std::error_code ec;
  std::filesystem::remove_all(data_dir, ec);
  log::set_development(false);
  log::set_quiet(false);
}

inline void MenuRun::end_run() {
  run.reset();
  store_.reset();  // closes the store file like the end of the program
}

inline prefs::Store& MenuRun::store() {
  if (!store_) store_ = prefs::SqliteStore::open(prefs::store_path(data_dir));
  return *store_;
}

inline void MenuRun::launch(bool development, const std::string& scene) {
  end_run();
  detail::reset_run_wide_values();
  log::set_development(development);
  RunConfig config;
  config.development = development;
  config.prefs = prefs::SqliteStore::open(prefs::store_path(data_dir));
  config.data_dir = data_dir.string();
  store_ = config.prefs;
  run = std::make_unique<GameRun>(config);
  if (!scene.empty()) {
    ASSERT_TRUE(run->start(scene));
  }
}

inline void MenuRun::fresh_data_dir() {
  end_run();
  std::error_code ec;
  std::filesystem::remove_all(data_dir, ec);
  std::filesystem::create_directories(data_dir);
}

inline bool MenuRun::click(std::string_view key) {
  const bool ok = ui::click_by_label(engine(), key);
  frames(1);
  return ok;
}

inline GameObject* MenuRun::object(std::string_view name) {
  for (GameObject* o : engine().all_objects())
    if (o->name() == name && !o->destroyed()) return o;
  return nullptr;
}

inline bool MenuRun::shown(std::string_view name) {
  GameObject* o = object(name);
  return o && o->active_in_hierarchy();
}

inline bool MenuRun::run_until_scene(const std::string& scene, double max_seconds) {
  for (int i = 0; i < int(max_seconds * 60) && engine().scenes().active() != scene; ++i) frames(1);
  return engine().scenes().active() == scene;
}

inline std::vector<std::string> MenuRun::translated_labels() {
  std::vector<std::string> out;
  for (auto* t : engine().find_objects_of_type<Langauge_Changer_UI_Text>())
    if (auto* label = t->object().get<ui::Text>()) out.push_back(label->text);
  return out;
}

}  // namespace rf::test
