// The level page browser: pages of `how_many_level_in_one_panel` levels,
// opened on the page holding the furthest unlocked level, with next and
// previous arrows that wrap. Each shown page's animator gets "next" or "pre".
// Sends: "Click" to the main camera. Prefs: "levels_unlocked".
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class level_next_controller : public Component {
 public:
  void on_enabled() override;
  void on_started() override;

  void next_btn_click();
  void pre_btn_click();

  /// The page that holds the furthest unlocked level, for `pages` pages (1..pages).
  static int page_for(int levels_unlocked, int per_page, int pages);

  /// The pages, from index 1; entry 0 is never shown.
  std::vector<Handle<GameObject>> panels;
  int how_many_level_in_one_panel = 10;
  int level_no = 0;
  float panel_no = 0.0f;
  int count = 1;

 private:
  void set_up();
  void show_page(int page, const char* trigger);
  int last_page() const { return static_cast<int>(panels.size()) - 1; }
};

}  // namespace rf
