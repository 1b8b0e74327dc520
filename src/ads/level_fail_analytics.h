// Reports every level failure when the fail panel opens: C + "_Level_Fail_"
// + the level number, with the failures of that level in this run.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class Get_Data_From_Server;

class level_fail_analytics : public Component {
 public:
  void on_enabled() override;

  Handle<Get_Data_From_Server> server_script;
};

}  // namespace rf
