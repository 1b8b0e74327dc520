#include "scenes/race_report.h"

#include "hud/InGameGUI.h"
#include "platform/ui/text.h"
#include "persistence/prefs_keys.h"
#include "platform/app/report.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/game_starter.h"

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
  std::string panel;
  std::string clock_text;  // the HUD clock's last text
  int races = 0;
  int wins = 0;
};

RaceRecord& record() {
  static RaceRecord r;
  return r;
}

/// Watches the race and fills the record.
class race_recorder : public Component {
 public:
  void on_started() override {
    CarStatus::checkpoints_passed = 0;
    CarStatus::opponents_destroyed = 0;
    CarStatus::air_time_displays = 0;
    RaceRecord& r = record();
    r.races += 1;
    r.outcome = "none";
    r.race_seconds = 0.0;  // a race that does not end must not show the last one's time
    r.coins_awarded = 0;
    r.panel.clear();
    r.clock_text.clear();
    if (GameObject* g = engine().find_with_tag("gamestarter"))
      if (auto* s = g->get<game_starter>()) r.level = s->level_no;
    coins_at_start_ = keys::get(keys::total_coins);
  }
  void update() override {
    RaceRecord& r = record();
    if (game_starter::is_Race_Begin && !began_) {
      began_ = true;
      begin_game_time_ = engine().time().game;
    }
    GameObject* hud = engine().find_with_tag("ingamegui");
    auto* gui = hud ? hud->get<InGameGUI>() : nullptr;
    auto* gm = hud ? hud->get<GameManager>() : nullptr;
    if (gm && gm->game_end_called && !ended_) {
      ended_ = true;
      r.race_seconds = began_ ? engine().time().game - begin_game_time_ : 0.0;
    }
    if (gui && gui->is_game_ended) {
      const std::string outcome = gui->game_status ? "won" : "lost";
      if (r.outcome != outcome && outcome == "won") r.wins += 1;
      r.outcome = outcome;
      r.coins_awarded = gui->game_status ? gui->level_coins : 0;
    }
    r.checkpoints_passed = CarStatus::checkpoints_passed;
    r.opponents_destroyed = CarStatus::opponents_destroyed;
    r.air_time_displays = CarStatus::air_time_displays;
    if (GameObject* g = engine().find_with_tag("gamestarter"))
      if (auto* s = g->get<game_starter>()) r.revives = s->revives;
    if (gui) r.panel = gui->panel_showing();
    if (ui::Text* clock = gui ? gui->timerText.get() : nullptr) r.clock_text = clock->text;
    r.levels_unlocked_after = keys::get(keys::levels_unlocked);
  }

 private:
  bool began_ = false;
  bool ended_ = false;
  double begin_game_time_ = 0.0;
  int coins_at_start_ = 0;
};

}  // namespace

void install_race_report(Engine& e) {
  e.create("RaceRecorder")->add<race_recorder>();
  report::set_section("race", [] {
    const RaceRecord& r = record();
    return nlohmann::json{{"level", r.level},
                          {"outcome", r.outcome},
                          {"race_seconds", r.race_seconds},
                          {"checkpoints_passed", r.checkpoints_passed},
                          {"opponents_destroyed", r.opponents_destroyed},
                          {"air_time_displays", r.air_time_displays},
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
