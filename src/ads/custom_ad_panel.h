// A set of the game's own ad panels: every 5 seconds another one at random.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rf {

class custom_ad_panel : public Component {
 public:
  void on_enabled() override;
  void on_disabled() override;

  Routine rotate();
  void off_all_panels();
  void open_link(const std::string& pkg_id);

  std::vector<Handle<GameObject>> panels;
};

}  // namespace rf
