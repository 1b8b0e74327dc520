/*
 * Puts the "Player" object on its start pose, both on creation and on start, and in a flying level
 * places "player_fly" too. If the player or its start object is missing, place_player does
 * nothing.
 */
#include "race/array_start_pos.h"

#include "persistence/prefs_keys.h"
#include "platform/core/log.h"

namespace rf {

void array_start_pos::place_player() {
  GameObject* p = engine().find_with_tag(tags::Player);
  GameObject* at = player_start_pos.get();
  if (p && at) p->set_pose(at->position(), at->rotation());
}

void array_start_pos::on_created() {
  keys::set(player_prefs(), keys::TankExplosives, 0);
  place_player();
}

void array_start_pos::on_started() {
  if (isFlyLevel) {
    GameObject* fly = engine().find_with_tag(tags::player_fly);
    if (!fly) {
      log::problem("Flying Robot not fouund!");
    } else if (GameObject* at = player_fly_start_pos.get()) {
      fly->set_pose(at->position(), at->rotation());
    } else {
      log::problem("pos not fouund!");
    }
  }
  // Repeated so that a player moved or made since on_created still begins here.
  place_player();
}

}  // namespace rf
