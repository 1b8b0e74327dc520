// A figure read off a bar when it starts: ten times the bar's fill as
// "<v> /10", or as a speed "<v x 60> KM/H".
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Image;
class Text;
}  // namespace ui

class inventory_handler : public Component {
 public:
  void on_started() override;

  /// The text the reading shows for a fill.
  static std::string reading(Engine& engine, float fill, bool is_speed);

  Handle<ui::Image> fill_bar;
  Handle<ui::Text> percentage_txt;
  bool is_speed = false;
};

}  // namespace rf
