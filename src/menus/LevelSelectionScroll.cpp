#include "menus/LevelSelectionScroll.h"

#include <algorithm>
#include <cmath>

#include "menus/level_selection_locking.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace rf {
namespace {

// Where an object's rect centre is in the space of `frame` (the moved
// panel's parent), in which the panel's offset is measured. A panel that is
// still popping in (scaled) gives the same figure.
glm::vec2 centre_in(GameObject& o, GameObject* frame) {
  if (ui::Canvas* c = ui::canvas_of(o)) c->layout();
  auto* rt = o.get<ui::RectTransform>();
  if (!rt || !rt->placed()) return glm::vec2(o.position());
  const glm::vec2 p = rt->placement().center();
  auto* f = frame ? frame->get<ui::RectTransform>() : nullptr;
  return f && f->placed() ? f->placement().to_local(p) : p;
}

}  // namespace

void LevelSelectionScroll::on_enabled() {
  start = false;
  start_routine("begin_scroll", begin_scroll());
}

Routine LevelSelectionScroll::begin_scroll() {
  co_await next_frame();
  GameObject* moved = panel.get();
  if (!moved) co_return;
  time_Fac = 1.0f / frames;
  OriginalPos_PanelObj = moved->local_position();
  original_known_ = true;
  if (auto* lock = object().get<level_selection_locking>()) Levels_Unlocked = lock->unlocked_levels;
  UnLocked_Level = keys::get(player_prefs(), keys::levels_unlocked);
  if (UnLocked_Level > 30) UnLocked_Level = 1;
  if (UnLocked_Level < 0 || UnLocked_Level >= static_cast<int>(Levels_Unlocked.size())) co_return;
  GameObject* target = Levels_Unlocked[static_cast<std::size_t>(UnLocked_Level)].get();
  GameObject* marker = Com1.get();
  if (!target || !marker) co_return;
  const glm::vec2 a = centre_in(*marker, moved->parent()), b = centre_in(*target, moved->parent());
  const bool horizontal = Scroll_Type == selectType::HORIZONTAL;
  // The marker stands at the start of the list (its left or top end), so the
  // target always lies beyond it and the list moves one way only: left, or
  // up (the interface's y grows downward, so up is minus).
  distance = std::abs(horizontal ? b.x - a.x : b.y - a.y);
  InitalPos = moved->local_position();
  DestPos = horizontal ? glm::vec3(InitalPos.x - distance, InitalPos.y, 0.0f)
                       : glm::vec3(InitalPos.x, InitalPos.y - distance, 0.0f);
  start = true;
}

void LevelSelectionScroll::update() {
  if (!start) return;
  GameObject* moved = panel.get();
  if (!moved) {
    start = false;
    return;
  }
  if (time_Fac > 1.0f) {
    // The steps of 1/frames add up to a little over 1 before the last one: end on the spot.
    moved->set_local_position(DestPos);
    start = false;
    return;
  }
  moved->set_local_position(glm::mix(InitalPos, DestPos, time_Fac));
  time_Fac += 1.0f / frames;
}

void LevelSelectionScroll::on_disabled() {
  start = false;
  if (GameObject* moved = panel.get(); moved && original_known_) moved->set_local_position(OriginalPos_PanelObj);
}

}  // namespace rf
