// The race scene "2" as the game runs it (GameRun, headless, in-memory
// preferences), with the run-wide values back at their start before and
// after, and the handles a race test needs: the HUD, the outcome, the
// bootstrap, the cars, the level's zones. Contacts with zones either come
// from the physics world (the car is put inside the zone) or are handed over
// with the engine's own trigger delivery when a test needs two of them in
// the same instant.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hud/InGameGUI.h"
#include "persistence/GameManager1.h"
#include "persistence/game_data.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "persistence/run_fields.h"
#include "platform/app/report.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/memory_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/Vehicle_LevelScript.h"
#include "race/game_starter.h"
#include "race/hud_messages.h"
#include "race/level/level_loader.h"
#include "runner/game_run.h"

namespace rf::test {

/// Puts every run-wide value a race reads or writes back at its start.
inline void reset_race_statics() {
  reset_run_fields();
  InGameGUI::is_Waiting = false;
  CarStatus::opponents_destroyed = 0;
  CarStatus::air_time_displays = 0;
  CarStatus::checkpoints_passed = 0;
}

/// The shipped level templates, by number.
inline const std::map<int, level::LevelTemplate>& shipped_levels() {
  static const std::map<int, level::LevelTemplate> all = [] {
    log::set_quiet(true);
    return level::load_all(std::filesystem::path(RF_SOURCE_DIR) / "assets" / "levels");
  }();
  return all;
}

/// Records the named messages it hears, with the game time they came at.
template <class A>
struct Heard {
  std::vector<A> values;
  std::vector<double> at;
  std::size_t size() const { return values.size(); }
};

/// Hears "game_is_ended" on the HUD object.
class EndListener : public Component {
 public:
  void game_is_ended(bool status) {
    heard.values.push_back(status);
    heard.at.push_back(engine().time().game);
  }
  RF_MESSAGES(on<&EndListener::game_is_ended>(msg::game_is_ended))
  Heard<bool> heard;
};

class RaceRun {
 public:
  /// Builds the race scene for `level` after `prefs_setup` filled the store
  /// (the one `config` names, else a fresh one in memory).
  explicit RaceRun(int level, const std::function<void(prefs::Store&)>& prefs_setup = {}, RunConfig config = {}) {
    log::set_quiet(true);
    reset_race_statics();
    if (config.prefs) store_ = config.prefs;
    if (prefs_setup) prefs_setup(*store_);
    GameManager::level_no = level;
    config.prefs = store_;
    run = std::make_unique<GameRun>(config);
    started = run->start("2");
  }
  ~RaceRun() {
    run.reset();
    reset_race_statics();
    log::set_quiet(false);
  }
  RaceRun(const RaceRun&) = delete;
  RaceRun& operator=(const RaceRun&) = delete;

  Engine& engine() { return run->engine(); }
  /// The player's preferences, the run's store.
  prefs::Store& store() { return *store_; }
  void frames(int n) { run->frames(n); }
  void seconds(double s) { run->seconds(s); }
  double game_time() { return engine().time().game; }
  /// Runs frames until `s` more seconds of game time have passed (slow motion
  /// and time zones change how much real time that takes).
  void game_seconds(double s, double max_real_seconds = 120.0) {
    const double until_t = game_time() + s;
    for (int i = 0; i < static_cast<int>(max_real_seconds * 60.0) && game_time() < until_t - 1e-9; ++i) run->frame();
  }
  /// Runs frames until `done` holds, at most `max_seconds` of real time; whether it held.
  bool until(const std::function<bool()>& done, double max_seconds) {
    for (int i = 0; i < static_cast<int>(max_seconds * 60.0) && !done(); ++i) run->frame();
    return done();
  }
  /// Clicks a visible button by label or object name as a player would, then runs a frame.
  bool click(std::string_view key) {
    const bool ok = ui::click_by_label(engine(), key);
    frames(1);
    return ok;
  }

  InGameGUI& gui() { return *engine().find_with_tag("ingamegui")->get<InGameGUI>(); }
  GameManager& manager() { return *engine().find_with_tag("ingamegui")->get<GameManager>(); }
  game_starter& starter() { return *engine().find_with_tag("gamestarter")->get<game_starter>(); }
  GameObject* level_root() { return engine().find_with_tag("Car_Level"); }
  Vehicle_LevelScript* level_script() {
    GameObject* l = level_root();
    return l ? l->get<Vehicle_LevelScript>() : nullptr;
  }
  /// The player's car (the "car" whose status is not an opponent's); null when there is none.
  GameObject* player() {
    for (GameObject* c : engine().find_all_with_tag("car"))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) return c;
    return nullptr;
  }
  CarStatus* player_status() {
    GameObject* p = player();
    return p ? p->get<CarStatus>() : nullptr;
  }
  /// Opponents (objects tagged "car" whose status is an opponent's), in the engine's order.
  std::vector<GameObject*> opponents() {
    std::vector<GameObject*> out;
    for (GameObject* c : engine().find_all_with_tag("car"))
      if (auto* st = c->get<CarStatus>(); st && st->Is_AiCar) out.push_back(c);
    return out;
  }
  /// Every live object with this name, active or not.
  std::vector<GameObject*> named(std::string_view name) {
    std::vector<GameObject*> out;
    for (GameObject* o : engine().all_objects())
      if (o->name() == name && !o->destroyed()) out.push_back(o);
    return out;
  }
  GameObject* first_named(std::string_view name) {
    auto all = named(name);
    return all.empty() ? nullptr : all.front();
  }
  bool shown(const Handle<GameObject>& h) { return h && h->active_in_hierarchy(); }
  std::string text_of(const Handle<ui::Text>& t) { return t ? t->text : std::string("<none>"); }

  /// Presses the start panel's START and runs until the countdown has started the engine.
  bool start_race() {
    if (!click("Start")) return false;
    return until([] { return game_starter::is_Race_Begin; }, 8.0);
  }
  /// The player's car touches the finish; true once the success panel shows.
  bool reach_finish() {
    GameObject* finish = engine().find_with_tag("win");
    if (!finish || !player()) return false;
    contact(*player(), *finish);
    return until([&] { return shown(gui().level_success_panel); }, 3.0);
  }
  /// The player's car drops into the level's first pit; true once the revive offer shows.
  bool drop_into_first_pit() {
    GameObject* gap = first_named("Gap_1");
    if (!gap || !player()) return false;
    place(*player(), gap->position() + glm::vec3(0, -2.0f, 0), gap->rotation());
    return until([&] { return shown(gui().get_A_Life); }, 3.0);
  }
  /// The player's car runs through the level's first ramp zone (its ramp
  /// sensor gets the zone's enter and exit), as it does taking the ramp: the
  /// flight that follows is a jump.
  bool take_the_first_ramp() {
    GameObject* zone = first_named("RampZone");
    CarStatus* st = player_status();
    GameObject* sensor = st ? st->checkRampCollider.get() : nullptr;
    if (!zone || !sensor) return false;
    contact(*sensor, *zone, 0);
    frames(1);
    contact(*sensor, *zone, 2);
    return true;
  }
  /// Adds the listener of "game_is_ended" to the HUD object.
  EndListener& listen_for_end() { return *engine().find_with_tag("ingamegui")->add<EndListener>(); }

  /// Puts a car at a pose, moving at `velocity` (m/s), as the physics world sees it from the next step.
  void place(GameObject& car, glm::vec3 position, glm::quat rotation, glm::vec3 velocity = glm::vec3(0.0f)) {
    if (auto* rb = car.get<RigidBody>()) {
      rb->teleport(position, rotation);
      rb->set_velocity(velocity);
      rb->set_angular_velocity(glm::vec3(0.0f));
    } else {
      car.set_position(position);
      car.set_rotation(rotation);
    }
  }
  /// Hands a trigger contact to both sides, as the physics step does (phase 0 enter, 1 stay, 2 exit).
  void contact(GameObject& a, GameObject& b, int phase = 0) {
    engine().deliver_trigger(a, b, phase);
    engine().deliver_trigger(b, a, phase);
  }
  /// The race section of the run report.
  nlohmann::json race_report() {
    nlohmann::json j = nlohmann::json::object();
    engine().own<report::Report>().fill(j);
    return j.contains("race") ? j["race"] : nlohmann::json();
  }

  std::shared_ptr<prefs::Store> store_ = std::make_shared<prefs::MemoryStore>();
  std::unique_ptr<GameRun> run;
  bool started = false;
};

/// A preference setup that writes the given ints.
inline std::function<void(prefs::Store&)> with_ints(std::vector<std::pair<std::string, int>> values) {
  return [values](prefs::Store& store) {
    for (const auto& [k, v] : values) store.set_int(k, v);
  };
}

}  // namespace rf::test
