#include "scenes/viewport_on_rect.h"

#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace rf::scenes::race_ui {

void ViewportOnRect::late_update() {
  GameObject* cam_obj = camera.get();
  auto* cam = cam_obj ? cam_obj->get<Camera>() : nullptr;
  auto* rt = object().get<ui::RectTransform>();
  ui::Canvas* canvas = nullptr;
  for (GameObject* a = &object(); a && !canvas; a = a->parent()) canvas = a->get<ui::Canvas>();
  if (!cam || !rt || !canvas) return;
  const glm::ivec2 screen = ui::screen_size();
  if (screen.x <= 0 || screen.y <= 0) return;
  const float k = canvas->scale();
  // Solved for this rect alone: reading the pass's placement would make every
  // frame pay a layout of the whole interface, pressed or not.
  const ui::Rect r = ui::solve_placement(object()).bounds();
  const float x = (r.x + inset) * k, y = (r.y + inset) * k, w = (r.w - 2 * inset) * k, h = (r.h - 2 * inset) * k;
  // Viewports count from the window's bottom-left corner.
  cam->viewport = {x / screen.x, 1.0f - (y + h) / screen.y, w / screen.x, h / screen.y};
}

}  // namespace rf::scenes::race_ui
