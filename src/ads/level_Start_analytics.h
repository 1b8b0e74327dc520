// Reports the first start of each level in order: C + "_Level_Start" with
// the level number, once per level, when it starts in the level scene.
// Prefs: "level_start_count" (the next level to report; created as 1).
#pragma once

#include "platform/core/engine.h"

namespace rf {

class Get_Data_From_Server;

class level_Start_analytics : public Component {
 public:
  void on_started() override;

  Handle<Get_Data_From_Server> server_script;
};

}  // namespace rf
