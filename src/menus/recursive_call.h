// Re-runs the enable steps of a group of objects every 1.5 s of real time:
// it hides them, waits, shows them and starts over at once, so they are
// hidden again by the end of the same frame.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class recursive_call : public Component {
 public:
  void on_started() override;

  std::vector<Handle<GameObject>> Object;

 private:
  Routine cycle();
};

}  // namespace rf
