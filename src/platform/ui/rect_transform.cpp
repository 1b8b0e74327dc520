// Layout math of interface rectangles.
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace rf::ui {

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Layout Layout::rect(float x, float y, float w, float h) {
  Layout l;
  l.anchor_min = l.anchor_max = {0, 0};
  l.pivot = {0, 0};
  l.position = {x, y};
  l.size_delta = {w, h};
  return l;
}

Layout Layout::fill(float margin) {
  Layout l;
  l.anchor_min = {0, 0};
  l.anchor_max = {1, 1};
  l.pivot = {0.5f, 0.5f};
  l.position = {0, 0};
  // The solved size is the anchors' span plus this, so margin 10 in a 200 wide parent gives 200 -
  // 20 = 180, and the centred pivot leaves 10 on each side.
  l.size_delta = {-2 * margin, -2 * margin};
  return l;
}

Layout Layout::anchored(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
  Layout l;
  l.anchor_min = l.anchor_max = anchor;
  // With the pivot on the anchor, {1, 1} and offset {-10, -10} keep the bottom-right corner 10
  // units inside the parent's, whatever the size.
  l.pivot = anchor;
  l.position = offset;
  l.size_delta = size;
  return l;
}

namespace {
glm::vec2 apply(const glm::mat3& m, glm::vec2 p) {
  glm::vec3 r = m * glm::vec3(p, 1.0f);
  return {r.x, r.y};
}

// Rotation about z as seen on screen: positive is counter-clockwise.
float screen_angle(const glm::quat& q) {
  return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}
}  // namespace

void Placement::corners(glm::vec2 out[4]) const {
  out[0] = apply(to_canvas, {local.x, local.y});
  out[1] = apply(to_canvas, {local.right(), local.y});
  out[2] = apply(to_canvas, {local.right(), local.bottom()});
  out[3] = apply(to_canvas, {local.x, local.bottom()});
}

Rect Placement::bounds() const {
  glm::vec2 c[4];
  corners(c);
  glm::vec2 lo = c[0], hi = c[0];
  // Rotation or a negative scale can make any corner the outermost one, so all four are compared.
  for (int i = 1; i < 4; ++i) {
    lo = glm::min(lo, c[i]);
    hi = glm::max(hi, c[i]);
  }
  return Rect::from_min_max(lo, hi);
}

glm::vec2 Placement::to_local(glm::vec2 canvas_point) const {
  float det = glm::determinant(to_canvas);
  // A zero scale leaves no inverse to take; the point returned lies just outside `local`, so
  // contains() fails.
  if (std::abs(det) < 1e-12f) return {local.x - 1.0f, local.y - 1.0f};  // collapsed: outside
  return apply(glm::inverse(to_canvas), canvas_point);
}

glm::vec2 Placement::center() const { return apply(to_canvas, local.center()); }

LocalLayout solve_layout(const Layout& l, const Rect& p) {
  glm::vec2 a_min = p.min() + l.anchor_min * p.size();
  glm::vec2 a_max = p.min() + l.anchor_max * p.size();
  glm::vec2 size = (a_max - a_min) + l.size_delta;
  // Per axis, a parent spanning 0..200 with anchors 0.25 and 0.75, pivot 0.5, position 10 and
  // size_delta -20 gives anchors at 50 and 150, size 80 and the pivot at 50 + 50 + 10 = 110.
  glm::vec2 pivot_pos = a_min + (a_max - a_min) * l.pivot + l.position;
  return {pivot_pos, size};
}

Placement place_child(const Placement& parent, const Layout& l, const GameObject& child) {
  LocalLayout s = solve_layout(l, parent.local);
  Placement out;
  // The origin is the pivot, so the scale and rotation below act about it; size 80 with pivot 0.5
  // spans -40..40.
  out.local = {-l.pivot.x * s.size.x, -l.pivot.y * s.size.y, s.size.x, s.size.y};
  glm::vec3 lp = child.local_position();
  glm::vec3 ls = child.local_scale();
  const glm::quat& q = child.local_rotation();
  float c = 1.0f, sn = 0.0f;
  if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {  // most interface objects never turn
    float a = screen_angle(q);
    c = std::cos(a);
    sn = std::sin(a);
  }
  glm::vec2 t = s.pivot_position + glm::vec2(lp.x, lp.y);
  // translate * rotate (counter-clockwise as seen in a y-down space) * scale, column major.
  glm::mat3 m(1.0f);
  // The minus sign accounts for y down: a quarter turn sends local (1, 0) to (0, -1), which is up
  // on screen.
  m[0] = glm::vec3(c * ls.x, -sn * ls.x, 0.0f);
  m[1] = glm::vec3(sn * ls.y, c * ls.y, 0.0f);
  m[2] = glm::vec3(t, 1.0f);
  // The parent's matrix goes on the left, so a point passes through the parent's space first. The
  // parent therefore has to be placed before its children.
  out.to_canvas = parent.to_canvas * m;
  return out;
}

RectTransform& rect_transform(GameObject& o) {
  if (auto* rt = o.get<RectTransform>()) return *rt;
  return *o.add<RectTransform>(Layout::fill());
}

}  // namespace rf::ui
