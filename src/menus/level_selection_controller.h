// A pager of single levels: one page per level, opened on the newest
// unlocked level (on none past level 30), next and previous wrapping
// between 1 and 30.
// Sends: "Click" to the main camera. Prefs: "levels_unlocked".
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class level_selection_controller : public Component {
 public:
  void on_enabled() override;

  void next_btn_pressed();
  void prev_btn_pressed();

  /// One page per level, by level number; entry 0 is not used.
  std::vector<Handle<GameObject>> level_panel;
  int level_no = 0;
  int count = 1;

 private:
  void show_page(int page);
};

}  // namespace rf
