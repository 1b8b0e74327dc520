// Lays a menu panel out for the reading direction of the language in use each
// time it shows: in a right-to-left language its translated labels that start
// a line on the left start it on the right instead, and its bars and
// sliders fill from the right. Figures, names, icons and the panel's geometry
// stay as built, so arrows never point the wrong way.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace rf {

class reading_side : public Component {
 public:
  void on_enabled() override;

 private:
  void capture();

  bool captured_ = false;
  std::vector<std::pair<Handle<ui::Text>, ui::HAlign>> labels_;
  std::vector<std::pair<Handle<ui::Image>, ui::FillOrigin>> bars_;
  std::vector<std::pair<Handle<ui::Slider>, ui::SliderDirection>> sliders_;
};

/// The alignment a label laid out for left-to-right reading takes in the given direction.
ui::HAlign aligned_for_reading(ui::HAlign designed, bool right_to_left);

}  // namespace rf
