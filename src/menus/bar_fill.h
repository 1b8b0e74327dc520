// A display-only level bar of one stat of one car (fill = level x 0.2).
// Prefs: "weapon_<n>_<stat>" (written `initial_value` when missing).
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Image;
}

class bar_fill : public Component {
 public:
  void on_created() override;
  void on_enabled() override;

  std::string inventory_name;
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  Handle<ui::Image> bar_image;
  std::string weapon_name;
};

}  // namespace rf
