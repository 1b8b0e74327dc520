// Images, raw images and the fill geometry shared with the renderer.
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rf::ui {

DrawContext::DrawContext(DrawList& out, const Placement& p, float alpha, bool clipped, const Rect& clip,
                         std::uint64_t id)
    : out_(out), placement_(p), alpha_(alpha), clipped_(clipped), clip_(clip), id_(id) {
  const glm::mat3& m = p.to_canvas;
  glm::vec2 c0(m[0]), c1(m[1]);
  float det = c0.x * c1.y - c0.y * c1.x;
  mirror_ = det < 0.0f;
  float sx = glm::length(c0), sy = glm::length(c1);
  if (mirror_) sx = -sx;
  // Counter-clockwise as seen in y-down space: the local x axis maps to (cos, -sin).
  angle_ = sx != 0.0f ? std::atan2(-c0.y / sx, c0.x / sx) : 0.0f;
  if (std::abs(angle_) < 1e-6f) angle_ = 0.0f;
  pivot_ = glm::vec2(m[2]);
  float xa = p.local.x * sx, xb = p.local.right() * sx;
  float ya = p.local.y * sy, yb = p.local.bottom() * sy;
  box_ = Rect::from_min_max(pivot_ + glm::vec2(std::min(xa, xb), std::min(ya, yb)),
                            pivot_ + glm::vec2(std::max(xa, xb), std::max(ya, yb)));
}

DrawItem& DrawContext::add(const Color& color) {
  DrawItem& it = out_.items.emplace_back();
  it.rect = box_;
  it.angle = angle_;
  it.pivot = pivot_;
  it.color = color;
  it.color.a *= alpha_;
  it.clipped = clipped_;
  it.clip = clip_;
  it.object_id = id_;
  return it;
}

void Graphic::on_created() { rect_transform(object()); }

void Image::set_fill(float amount) { fill_amount = std::clamp(amount, 0.0f, 1.0f); }

ImageFillRule Image::fill() const {
  ImageFillRule f;
  f.enabled = type == ImageType::filled;
  f.method = fill_method;
  f.origin = fill_origin;
  f.amount = std::clamp(fill_amount, 0.0f, 1.0f);
  f.clockwise = fill_clockwise;
  return f;
}

void Image::emit(DrawContext& ctx) const {
  ImageFillRule f = fill();
  if (f.enabled && f.amount <= 0.0f) return;
  bool plain = sprite.empty() && texture == 0 && !(f.enabled && f.amount < 1.0f);
  if (plain) {
    DrawItem& it = ctx.add(tinted());
    it.shape = DrawRect{corner_radius, outline_width, outline_color};
    return;
  }
  DrawItem& it = ctx.add(tinted());
  DrawImage img;
  img.sprite = sprite;
  img.texture = texture;
  img.fill = f;
  img.corner_radius = corner_radius;
  img.mirror_x = ctx.mirrored();
  it.shape = std::move(img);
}

void RawImage::emit(DrawContext& ctx) const {
  DrawItem& it = ctx.add(tinted());
  DrawImage img;
  img.texture = texture;
  img.sprite = texture_name;
  img.uv = uv;
  img.mirror_x = ctx.mirrored();
  it.shape = std::move(img);
}

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Direction the radial sweep starts at, as an angle in y-down space (atan2(y, x)),
// where increasing angles turn clockwise as seen.
float radial_start(FillOrigin o) {
  switch (o) {
    case FillOrigin::bottom: return std::numbers::pi_v<float> * 0.5f;
    case FillOrigin::right: return 0.0f;
    case FillOrigin::top: return -std::numbers::pi_v<float> * 0.5f;
    case FillOrigin::left: return std::numbers::pi_v<float>;
  }
  return 0.0f;
}

float wrap_angle(float a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0f ? a + kTwoPi : a;
}

// The point where a ray from the centre at angle `a` leaves the unit square.
glm::vec2 square_exit(float a) {
  glm::vec2 d(std::cos(a), std::sin(a));
  float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return glm::vec2(0.5f) + d * t;
}

}  // namespace

bool fill_covers(const ImageFillRule& f, glm::vec2 p) {
  if (!f.enabled || f.amount >= 1.0f) return true;
  if (f.amount <= 0.0f) return false;
  switch (f.method) {
    case FillMethod::horizontal:
      return f.origin == FillOrigin::right ? p.x >= 1.0f - f.amount : p.x <= f.amount;
    case FillMethod::vertical:
      return f.origin == FillOrigin::top ? p.y <= f.amount : p.y >= 1.0f - f.amount;
    case FillMethod::radial360: {
      glm::vec2 d = p - glm::vec2(0.5f);
      if (d.x == 0.0f && d.y == 0.0f) return true;
      float a = std::atan2(d.y, d.x);
      float start = radial_start(f.origin);
      float swept = wrap_angle(f.clockwise ? a - start : start - a);
      return swept <= f.amount * kTwoPi;
    }
  }
  return true;
}

std::vector<glm::vec2> fill_polygon(const ImageFillRule& f) {
  float amount = f.enabled ? std::clamp(f.amount, 0.0f, 1.0f) : 1.0f;
  if (amount <= 0.0f) return {};
  if (!f.enabled || f.method == FillMethod::horizontal || f.method == FillMethod::vertical) {
    Rect r{0, 0, 1, 1};
    if (f.enabled && f.method == FillMethod::horizontal) {
      r.w = amount;
      if (f.origin == FillOrigin::right) r.x = 1.0f - amount;
    } else if (f.enabled) {
      r.h = amount;
      if (f.origin != FillOrigin::top) r.y = 1.0f - amount;
    }
    return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
  }
  // Radial: a fan from the centre along the square's edge, corners included.
  const float sweep = amount * kTwoPi;
  const float dir = f.clockwise ? 1.0f : -1.0f;
  const float start = radial_start(f.origin);
  std::vector<glm::vec2> poly{glm::vec2(0.5f), square_exit(start)};
  // Corners sit at odd multiples of 45 degrees; visit those strictly inside the sweep, in order.
  const float quarter = std::numbers::pi_v<float> * 0.5f;
  const float first_corner = std::numbers::pi_v<float> * 0.25f;
  float rel0 = wrap_angle(dir * (first_corner - start));
  // Relative angle (along the sweep) of the first corner ahead of the start.
  float rel = std::fmod(rel0, quarter);
  if (rel <= 1e-6f) rel += quarter;
  for (; rel < sweep - 1e-6f; rel += quarter) poly.push_back(square_exit(start + dir * rel));
  poly.push_back(square_exit(start + dir * sweep));
  return poly;
}

}  // namespace rf::ui
