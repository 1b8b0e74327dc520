// Target points with a free/locked flag each; nothing else reads them.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class dest_positions : public Component {
 public:
  void on_started() override { pos_free_lock_fired.assign(dest_pos.size(), false); }
  std::vector<Handle<GameObject>> dest_pos;
  std::vector<bool> pos_free_lock_fired;
  int counter_fired = 0;
};

}  // namespace rf
