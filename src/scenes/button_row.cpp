/*
 * Each late update spreads the active children that have a RectTransform over the row's own width.
 */
#include "scenes/button_row.h"

#include <vector>

#include "platform/ui/rect_transform.h"

namespace rf::scenes::race_ui {

void ButtonRow::late_update() { reflow(); }

void ButtonRow::reflow() {
  auto* own = object().get<ui::RectTransform>();
  if (!own) return;
  std::vector<ui::RectTransform*> shown;
  for (GameObject* c : object().children())
    if (c->active_self())
      if (auto* rt = c->get<ui::RectTransform>()) shown.push_back(rt);
  if (shown.empty()) return;
  const glm::vec2 size = own->layout.size_delta;
  const float n = static_cast<float>(shown.size());
  // n buttons have n - 1 gaps: three in a width of 640 with gap 20 get (640 - 40) / 3 = 200 each.
  const float w = (size.x - gap * (n - 1.0f)) / n;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const ui::Layout want = ui::Layout::rect(static_cast<float>(i) * (w + gap), 0.0f, w, size.y);
    shown[i]->layout = want;
  }
}

}  // namespace rf::scenes::race_ui
