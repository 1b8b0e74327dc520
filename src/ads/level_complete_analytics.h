// Reports the first completion of a level: C + "_Level_Complete" with the
// level number (the level end calls it for a newly won level).
#pragma once

#include "platform/core/engine.h"

namespace rf {

class Get_Data_From_Server;

class level_complete_analytics : public Component {
 public:
  void on_started() override;
  void push_level_complete_data(int level_no);

  Handle<Get_Data_From_Server> server_script;
};

}  // namespace rf
