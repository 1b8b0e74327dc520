// The race outcome on the HUD object: the first end request wins, the voice
// line plays, and 0.1 s of game time later the HUD hears "game_is_ended".
// Its run-wide race values (`GameManager::level_no` and the rest) are
// GameManagerRunFields (persistence/run_fields.h).
// Sends: "game_is_ended" (bool) to its own object; "play_mission_accomplished"
// or "play_generic_mission_fail" to "interactive_sound". Answers: "player_won".
#pragma once

#include "persistence/run_fields.h"
#include "platform/core/engine.h"
#include "race/race_messages.h"

namespace rf {

class GameManager : public Component, public GameManagerRunFields {
 public:
  void on_started() override;
  void update() override;

  /// Ends the race with the current `is_game_status` (the first call only).
  void call_game_end();
  void player_won();
  void player_dead();
  void game_lost_called();
  bool is_game_ended() const { return game_end_called; }
  void send_msg_for_game_end();
  Routine show_Victory_Panel();

  RF_MESSAGES(on<&GameManager::player_won>(msg::player_won),
              on<&GameManager::send_msg_for_game_end>(msg::send_msg_for_game_end))

  bool is_game_status = false;
  bool game_end_called = false;
  int counter = 0;
  bool is_game_end = false;
};

}  // namespace rf
