// A colour fade of an image from `initial_color` to `target_color` through
// the curve each time it is shown; at the end it reveals its follow-up
// objects once and, with `should_disable`, hides itself. It counts the game
// as paused below a time scale of 0.9, so it also runs through slow motion.
#pragma once

#include <vector>

#include "menus/CurveTween.h"
#include "platform/ui/draw_list.h"

namespace rf {

namespace ui {
class Image;
}

class curve_fadeout_image : public CurveTween {
 public:
  void on_enabled() override;
  void on_started() override;
  void update() override;

  ui::Color initial_color{1, 1, 1, 1};
  ui::Color target_color{1, 1, 1, 0};
  Handle<ui::Image> this_image;
  float initial_offset = 0.0f;  ///< not driven
  float final_offset = 0.0f;    ///< not driven
  bool should_disable = false;
  std::vector<Handle<GameObject>> next_obj;
  bool once = false;

 private:
  void begin();
};

}  // namespace rf
