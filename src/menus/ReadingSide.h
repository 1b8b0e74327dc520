// Lays a menu panel out for the reading direction of the language in use each
// time it shows: in a right-to-left language its translated labels that start
// a line on the left start it on the right instead, and its bars and
// sliders fill from the right. The few rows that read better mirrored (a
// label and its control, a pair of answers) are named to it and swap sides;
// figures, names, icons and the rest of the panel's geometry stay as built,
// so arrows never point the wrong way.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace rf {

class ReadingSide : public Component {
 public:
  void on_enabled() override;
  /// `o` (a child of the panel or deeper) takes the mirror image of its place
  /// in its parent in a right-to-left language; its own insides stay as built.
  void mirror(GameObject& o);

 private:
  void capture();

  bool captured_ = false;
  std::vector<std::pair<Handle<ui::Text>, ui::HAlign>> labels_;
  std::vector<std::pair<Handle<ui::Image>, ui::FillOrigin>> bars_;
  std::vector<std::pair<Handle<ui::Slider>, ui::SliderDirection>> sliders_;
  std::vector<std::pair<Handle<ui::RectTransform>, ui::Layout>> mirrored_;
};

/// Hands `o` to the panel around it (the nearest `ReadingSide` above it) to mirror.
void mirror_for_reading(GameObject& o);

/// `designed` seen in a mirror standing upright in the middle of its parent.
ui::Layout mirrored(const ui::Layout& designed);

/// The alignment a label laid out for left-to-right reading takes in the given direction.
ui::HAlign aligned_for_reading(ui::HAlign designed, bool right_to_left);

}  // namespace rf
