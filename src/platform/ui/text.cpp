// Text labels: best fit and the estimating measurer.
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace rf::ui {
namespace {

// Only the pointer is kept, so an installed measurer must outlive its use here.
const TextMeasurer* g_measurer = nullptr;

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts every byte that does not continue a UTF-8 sequence, so a two-byte "é" counts once. The
// bytes are not validated.
int code_points(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += !is_continuation(c);
  return n;
}

}  // namespace

glm::vec2 EstimateTextMeasurer::measure(std::string_view utf8, FontStyle, float size, float wrap_width,
                                        float line_spacing) const {
  const float advance = 0.55f * size;
  const float line_h = 1.2f * size * line_spacing;
  float widest = 0;
  int lines = 0;
  std::size_t pos = 0;
  // The `<=` lets an empty string, or the empty piece after a trailing newline, count as a line:
  // "a\n" measures two lines high.
  while (pos <= utf8.size()) {
    std::size_t nl = utf8.find('\n', pos);
    std::string_view para = utf8.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (wrap_width <= 0) {
      widest = std::max(widest, code_points(para) * advance);
      ++lines;
    } else {
      // Greedy: words go on the line while they fit; a word wider than the box gets a line of its own.
      float line_w = 0;
      int line_count = 1;
      std::size_t i = 0;
      while (i < para.size()) {
        std::size_t sp = para.find(' ', i);
        std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
        float w = code_points(word) * advance;
        // The joining space costs one advance, but only once the line has width. At size 20 an
        // advance is 11, so "ab cd" needs 22 + 11 + 22 = 55; with a wrap width of 50 it breaks
        // into two lines, each 22 wide.
        float with_space = line_w > 0 ? line_w + advance + w : w;
        if (line_w > 0 && with_space > wrap_width + 1e-3f) {
          widest = std::max(widest, line_w);
          ++line_count;
          line_w = w;
        } else {
          line_w = with_space;
        }
        if (sp == std::string_view::npos) break;
        // Adjacent spaces yield empty words, which still add an advance inside a line but nothing
        // at its start.
        i = sp + 1;
      }
      widest = std::max(widest, line_w);
      lines += line_count;
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return {widest, lines * line_h};
}

void set_text_measurer(const TextMeasurer* m) { g_measurer = m; }

const TextMeasurer& text_measurer() {
  static const EstimateTextMeasurer estimate;
  return g_measurer ? *g_measurer : estimate;
}

float Text::resolved_size(glm::vec2 box) const {
  if (!best_fit) return font_size;
  float key[4] = {min_size, max_size, line_spacing, float(int(font) * 2 + int(wrap))};
  if (fit_text_ == text && fit_box_ == box && std::equal(key, key + 4, fit_key_)) return fit_size_;
  const TextMeasurer& m = text_measurer();
  auto fits = [&](float s) {
    glm::vec2 sz = m.measure(text, font, s, wrap ? box.x : 0.0f, line_spacing);
    if (sz.x > box.x + 1e-3f || sz.y > box.y + 1e-3f) return false;
    if (!wrap) return true;
    // Wrapping fits any box by breaking a long word, which then reads as two:
    // a size fits only where every word stands on one line.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
      if (end > at && m.measure(text.substr(at, end - at), font, s, 0.0f, line_spacing).x > box.x + 1e-3f) return false;
      at = end + 1;
    }
    return true;
  };
  // Whole pixel sizes; the largest that fits, else the minimum.
  int lo = int(std::ceil(std::max(1.0f, min_size))), hi = int(std::floor(std::max(min_size, max_size)));
  int best = lo;
  if (hi >= lo && fits(float(lo))) {
    int a = lo, b = hi;
    while (a <= b) {
      int mid = (a + b) / 2;
      if (fits(float(mid))) {
        best = mid;
        a = mid + 1;
      } else {
        b = mid - 1;
      }
    }
  }
  fit_text_ = text;
  fit_box_ = box;
  std::copy(key, key + 4, fit_key_);
  fit_size_ = float(best);
  return fit_size_;
}

void Text::emit(DrawContext& ctx) const {
  if (text.empty()) return;
  DrawItem& it = ctx.add(tinted());
  // Best fit works in the element's own units so a scaled pop keeps the same line breaks.
  glm::vec2 box(ctx.placement().local.w, ctx.placement().local.h);
  // A box 200 wide drawn at 220 gives 1.1, so a size of 24 becomes 26.4. A zero-width box keeps
  // scale 1 to avoid the division.
  float scale = box.x > 0 ? ctx.drawn_size().x / box.x : 1.0f;
  DrawText t;
  t.text = text;
  t.font = font;
  t.size = resolved_size(box) * scale;
  t.halign = halign;
  t.valign = valign;
  t.wrap = wrap;
  t.rtl = rtl;
  t.line_spacing = line_spacing;
  it.shape = std::move(t);
}

}  // namespace rf::ui
