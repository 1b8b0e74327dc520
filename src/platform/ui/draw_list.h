// The interface's per-frame output: plain drawing primitives (rounded rects,
// textured quads with a fill, text boxes) in canvas pixels, which the render
// glue turns into quads. Nothing here knows about OpenGL or fonts.
//
// Canvas space: origin at the top-left of the window, y down, one unit is one
// pixel of the 1280x720 reference screen; `DrawList::scale` is window pixels
// per canvas unit.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace rf::ui {

/// RGBA, each 0..1, not premultiplied.
using Color = glm::vec4;

/// An axis-aligned rectangle: top-left corner and size (y down).
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + w, y + h}; }
  glm::vec2 size() const { return {w, h}; }
  glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  /// Half-open on the far edges, so two rects that touch never both contain a point.
  bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool operator==(const Rect&) const = default;
  static Rect from_min_max(glm::vec2 a, glm::vec2 b) { return {a.x, a.y, b.x - a.x, b.y - a.y}; }
};

/// The overlap of two rects (zero size when they do not meet).
Rect intersect(const Rect& a, const Rect& b);

enum class FontStyle : std::uint8_t { regular, bold };
enum class HAlign : std::uint8_t { left, center, right };
enum class VAlign : std::uint8_t { top, middle, bottom };

/// How a filled image shows a part of itself.
enum class FillMethod : std::uint8_t { horizontal, vertical, radial360 };
/// Where the fill starts. Horizontal: left/right; vertical: bottom/top;
/// radial: the direction from the centre at which the sweep starts.
enum class FillOrigin : std::uint8_t { left, right, bottom, top };

struct ImageFillRule {
  bool enabled = false;       ///< false: the whole image
  FillMethod method = FillMethod::horizontal;
  FillOrigin origin = FillOrigin::left;
  float amount = 1.0f;        ///< 0..1
  bool clockwise = true;      ///< radial only, as seen on screen
};

/// A flat or rounded rectangle, optionally outlined.
struct DrawRect {
  float corner_radius = 0;  ///< canvas px
  float outline_width = 0;  ///< canvas px; 0: no outline
  Color outline_color{0, 0, 0, 0};
};

/// A textured quad. An empty sprite and texture 0 mean plain white (the tint colours it).
struct DrawImage {
  std::string sprite;           ///< sprite or texture name the render glue resolves
  std::uint32_t texture = 0;    ///< a texture id (downloaded pictures); wins over `sprite` when set
  Rect uv{0, 0, 1, 1};          ///< part of the texture, 0..1, v down
  ImageFillRule fill;
  float corner_radius = 0;      ///< canvas px, rounded panel look
  bool mirror_x = false;        ///< drawn mirrored (negative scale on one axis)
};

/// A text box; the text is laid out by the renderer's text module inside `rect`.
struct DrawText {
  std::string text;             ///< utf8, reading order
  FontStyle font = FontStyle::regular;
  float size = 14;              ///< pixel size in canvas units, best fit already resolved
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::top;
  bool wrap = true;
  bool rtl = false;             ///< shape and lay out right to left
  float line_spacing = 1.0f;
};

/// One primitive. `rect` is the unrotated box in canvas px; when `angle` is
/// not 0 the box turns by `angle` radians counter-clockwise (as seen) about `pivot`.
struct DrawItem {
  Rect rect;
  float angle = 0;
  glm::vec2 pivot{0, 0};
  Color color{1, 1, 1, 1};      ///< final colour: widget colour, state tint and group alpha
  bool clipped = false;
  Rect clip;                    ///< canvas px; only when `clipped`
  std::uint64_t object_id = 0;  ///< the scene object that drew it (0 for immediate-mode draws)
  std::variant<DrawRect, DrawImage, DrawText> shape;

  const DrawRect* as_rect() const { return std::get_if<DrawRect>(&shape); }
  const DrawImage* as_image() const { return std::get_if<DrawImage>(&shape); }
  const DrawText* as_text() const { return std::get_if<DrawText>(&shape); }
};

/// One canvas's (or the immediate-mode layer's) primitives, in draw order.
struct DrawList {
  glm::vec2 scale{1, 1};       ///< window px per canvas unit
  glm::vec2 size{1280, 720};   ///< canvas size in canvas units
  int sort_order = 0;
  std::vector<DrawItem> items;
  void clear() { items.clear(); }
};

/// Everything the interface draws in a frame, back to front.
struct UiFrame {
  std::vector<DrawList> canvases;  ///< by sort order
  DrawList gui;                    ///< the immediate-mode layer, on top, in window px (scale 1)
};

}  // namespace rf::ui
