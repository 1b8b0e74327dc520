/*
 * Turns drag state and button rectangles into an eased scroll. In late_update a drag cancels the
 * glide, its release starts a wait for the fling to slow, and nearest_level then picks the button
 * for snap_to. open_on ends in snap_to as well, which asks goal_for for a scroll position from 0
 * to 1 along axis() and leaves the movement to late_update.
 */
#include "menus/LevelListSnapper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "menus/level_selection_locking.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace rf {
namespace {

bool rect_of(GameObject* o, ui::Rect& out) {
  auto* rt = o ? o->get<ui::RectTransform>() : nullptr;
  if (!rt || !rt->placed()) return false;
  out = rt->canvas_rect();
  return true;
}

float along(glm::vec2 v, int a) { return a == 0 ? v.x : v.y; }

}  // namespace

ui::ScrollRect* LevelListSnapper::view() const { return object().get<ui::ScrollRect>(); }

const std::vector<Handle<GameObject>>& LevelListSnapper::buttons() const {
  if (!levels.empty()) return levels;
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<Handle<GameObject>> none;
  auto* lock = object().get<level_selection_locking>();
  return lock ? lock->unlocked_levels : none;
}

bool LevelListSnapper::goal_for(int level, float& goal) const {
  ui::ScrollRect* s = view();
  const auto& b = buttons();
  if (!s || level < 1 || level >= static_cast<int>(b.size())) return false;
  GameObject* port = s->viewport.get() ? s->viewport.get() : &s->object();
  ui::Rect v, c, r;
  if (!rect_of(port, v) || !rect_of(s->content.get(), c) || !rect_of(b[static_cast<std::size_t>(level)].get(), r))
    return false;
  const int a = axis();
  const float extra = along(c.size(), a) - along(v.size(), a);
  if (extra <= 0.0f) {
    goal = 0.0f;
    return true;
  }
  // The scroll position that puts the button's centre at the view's centre. With a content of
  // 3000, a view of 1000 and a button centred 1200 from the content's start, it is (1200 - 500) /
  // 2000 = 0.35; a centre at 300 gives -0.1, clamped to 0, the list's end.
  const float centre_in_content = along(r.center(), a) - along(c.min(), a);
  goal = std::clamp((centre_in_content - along(v.size(), a) * 0.5f) / extra, 0.0f, 1.0f);
  return true;
}

int LevelListSnapper::nearest_level() const {
  ui::ScrollRect* s = view();
  GameObject* port = s ? (s->viewport.get() ? s->viewport.get() : &s->object()) : nullptr;
  ui::Rect v;
  if (!rect_of(port, v)) return 0;
  const int a = axis();
  const auto& b = buttons();
  int best = 0;
  float best_d = std::numeric_limits<float>::max();
  for (std::size_t i = 1; i < b.size(); ++i) {
    GameObject* o = b[i].get();
    ui::Rect r;
    if (!o || !o->active_in_hierarchy() || !rect_of(o, r)) continue;
    const float d = std::abs(along(r.center(), a) - along(v.center(), a));
    // Strictly less, so of two equally near buttons the lower level wins; 0 is left when no button
    // is active and placed.
    if (d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void LevelListSnapper::snap_to(int level) {
  float goal = 0.0f;
  // Without a goal the state stays as it was, including a glide already under way.
  if (!goal_for(level, goal)) return;
  snapped_level = level;
  goal_ = goal;
  gliding_ = true;
  settling_ = false;
}

Routine LevelListSnapper::open_on(int level) {
  co_await next_frame();
  // goal_for needs placed rectangles, so the layout is run before it measures.
  if (ui::Canvas* c = ui::canvas_of(object())) c->layout();
  snap_to(level);
}

void LevelListSnapper::late_update() {
  ui::ScrollRect* s = view();
  if (!s) return;
  const int a = axis();
  const bool dragging = s->dragging();
  if (dragging) {
    gliding_ = false;  // the finger has the list
    settling_ = false;
  } else if (was_dragging_) {
    settling_ = true;
  }
  was_dragging_ = dragging;
  if (settling_ && std::abs(along(s->velocity(), a)) < settle_speed) {
    settling_ = false;
    if (const int n = nearest_level()) snap_to(n);
  }
  if (!gliding_) return;
  glm::vec2 n = s->normalized_position();
  float& now = a == 0 ? n.x : n.y;
  // The share of the remaining way covered this frame: speed 10 at 0.016 s gives 0.16. The clamp
  // to 1 keeps a long frame from overshooting the goal.
  const float k = std::clamp(snap_speed * engine().time().unscaled_delta, 0.0f, 1.0f);
  now += (goal_ - now) * k;
  // Easing by shares only creeps closer, so the last thousandth is closed in one step to end the
  // glide.
  if (std::abs(goal_ - now) < 1e-3f) {
    now = goal_;
    gliding_ = false;
  }
  s->set_normalized_position(n);
}

void LevelListSnapper::on_disabled() {
  gliding_ = settling_ = was_dragging_ = false;
}

}  // namespace rf
