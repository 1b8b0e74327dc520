// Panels in turn: each appearance in the run shows the next of its panels,
// wrapping after the last.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class more_games : public Component {
 public:
  void on_enabled() override;
  void on_started() override;

  std::vector<Handle<GameObject>> games_panels;
  static inline int counter = 0;  ///< the next panel, for the whole run

 private:
  void show_next();
  bool shown_this_appearance_ = false;
};

}  // namespace rf
