/*
 * Makes the finish from its template at the level's finish position, then hands its "Fireworks"
 * object to the holder on "env", whose start_Fireworks switches it on. A missing level or finish
 * position is logged and ends the setup; an empty template ends it quietly.
 */
#include "race/Vehicle_ENV_Script.h"

#include "platform/core/log.h"
#include "race/Level_Start_Position.h"
#include "race/Vehicle_LevelScript.h"

namespace rf {

void Vehicle_ENV_Script::on_started() {
  if (GameObject* level = engine().find_with_tag(tags::Car_Level)) Level_Script = level->get<Vehicle_LevelScript>();
  Vehicle_LevelScript* ls = Level_Script.get();
  if (!ls || !ls->Level_Win_Position) {
    log::problem("Vehicle_ENV_Script: no level with a finish position");
    return;
  }
  if (!End_Point) return;
  GameObject* at = ls->Level_Win_Position.get();
  placed = engine().instantiate(End_Point, at->position(), at->rotation());
  // The win's fireworks go up over this finish, where the player crossed it.
  GameObject* env = engine().find_with_tag("env");
  auto* holder = env ? env->get<Level_Start_Position>() : nullptr;
  // Without such an object in the finish, the holder keeps what it had.
  if (GameObject* fw = placed ? placed->find_descendant("Fireworks") : nullptr; holder && fw) holder->Fireworks = fw;
}

}  // namespace rf
