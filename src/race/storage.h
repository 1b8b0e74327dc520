// Lap-system data on the scene object named "Storage": the computer cars'
// trackers, read by the lap counter when it starts. The other fields are
// scene data that nothing reads.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class Computer_Car_Script;
class player_pos_gui;
class lap_script;

class storage : public Component {
 public:
  void Main() {}

  std::vector<Handle<Computer_Car_Script>> allcomputercars;
  int part = 5;
  int halfheight = 1;
  int nexttouse = 0;
  Handle<GameObject> playercar;
  Handle<player_pos_gui> playercarscript;
  Handle<GameObject> enemycar;
  Handle<Computer_Car_Script> enemycarscript;
  Handle<GameObject> lapsystemobject;
  Handle<lap_script> lapscript;
  int menucamefrom = 0;
};

/// The name of the object that carries `storage`.
inline constexpr std::string_view kStorageName = "Storage";

}  // namespace rf
