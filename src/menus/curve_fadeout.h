// A colour fade of a raw image: from `initial_color` to `target_color`
// through the curve each time it is shown (a flash that fades away).
#pragma once

#include "menus/CurveTween.h"
#include "platform/ui/draw_list.h"

namespace rf {

namespace ui {
class RawImage;
}

class curve_fadeout : public CurveTween {
 public:
  void on_enabled() override;
  void on_started() override;
  void update() override;

  ui::Color initial_color{1, 1, 1, 1};
  ui::Color target_color{1, 1, 1, 0};
  Handle<ui::RawImage> this_image;

 private:
  void begin();
};

}  // namespace rf
