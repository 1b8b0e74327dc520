// The level bootstrap of the race scene, on the object tagged "gamestarter":
// builds the asked level, switches on its environment, spawns the player's
// car (held on its handbrake) and the opponent, marks the checkpoints,
// applies the control layout, runs the start countdown and the revive.
// Answers: "start_Engine", "revive_OnCheckPoint". Sends: "play_try_again" to
// "interactive_sound" after a revive. Prefs: "control_type",
// "weapon_sel_1" (through game_data).
#pragma once

#include <string>
#include <vector>

#include "persistence/run_fields.h"
#include "platform/core/engine.h"
#include "race/race_messages.h"

namespace rf {

class HudLink;
class Vehicle_LevelScript;
namespace ui {
class Text;
}

class game_starter : public Component, public GameStarterRunFields {
 public:
  void on_created() override;
  void on_started() override;
  void update() override;

  void start_the_game();
  void start_Engine();
  Routine start_Countdown();
  Routine disable_Panel();
  void revive_OnCheckPoint();
  void Reset_Player_Car();
  void Show_Banner();
  void Hide_Banner();
  void show_ad_with_date_checker();
  void show_ad_without_date_checker(const std::string& ad_is = {});
  void show_ad_network_specific(const std::string& ad_is, int untillWhichLevel);
  void send_fade_out_call() {}
  /// Applies a control layout through the on-screen controls' switch.
  void apply_control_layout(int index);

  RF_MESSAGES(on<&game_starter::start_Engine>(msg::start_Engine),
              on<&game_starter::revive_OnCheckPoint>(msg::revive_OnCheckPoint))

  // Scene references.
  std::vector<ObjectTemplate> levels;             ///< index 0 is not a level
  std::vector<Handle<GameObject>> environments;   ///< index 0 is never switched off
  std::vector<ObjectTemplate> players;            ///< by car number
  std::vector<ObjectTemplate> AI_Cars;            ///< by opponent number
  ObjectTemplate checkPointPrefab;
  Handle<GameObject> racing_Flag;
  Handle<GameObject> level_start_countdown_text;
  Handle<GameObject> start_panel;
  Handle<ui::Text> level_no_text;
  Handle<GameObject> banner_script;

  // State.
  int level_no = 0;
  int playerCarNum = 0;
  int env_Number = 0;
  int AI_Cars_Number = 0;
  int car_control_type = 0;
  Handle<GameObject> level;
  Handle<Vehicle_LevelScript> Level_Script;
  Handle<GameObject> Player_Car;
  Handle<GameObject> AI_car;
  Handle<GameObject> recentCheckPoint;
  std::vector<Handle<GameObject>> checkpoints;
  Handle<GameObject> ads_obj;
  Handle<HudLink> gui_script;  ///< the HUD (InGameGUI)
  bool player_Spawned = false;
  bool is_game_started = false;
  bool once_called = false;
  int revives = 0;  ///< revives in this race (for the run report)

 private:
  void spawn_cars();
  Routine hide_flag();
};

}  // namespace rf
