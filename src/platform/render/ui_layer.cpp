// Builds the 2D layer's vertex list; fills are cut on the CPU (horizontal,
// vertical) or by angle in the fragment shader (radial).
#include "platform/render/ui_layer.h"

#include <algorithm>
#include <cmath>

namespace rf::render {

namespace {
// Turns rectangles, images, lines and glyphs into one flat vertex list, split into runs that share
// a texture and a clip. A drawing command first passes its early-out tests, then `begin` picks or
// opens a run, and six vertices are appended and counted in that run. The clip on top of the stack
// is copied into the run, so later pushes and pops leave earlier commands alone. Straight fills
// shrink the quad here; radial ones travel in each vertex's `shape`.
constexpr float kPi = 3.14159265358979f;
constexpr Rect kNoClip{0, 0, -1, -1};

Rect intersect(Rect a, Rect b) {
  if (a.w < 0) return b;
  if (b.w < 0) return a;
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

CanvasMetrics canvas_metrics(glm::ivec2 pixels, glm::vec2 reference) {
  CanvasMetrics m;
  m.pixels = glm::max(pixels, glm::ivec2(1));
  const glm::vec2 px(m.pixels);
  // The smaller ratio wins, so the whole reference area fits and the other side grows. 1600x720
  // gives ratios 1.25 and 1, hence scale 1 and a 1600x720 canvas. The floor of one pixel above
  // keeps the scale from reaching zero, which the next line divides by.
  m.scale = std::min(px.x / reference.x, px.y / reference.y);
  m.size = px / m.scale;
  return m;
}

std::uint32_t pack_colour(Colour c) {
  // Nearest, halves up: every vertex of every mesh upload comes through here,
  // where a library rounding call per channel cost a tenth of a level's build.
  // The sum is exact in double, so this rounds as lround does; not a number packs as 0.
  auto b = [](float v) {
    const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return x >= 0.0f ? static_cast<std::uint32_t>(static_cast<double>(x) + 0.5) : 0u;
  };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// The clip stack goes too, so a push left without its pop does not carry over into the next list.
void UiDrawList::clear() {
  vertices_.clear();
  batches_.clear();
  clips_.clear();
}

void UiDrawList::begin(TextureHandle texture) {
  const Rect clip = clips_.empty() ? kNoClip : clips_.back();
  if (!batches_.empty()) {
    UiBatch& last = batches_.back();
    if (last.texture == texture && last.clip == clip) return;
    if (last.vertex_count == 0) {
      last.texture = texture;
      last.clip = clip;
      return;
    }
  }
  UiBatch b;
  b.texture = texture;
  b.clip = clip;
  b.first_vertex = static_cast<std::uint32_t>(vertices_.size());
  batches_.push_back(b);
}

void UiDrawList::quad(Rect r, Rect uv, Colour colour, TextureHandle texture, float radius, glm::vec4 radial) {
  // Leaving before `begin` keeps invisible quads from splitting a run. Horizontal and vertical
  // fills with amount 0 also end here, as their cut side is 0.
  if (r.w <= 0.0f || r.h <= 0.0f || colour.a <= 0.0f) return;
  begin(texture);
  const glm::vec2 half(r.w * 0.5f, r.h * 0.5f);
  const glm::vec2 centre(r.x + half.x, r.y + half.y);
  const std::uint32_t c = pack_colour(colour);
  // The radius stops at half the shorter side: a 40x20 quad asked for 15 gets 10.
  const glm::vec4 shape(std::min(radius, std::min(half.x, half.y)), radial.x, radial.y, radial.z);
  const glm::vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
  // Two triangles per quad (no index buffer for the 2D layer).
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({corners[i], uvs[i], c, corners[i] - centre, half, shape});
  batches_.back().vertex_count += 6;
}

void UiDrawList::rect(Rect r, Colour colour) { quad(r, {0, 0, 1, 1}, colour, {}, 0.0f, {1, 0, 1, 0}); }

void UiDrawList::rounded_rect(Rect r, float radius, Colour colour) {
  quad(r, {0, 0, 1, 1}, colour, {}, std::max(0.0f, radius), {1, 0, 1, 0});
}

void UiDrawList::image(Rect r, TextureHandle texture, Rect uv, Colour tint, ImageFill fill, float corner_radius) {
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  switch (fill.method) {
    case FillMethod::none: break;
    case FillMethod::horizontal: {
      // Position and uv shrink by the same share, so the picture is cut rather than squeezed.
      // Width 200 at amount 0.25 from the right draws 50 units, shifted by 150.
      const float w = r.w * amount, uw = uv.w * amount;
      if (fill.origin == 1) {
        r.x += r.w - w;
        uv.x += uv.w - uw;
      }
      r.w = w;
      uv.w = uw;
      break;
    }
    case FillMethod::vertical: {
      // Canvas y grows downward: "from the bottom" keeps the lower part.
      const float h = r.h * amount, uh = uv.h * amount;
      if (fill.origin != 1) {
        r.y += r.h - h;
        uv.y += uv.h - uh;
      }
      r.h = h;
      uv.h = uh;
      break;
    }
    case FillMethod::radial: {
      // A radial quad keeps its full size, so the size test in `quad` would not catch an empty
      // fill.
      if (amount <= 0.0f) return;
      // The double modulo brings negative origins into 0..3 as well: -1 becomes 3, a start of 270
      // degrees.
      const float start = static_cast<float>(((fill.origin % 4) + 4) % 4) * kPi * 0.5f;
      quad(r, uv, tint, texture, corner_radius, {amount >= 1.0f ? 1.0f : amount, start, fill.clockwise ? 1.0f : -1.0f, 0});
      return;
    }
  }
  quad(r, uv, tint, texture, corner_radius, {1, 0, 1, 0});
}

void UiDrawList::line(glm::vec2 a, glm::vec2 b, float thickness, Colour colour) {
  const glm::vec2 d = b - a;
  const float len = glm::length(d);
  // The length test also protects the division by `len` below.
  if (len <= 1e-6f || thickness <= 0.0f || colour.a <= 0.0f) return;
  begin({});
  const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (thickness * 0.5f);
  const std::uint32_t c = pack_colour(colour);
  const glm::vec2 p[4] = {a + n, b + n, b - n, a - n};
  const glm::vec4 shape(0, 1, 0, 1);
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({p[i], {0.5f, 0.5f}, c, {0, 0}, {len, thickness}, shape});
  batches_.back().vertex_count += 6;
}

void UiDrawList::glyphs(TextureHandle atlas, std::span<const GlyphQuad> quads, Colour colour) {
  for (const GlyphQuad& q : quads) quad(q.screen, q.uv, colour, atlas, 0.0f, {1, 0, 1, 0});
}

// The stack holds finished intersections, so a pop restores the outer clip without recomputing it.
void UiDrawList::push_clip(Rect r) { clips_.push_back(intersect(clips_.empty() ? kNoClip : clips_.back(), r)); }

void UiDrawList::pop_clip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace rf::render
