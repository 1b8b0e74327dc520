/*
 * Latches the race's end and announces it in two steps. call_game_end lets one request through,
 * plays the voice line at once and schedules send_msg_for_game_end, which passes on is_game_status
 * as it stands when the delay runs out.
 */
#include "race/GameManager.h"

#include "audio/sound_messages.h"
#include "race/hud_messages.h"

namespace rf {

void GameManager::on_started() {
  humvee_destroyed = 0;
  heli_destroyed = 0;
  soldier_killed = 0;
  waves_completed = false;
  is_game_end = false;
}

void GameManager::update() {
  if (!is_game_end) ++counter;
}

void GameManager::call_game_end() {
  if (game_end_called) return;
  game_end_called = true;
  // Scheduled by message name, so the method has to stay listed in RF_MESSAGES.
  invoke(msg::send_msg_for_game_end.name, 0.1f);
  if (GameObject* s = engine().find_with_tag(tags::interactive_sound))
    engine().send(s, is_game_status ? msg::play_mission_accomplished : msg::play_generic_mission_fail);
}

void GameManager::player_won() {
  is_game_status = true;
  call_game_end();
}

void GameManager::player_dead() {
  is_game_status = false;
  call_game_end();
}

void GameManager::game_lost_called() { player_dead(); }

void GameManager::send_msg_for_game_end() { engine().send(&object(), msg::game_is_ended, is_game_status); }

Routine GameManager::show_Victory_Panel() {
  co_await wait_game(1.0f);
  engine().send(&object(), msg::game_is_ended, is_game_status);
}

}  // namespace rf
