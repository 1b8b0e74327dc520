// Lays a label's text out in its box: fallback fonts per code point, Arabic
// shaping, line breaking, bidi reordering per line, alignment and best-fit
// shrinking. The result is a list of textured quads into the glyph atlas, in
// pixels relative to the box's top-left corner (y down), for the renderer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/arabic_shaper.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"

namespace rf::text {

/// `start` is left for left-to-right text and right for right-to-left text.
enum class HAlign { start, left, centre, right };
enum class VAlign { top, middle, bottom };

struct LayoutParams {
  int pixel_size = 24;             // em size, px
  float box_width = 0;             // px; 0 or less: no limit (no wrapping, no fitting across)
  float box_height = 0;            // px; 0 or less: no limit
  HAlign h_align = HAlign::start;
  VAlign v_align = VAlign::top;
  bool wrap = true;                // break lines at spaces to stay inside box_width
  bool best_fit = false;           // shrink the size until the text fits the box
  int min_pixel_size = 6;          // best fit never goes below this, px
  Direction direction = Direction::automatic;
  float line_spacing = 1.0f;       // multiple of the natural line advance
};

/// One glyph to draw: a screen rectangle and the atlas rectangle that fills it.
struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // px, relative to the box's top-left, y down
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas UVs, 0..1, v down
  int page = 0;                           // atlas page
};

struct TextLayout {
  std::vector<GlyphQuad> quads;  // in drawing order, left to right per line
  float width = 0;               // widest line, px
  float height = 0;              // from the top of the first line to the bottom of the last, px
  float left = 0, top = 0;       // where the text block starts inside the box, px
  int pixel_size = 0;            // size used, after best fit
  int line_count = 0;
  bool rtl = false;              // resolved paragraph direction
  bool fits = true;              // false when the text still overflows the box
};

/// Lays out UTF-8 text and rasterises the glyphs it needs into `atlas`.
TextLayout layout_text(std::string_view utf8, const FontSet& fonts, GlyphAtlas& atlas, const LayoutParams& params);

/// The same layout without quads and without touching an atlas (for sizing widgets).
TextLayout measure_text(std::string_view utf8, const FontSet& fonts, const LayoutParams& params);

/// The whole em size a label asked for at `px` is drawn at: rounded down, so a
/// label fitted to its box at its own size never draws wider than it was fitted
/// (a size rounded up on a scaled screen broke fitted words in two).
inline int glyph_pixel_size(float px) { return px + 1e-3f < 1.0f ? 1 : static_cast<int>(px + 1e-3f); }

}  // namespace rf::text
