/*
 * Compares the shown children with the last layout and, when they differ, gives each an equal
 * slice through its anchors. Reversing the list is all that right-to-left needs, since slots are
 * dealt from the left.
 */
#include "menus/RowSpread.h"

#include <algorithm>

#include "persistence/Language_Changer_Manager.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/rect_transform.h"

namespace rf {

bool language_is_rtl(Engine& engine) {
  return Language_Changer_Manager::shown_language(engine) == Language_Changer_Manager::arabic_language;
}

void RowSpread::arrange() {
  std::vector<GameObject*> shown;
  for (GameObject* c : object().children())
    if (c->active_self() && !c->destroyed()) shown.push_back(c);
  if (language_is_rtl(engine())) std::reverse(shown.begin(), shown.end());
  std::vector<std::uint64_t> ids;
  for (GameObject* c : shown) ids.push_back(c->id());
  // This runs every frame, so an unchanged row stops here; a new gap alone does not lay it out
  // again.
  if (ids == placed_) return;
  placed_ = ids;
  const float n = static_cast<float>(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    ui::Layout& l = ui::rect_transform(*shown[i]).layout;
    const float k = static_cast<float>(i);
    l.anchor_min = {k / n, 0.0f};
    l.anchor_max = {(k + 1.0f) / n, 1.0f};
    l.pivot = {0.0f, 0.5f};
    l.position = {k * gap / n, 0.0f};
    // Each button gives up its share of the gaps. With three buttons and a gap of 16, each is
    // 10.67 narrower than its third and they shift by 0, 5.33 and 10.67, which leaves 16 between
    // neighbours and fills the row exactly.
    l.size_delta = {-gap * (n - 1.0f) / n, 0.0f};
  }
}

}  // namespace rf
