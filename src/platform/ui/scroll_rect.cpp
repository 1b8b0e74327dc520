// Scroll view motion: drags, rubber-banding at the ends, inertia, wheel.
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace rf::ui {
namespace {

// How far content dragged `over` units past an end is drawn: it resists more the further it goes.
float rubber(float over, float view_size) {
  // An empty view has no length to scale the resistance by, and dividing by it would fail.
  if (view_size <= 0.0f) return 0.0f;
  float sign = over < 0 ? -1.0f : 1.0f;
  // The result approaches view_size but never reaches it: 100 units over in a 200 view gives (1 -
  // 1 / 1.275) * 200, about 43.
  return (1.0f - 1.0f / ((std::abs(over) * 0.55f / view_size) + 1.0f)) * view_size * sign;
}

// A critically damped spring toward `target` (the classic game-gems smoothing).
float smooth_damp(float current, float target, float& vel, float smooth_time, float dt) {
  // Keeps omega finite when the caller passes a time of zero.
  smooth_time = std::max(0.0001f, smooth_time);
  float omega = 2.0f / smooth_time;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (vel + omega * change) * dt;
  vel = (vel - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step went beyond the target from the side it started on; it then stops exactly
  // there.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    vel = 0.0f;
  }
  return out;
}

}  // namespace

void ScrollRect::on_created() { rect_transform(object()); }

void ScrollRect::on_started() {
  // Where the scene put the content is the starting point, not a change.
  last_notified_ = normalized_position();
  prev_content_ = geometry().content.min();
}

void ScrollRect::on_disabled() {
  // Later on_drag calls are ignored until a new on_begin_drag, so a drag cut off by disabling does
  // not resume.
  dragging_ = false;
  velocity_ = glm::vec2(0);
  smooth_velocity_ = glm::vec2(0);
}

GameObject* ScrollRect::view_object() const {
  GameObject* v = viewport.get();
  return v ? v : &object();
}

ScrollRect::Geometry ScrollRect::geometry() const {
  Geometry g;
  GameObject* c = content.get();
  if (!c) return g;
  g.view = solve_local_rect(*view_object());
  auto* rt = c->get<RectTransform>();
  Layout l = rt ? rt->layout : Layout::fill();
  // Solved from the current layout, not the last layout pass, so a move made earlier in the same
  // frame already counts.
  LocalLayout s = solve_layout(l, g.view);
  glm::vec2 lp(c->local_position());
  // Steps back from the pivot to the min corner. The content's own scale and rotation are left
  // out.
  g.content = {s.pivot_position.x + lp.x - l.pivot.x * s.size.x, s.pivot_position.y + lp.y - l.pivot.y * s.size.y,
               s.size.x, s.size.y};
  g.ok = true;
  return g;
}

void ScrollRect::range(const Geometry& g, int axis, float& lo, float& hi) {
  float v0 = g.view.min()[axis], vs = g.view.size()[axis], cs = g.content.size()[axis];
  hi = v0;
  // With a view of 200 at 0 and content of 500, the min corner may go from -300 to 0. Content that
  // fits has lo equal to hi and stays at the start.
  lo = cs > vs ? v0 + vs - cs : v0;
}

void ScrollRect::move_content_to(const Geometry& g, glm::vec2 content_min) {
  GameObject* c = content.get();
  if (!c) return;
  // Adding the difference works for any anchors and pivot, since position shifts the rect one to
  // one. `g` must be fresh: it is out of date after this call, and using it again would apply the
  // move twice.
  rect_transform(*c).layout.position += content_min - g.content.min();
}

glm::vec2 ScrollRect::normalized_position() const {
  Geometry g = geometry();
  if (!g.ok) return glm::vec2(0);
  glm::vec2 n(0);
  for (int a = 0; a < 2; ++a) {
    float extra = g.content.size()[a] - g.view.size()[a];
    // A content corner 150 before the view's start with 300 extra gives 0.5. The value is not
    // clamped, so an elastic overshoot reads below 0 or above 1; an axis whose content fits stays
    // 0.
    if (extra > 0.0f) n[a] = (g.view.min()[a] - g.content.min()[a]) / extra;
  }
  return n;
}

void ScrollRect::set_normalized_position(glm::vec2 n) {
  Geometry g = geometry();
  if (!g.ok) return;
  glm::vec2 target = g.content.min();
  for (int a = 0; a < 2; ++a) {
    float extra = g.content.size()[a] - g.view.size()[a];
    target[a] = g.view.min()[a] - (extra > 0.0f ? std::clamp(n[a], 0.0f, 1.0f) * extra : 0.0f);
  }
  move_content_to(g, target);
  // Without this, late_update would carry the old motion on from the new place.
  velocity_ = glm::vec2(0);
  smooth_velocity_ = glm::vec2(0);
  prev_content_ = target;
  notify_if_moved();
}

void ScrollRect::on_begin_drag(const PointerEventData& e) {
  Geometry g = geometry();
  auto* vrt = view_object()->get<RectTransform>();
  if (!g.ok || !vrt) return;
  dragging_ = true;
  // Taking hold of coasting content stops it at once.
  velocity_ = glm::vec2(0);
  smooth_velocity_ = glm::vec2(0);
  // From where the finger went down, so the content stays under it through the drag threshold.
  drag_start_pointer_ = vrt->placement().to_local(e.press_position);
  drag_start_content_ = g.content.min();
  prev_content_ = drag_start_content_;
}

void ScrollRect::on_drag(const PointerEventData& e) {
  if (!dragging_) return;
  Geometry g = geometry();
  auto* vrt = view_object()->get<RectTransform>();
  if (!g.ok || !vrt) return;
  // Measured from the start of the drag rather than summed per event, so distance swallowed by
  // clamping or rubber-banding is not lost when the pointer comes back.
  glm::vec2 delta = vrt->placement().to_local(e.position) - drag_start_pointer_;
  glm::vec2 target = g.content.min();
  const bool axis_on[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axis_on[a]) continue;
    float t = drag_start_content_[a] + delta[a];
    float lo, hi;
    range(g, a, lo, hi);
    if (movement == MovementType::elastic) {
      // Only the part past the end is damped, so the content follows the pointer exactly up to the
      // end.
      if (t < lo) t = lo + rubber(t - lo, g.view.size()[a]);
      if (t > hi) t = hi + rubber(t - hi, g.view.size()[a]);
    } else if (movement == MovementType::clamped) {
      t = std::clamp(t, lo, hi);
    }
    target[a] = t;
  }
  move_content_to(g, target);
  notify_if_moved();
}

// velocity_ is kept on purpose: late_update coasts with it from the next undragged frame.
void ScrollRect::on_end_drag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::on_scroll(const PointerEventData& e) {
  Geometry g = geometry();
  if (!g.ok) return;
  glm::vec2 d = e.scroll;
  // A plain wheel scrolls whichever single axis the view has.
  if (!vertical && horizontal && d.x == 0.0f) d.x = -d.y;
  glm::vec2 target = g.content.min();
  const bool axis_on[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axis_on[a]) continue;
    // Wheel up (positive) shows earlier content: the content moves down / right.
    target[a] += (a == 1 ? d.y : -d.x) * scroll_sensitivity;
    // Elastic views are clamped here too, so the wheel does not push content past an end.
    if (movement != MovementType::unrestricted) {
      float lo, hi;
      range(g, a, lo, hi);
      target[a] = std::clamp(target[a], lo, hi);
    }
  }
  move_content_to(g, target);
  velocity_ = glm::vec2(0);
  prev_content_ = target;
  notify_if_moved();
}

void ScrollRect::late_update() {
  float dt = engine().time().unscaled_delta;
  // Besides having nothing to advance, a zero step would be a division by zero in the drag
  // velocity below.
  if (dt <= 0.0f) return;
  Geometry g = geometry();
  if (!g.ok) return;
  glm::vec2 c = g.content.min();
  glm::vec2 next = c;
  const bool axis_on[2] = {horizontal, vertical};
  if (!dragging_) {
    for (int a = 0; a < 2; ++a) {
      float lo, hi;
      range(g, a, lo, hi);
      // Signed way back into the range: with lo -300 and the content at -320 it is 20, and inside
      // the range it is 0.
      float off = c[a] < lo ? lo - c[a] : (c[a] > hi ? hi - c[a] : 0.0f);
      // The pull back takes precedence over inertia and drops the coasting speed, so the two do
      // not work against each other.
      if (movement == MovementType::elastic && off != 0.0f) {
        next[a] = smooth_damp(c[a], c[a] + off, smooth_velocity_[a], elasticity, dt);
        velocity_[a] = 0.0f;
      } else if (inertia && axis_on[a]) {
        smooth_velocity_[a] = 0.0f;
        // Raising the rate to dt makes the slowdown independent of frame rate: two steps of half
        // the length multiply to the same factor.
        velocity_[a] *= std::pow(deceleration_rate, dt);
        if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        next[a] = c[a] + velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
        smooth_velocity_[a] = 0.0f;
      }
      // Also brings back content left outside the range without any speed, for example after its
      // size changed.
      if (movement == MovementType::clamped && (next[a] < lo || next[a] > hi)) {
        next[a] = std::clamp(next[a], lo, hi);
        velocity_[a] = 0.0f;
      }
    }
    if (next != c) move_content_to(g, next);
  } else if (inertia) {
    glm::vec2 v = (c - prev_content_) / dt;
    // Blends in a share of the newest speed, a sixth at 60 frames per second and all of it from
    // 0.1 s up. One jerky frame counts little, and holding the pointer still before release lets
    // the speed fade.
    velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10.0f));
  }
  prev_content_ = next;
  notify_if_moved();
}

void ScrollRect::notify_if_moved() {
  glm::vec2 n = normalized_position();
  if (n == last_notified_) return;
  // Stored before the handlers run, so one that sets the same position again finds no change and
  // the calls end.
  last_notified_ = n;
  on_value_changed.invoke(n);
}

}  // namespace rf::ui
