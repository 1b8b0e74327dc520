/*
 * Samples each race into one engine-owned record and publishes it as the report's "race" section.
 * A recorder component resets the per-race values when it starts, then copies the static race
 * counters and the state of the HUD and bootstrap objects on every update. Its late update
 * measures what the player sees, but only between the start and end flags that update has latched.
 * The section's callback reads the record when the report calls it, so the last race can still be
 * reported after its scene is gone.
 */
#include "scenes/race_report.h"

#include "hud/InGameGUI.h"
#include "platform/ui/text.h"
#include "persistence/prefs_keys.h"
#include "platform/app/report.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/game_starter.h"
#include "scenes/race_measures.h"

namespace rf::scenes {
namespace {

// What the last race scene did; kept after the scene is gone.
struct RaceRecord {
  int level = 0;
  std::string outcome = "none";
  double race_seconds = 0.0;
  int checkpoints_passed = 0;
  int opponents_destroyed = 0;
  int air_time_displays = 0;
  int revives = 0;
  int coins_awarded = 0;
  int levels_unlocked_after = 0;
  int fail_zone_touches = 0;
  long race_frames = 0, framed_frames = 0;  // frames from GO to the end with the player's car on the road
  double watched_seconds = 0.0, ahead_seconds = 0.0;
  bool helicopter_destroyed = false;
  std::string panel;
  std::string clock_text;  // the HUD clock's last text
  // Unlike the per-race values, this and `wins` are not reset when a race starts, so they add up
  // over the engine's life.
  int races = 0;
  int wins = 0;
};

RaceRecord& record(Engine& engine) { return engine.own<RaceRecord>(); }

/// Watches the race and fills the record.
class RaceRecorder : public Component {
 public:
  // The `CarStatus` counters are static and would carry over from the previous race, so they are
  // zeroed before the first update copies them.
  void on_started() override {
    CarStatus::checkpoints_passed = 0;
    CarStatus::opponents_destroyed = 0;
    CarStatus::air_time_displays = 0;
    CarStatus::fail_zone_touches = 0;
    RaceRecord& r = record(engine());
    r.race_frames = r.framed_frames = 0;
    r.watched_seconds = r.ahead_seconds = 0.0;
    r.helicopter_destroyed = false;
    r.races += 1;
    r.outcome = "none";
    r.race_seconds = 0.0;  // a race that does not end must not show the last one's time
    r.coins_awarded = 0;
    r.panel.clear();
    r.clock_text.clear();
    if (GameObject* g = engine().find_with_tag(tags::gamestarter))
      if (auto* s = g->get<game_starter>()) r.level = s->level_no;
    coins_at_start_ = keys::get(player_prefs(), keys::total_coins);
  }
  void update() override {
    RaceRecord& r = record(engine());
    if (game_starter::is_Race_Begin && !began_) {
      began_ = true;
      begin_game_time_ = engine().time().game;
    }
    GameObject* hud = engine().find_with_tag(tags::ingamegui);
    auto* gui = hud ? hud->get<InGameGUI>() : nullptr;
    auto* gm = hud ? hud->get<GameManager>() : nullptr;
    // Latched, so the time is taken once: a start seen at game time 12.0 and an end at 75.5 give
    // 63.5 seconds. An end without a start gives 0.
    if (gm && gm->game_end_called && !ended_) {
      ended_ = true;
      r.race_seconds = began_ ? engine().time().game - begin_game_time_ : 0.0;
    }
    if (gui && gui->is_game_ended) {
      const std::string outcome = gui->game_status ? "won" : "lost";
      // This block runs on every frame after the end, so a win counts only when the stored outcome
      // changes. The comparison must come before the assignment below.
      if (r.outcome != outcome && outcome == "won") r.wins += 1;
      r.outcome = outcome;
      r.coins_awarded = gui->game_status ? gui->level_coins : 0;
    }
    r.checkpoints_passed = CarStatus::checkpoints_passed;
    r.opponents_destroyed = CarStatus::opponents_destroyed;
    r.air_time_displays = CarStatus::air_time_displays;
    r.fail_zone_touches = CarStatus::fail_zone_touches;
    // Only ever set here, so a later drop of the counter does not undo it within the race.
    if (GameManager::heli_destroyed > 0) r.helicopter_destroyed = true;
    if (GameObject* g = engine().find_with_tag(tags::gamestarter))
      if (auto* s = g->get<game_starter>()) r.revives = s->revives;
    if (gui) r.panel = gui->panel_showing();
    if (ui::Text* clock = gui ? gui->timerText.get() : nullptr) r.clock_text = clock->text;
    r.levels_unlocked_after = keys::get(player_prefs(), keys::levels_unlocked);
  }

  // After the chase camera has followed the car: what this frame shows.
  void late_update() override {
    if (began_ && !ended_) watch_player(record(engine()));
  }

 private:
  // How the race looks to the player, frame by frame while a car is out.
  void watch_player(RaceRecord& r) {
    GameObject* car = nullptr;
    // Without a player's car, the frame is left out of both the totals and the hits, so waiting
    // for a new car does not lower the shares.
    for (GameObject* c : engine().find_all_with_tag(tags::car))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar && !c->destroyed()) car = c;
    if (!car) return;
    r.race_frames += 1;
    // The pads stand still during a race: their boxes are read again every
    // half second (a change of control layout), not every frame.
    if (pads_age_ <= 0 || pads_.empty()) {
      pads_ = pad_rects(engine());
      // Counted in frames: 30 is half a second at 60 frames per second. An empty list is read
      // again on the next frame.
      pads_age_ = 30;
    }
    --pads_age_;
    if (framed(engine(), car->position(), pads_)) r.framed_frames += 1;
    const double dt = engine().time().delta;
    r.watched_seconds += dt;
    // Weighted by frame time rather than frame count, so an uneven frame rate does not skew the
    // share.
    if (opponent_ahead(engine(), *car, 150.0f)) r.ahead_seconds += dt;
  }

  bool began_ = false;
  bool ended_ = false;
  std::vector<ui::Rect> pads_;
  int pads_age_ = 0;
  double begin_game_time_ = 0.0;
  int coins_at_start_ = 0;
};

}  // namespace

void install_race_report(Engine& e) {
  e.create("RaceRecorder")->add<RaceRecorder>();
  // The callback holds shared ownership of the record and refers to neither the component nor the
  // scene.
  e.own<report::Report>().set_section("race", [kept = e.own_shared<RaceRecord>()] {
    const RaceRecord& r = *kept;
    // Both shares fall back to 0 when nothing was measured, which avoids dividing by zero; 450
    // framed frames of 600 give 0.75.
    return nlohmann::json{{"level", r.level},
                          {"outcome", r.outcome},
                          {"race_seconds", r.race_seconds},
                          {"checkpoints_passed", r.checkpoints_passed},
                          {"opponents_destroyed", r.opponents_destroyed},
                          {"air_time_displays", r.air_time_displays},
                          {"fail_zone_touches", r.fail_zone_touches},
                          {"camera_framed_share",
                           r.race_frames > 0 ? double(r.framed_frames) / double(r.race_frames) : 0.0},
                          {"opponent_ahead_share",
                           r.watched_seconds > 0.0 ? r.ahead_seconds / r.watched_seconds : 0.0},
                          {"helicopter_destroyed", r.helicopter_destroyed},
                          {"revives", r.revives},
                          {"coins_awarded", r.coins_awarded},
                          {"levels_unlocked_after", r.levels_unlocked_after},
                          {"panel", r.panel},
                          {"clock_text", r.clock_text},
                          {"races", r.races},
                          {"wins", r.wins}};
  });
}

}  // namespace rf::scenes
