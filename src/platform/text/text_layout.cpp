// Text layout (see text_layout.h). Three stages:
//   prepare  - decode, split paragraphs, shape, pick a font per code point
//              (independent of the size, done once per call);
//   measure  - advances, line breaks and block size at one pixel size
//              (repeated while best fit searches for a size);
//   place    - reorder each line for drawing and emit the atlas quads.
#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/text/utf8.h"

namespace rf::text {
namespace {

// Slack for float sums when comparing a width or height with the box.
constexpr float kFitSlack = 0.01f;

bool is_break_space(char32_t cp) { return cp == U' '; }

// Format and control characters steer bidi or joining; they are never drawn.
bool is_invisible(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF;
}

// Combining marks drawn over or under the letter before them: Arabic harakat,
// tanwin, shadda, sukun, the small high letters and Quranic marks, and the
// general combining accents.
bool is_combining_mark(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x0610 && cp <= 0x061A) || (cp >= 0x064B && cp <= 0x065F) ||
         cp == 0x0670 || (cp >= 0x06D6 && cp <= 0x06DC) || (cp >= 0x06DF && cp <= 0x06E4) || cp == 0x06E7 ||
         cp == 0x06E8 || (cp >= 0x06EA && cp <= 0x06ED) || (cp >= 0x08D3 && cp <= 0x08FF && cp != 0x08E2);
}

struct Char {
  const Font* font = nullptr;
  int glyph = 0;
  bool space = false;      // a break opportunity
  bool invisible = false;  // takes no room and draws nothing
  bool mark = false;       // placed on its base letter instead of at the pen
};

struct Paragraph {
  ShapedParagraph shaped;
  std::vector<Char> chars;
  bool has_marks = false;
};

struct Prepared {
  std::vector<Paragraph> paragraphs;
  const Font* primary = nullptr;
  bool rtl = false;
};

struct Line {
  int paragraph = 0;
  int begin = 0;
  int end = 0;  // trailing spaces excluded
  float width = 0;
};

struct Measured {
  int pixel_size = 0;
  std::vector<Line> lines;
  std::vector<std::vector<float>> advance;  // per paragraph, per code point
  std::vector<std::vector<float>> kern;     // adjustment towards the next code point
  float width = 0;
  float height = 0;
  float ascent = 0;
  float descent = 0;
  float line_advance = 0;
  bool broke_word = false;
  bool fits = true;
};

Prepared prepare(std::string_view utf8, const FontSet& fonts, Direction direction) {
  Prepared out;
  out.primary = fonts.primary();
  std::u32string text = utf8_to_u32(utf8);
  // One line-break convention and no tabs: "\r\n" and "\r" end a paragraph, a tab is a space.
  std::u32string clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp == U'\r') {
      if (i + 1 < text.size() && text[i + 1] == U'\n') continue;
      cp = U'\n';
    }
    if (cp == U'\t') cp = U' ';
    clean.push_back(cp);
  }
  // One direction for the whole label, so every line aligns the same way.
  out.rtl = paragraph_is_rtl(clean, direction);
  const Direction forced = out.rtl ? Direction::rtl : Direction::ltr;

  std::size_t start = 0;
  while (true) {
    const std::size_t nl = clean.find(U'\n', start);
    const std::size_t end = nl == std::u32string::npos ? clean.size() : nl;
    const std::u32string_view para = std::u32string_view(clean).substr(start, end - start);
    Paragraph p;
    if (out.rtl || has_rtl(para)) {
      p.shaped = shape_paragraph(para, forced);
    } else {
      p.shaped.text.assign(para.begin(), para.end());
      p.shaped.levels.assign(para.size(), 0);
      p.shaped.types.assign(para.size(), 0);
    }
    p.chars.resize(p.shaped.text.size());
    for (std::size_t i = 0; i < p.chars.size(); ++i) {
      const char32_t cp = p.shaped.text[i];
      Char& c = p.chars[i];
      c.space = is_break_space(cp);
      c.invisible = is_invisible(cp);
      if (c.invisible) continue;
      c.mark = is_combining_mark(cp);
      p.has_marks = p.has_marks || c.mark;
      const FontSet::Pick pick = fonts.pick(cp);
      c.font = pick.font;
      c.glyph = pick.glyph;
    }
    out.paragraphs.push_back(std::move(p));
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return out;
}

// Greedy line breaking of one paragraph into `out.lines`.
void break_paragraph(const Paragraph& p, int index, const std::vector<float>& adv, const std::vector<float>& kern,
                     float box_width, bool wrap, bool allow_word_break, Measured& out) {
  const int n = static_cast<int>(p.chars.size());
  auto span_width = [&](int b, int e) {
    float w = 0;
    for (int i = b; i < e; ++i) w += adv[static_cast<std::size_t>(i)] + kern[static_cast<std::size_t>(i)];
    if (e > b) w -= kern[static_cast<std::size_t>(e - 1)];
    return w;
  };
  auto trimmed_end = [&](int b, int e) {
    while (e > b && p.chars[static_cast<std::size_t>(e - 1)].space) --e;
    return e;
  };

  if (!wrap || box_width <= 0) {
    const int e = trimmed_end(0, n);
    out.lines.push_back({index, 0, e, span_width(0, e)});
    return;
  }

  int line_begin = 0;
  int content_end = 0;     // end of the last word on the current line
  bool has_content = false;
  int i = 0;
  while (i < n) {
    // A word: leading spaces of the paragraph stick to its first word, so they are kept.
    const int ws = i;
    int we = ws;
    if (ws == 0) {
      while (we < n && p.chars[static_cast<std::size_t>(we)].space) ++we;
      if (we == n) break;  // nothing but spaces
    }
    while (we < n && !p.chars[static_cast<std::size_t>(we)].space) ++we;
    int se = we;
    while (se < n && p.chars[static_cast<std::size_t>(se)].space) ++se;
    i = se;
    if (we == ws) continue;  // only spaces: they trail the previous word

    if (has_content && span_width(line_begin, we) <= box_width + kFitSlack) {
      content_end = we;
      continue;
    }
    if (has_content) {
      out.lines.push_back({index, line_begin, content_end, span_width(line_begin, content_end)});
      line_begin = ws;
    }
    has_content = true;
    content_end = we;
    if (span_width(ws, we) <= box_width + kFitSlack || !allow_word_break) continue;

    // The word alone is wider than the box: cut it between code points.
    out.broke_word = true;
    int chunk = ws;
    for (int c = ws + 1; c < we; ++c) {
      if (span_width(chunk, c + 1) > box_width + kFitSlack) {
        out.lines.push_back({index, chunk, c, span_width(chunk, c)});
        chunk = c;
      }
    }
    line_begin = chunk;
  }
  if (!has_content) {
    out.lines.push_back({index, 0, 0, 0});
    return;
  }
  out.lines.push_back({index, line_begin, content_end, span_width(line_begin, content_end)});
}

// Where a combining mark goes. The font's own mark outlines sit at a fixed
// spot beside the pen, made for a shaper that moves them onto their letter;
// a mark left there lands on the neighbouring letter of a right-to-left run.
// So each mark is centred over the ink of its base (the letter before it in
// reading order), and marks on one letter are stacked: shadda sits on the
// letter, the other marks above or below it and one another.
struct MarkPlace {
  int base = -1;      // code point the mark sits on; -1: not a mark, or no letter before it
  float centre = 0;   // the base's ink centre from its pen position, px
  float lift = 0;     // added to the mark's own vertical place, px (y down)
};

bool is_shadda(char32_t cp) { return cp == 0x0651; }

void place_marks(const Paragraph& p, int begin, int end, int pixel_size, std::vector<MarkPlace>& out) {
  out.assign(static_cast<std::size_t>(std::max(end - begin, 0)), MarkPlace{});
  const float gap = std::max(1.0f, std::round(0.06f * static_cast<float>(pixel_size)));
  int i = begin;
  while (i < end) {
    const Char& b = p.chars[static_cast<std::size_t>(i)];
    int run_end = i + 1;
    while (run_end < end && p.chars[static_cast<std::size_t>(run_end)].mark) ++run_end;
    if (b.mark || b.invisible || b.space || run_end == i + 1) {
      i = run_end;
      continue;
    }
    const GlyphMetrics& bg = b.font->glyph_metrics(b.glyph, pixel_size);
    float above = bg.empty() ? 0.0f : static_cast<float>(bg.y0);  // ink edges the next mark must clear
    float below = bg.empty() ? 0.0f : static_cast<float>(bg.y1);
    // Shadda first, then the rest in reading order.
    std::vector<int> stack;
    for (int j = i + 1; j < run_end; ++j) {
      if (is_shadda(p.shaped.text[static_cast<std::size_t>(j)])) stack.push_back(j);
    }
    for (int j = i + 1; j < run_end; ++j) {
      if (!is_shadda(p.shaped.text[static_cast<std::size_t>(j)])) stack.push_back(j);
    }
    for (const int j : stack) {
      const Char& c = p.chars[static_cast<std::size_t>(j)];
      if (c.invisible) continue;
      const GlyphMetrics& g = c.font->glyph_metrics(c.glyph, pixel_size);
      MarkPlace& mp = out[static_cast<std::size_t>(j - begin)];
      mp.base = i;
      mp.centre = bg.empty() ? 0.0f : 0.5f * static_cast<float>(bg.x0 + bg.x1);
      if (g.empty()) continue;
      if (g.y0 + g.y1 < 0) {  // ink centre above the baseline
        if (static_cast<float>(g.y1) > above - gap) mp.lift = above - gap - static_cast<float>(g.y1);
        above = std::min(above, static_cast<float>(g.y0) + mp.lift);
      } else {
        if (static_cast<float>(g.y0) < below + gap) mp.lift = below + gap - static_cast<float>(g.y0);
        below = std::max(below, static_cast<float>(g.y1) + mp.lift);
      }
    }
    i = run_end;
  }
}

Measured measure(const Prepared& prep, int pixel_size, const LayoutParams& params, bool allow_word_break) {
  Measured m;
  m.pixel_size = pixel_size;
  const FontMetrics fm = prep.primary->metrics(pixel_size);
  float ink_top = 0;
  float ink_bottom = 0;
  std::vector<MarkPlace> marks;
  m.advance.resize(prep.paragraphs.size());
  m.kern.resize(prep.paragraphs.size());
  for (std::size_t pi = 0; pi < prep.paragraphs.size(); ++pi) {
    const Paragraph& p = prep.paragraphs[pi];
    auto& adv = m.advance[pi];
    auto& kern = m.kern[pi];
    adv.assign(p.chars.size(), 0.0f);
    kern.assign(p.chars.size(), 0.0f);
    for (std::size_t i = 0; i < p.chars.size(); ++i) {
      const Char& c = p.chars[i];
      if (c.invisible) continue;
      const GlyphMetrics& g = c.font->glyph_metrics(c.glyph, pixel_size);
      adv[i] = g.advance;
      if (!g.empty() && !c.space) {
        ink_top = std::max(ink_top, static_cast<float>(-g.y0));
        ink_bottom = std::max(ink_bottom, static_cast<float>(g.y1));
      }
      // Kerning only inside a left-to-right run of one font, where the next
      // code point is also the next glyph drawn: then measuring in reading
      // order and drawing in visual order agree.
      if (i + 1 < p.chars.size()) {
        const Char& next = p.chars[i + 1];
        const std::int8_t level = p.shaped.levels[i];
        if (!c.space && !next.space && !next.invisible && next.font == c.font && level % 2 == 0 &&
            p.shaped.levels[i + 1] == level) {
          kern[i] = c.font->kerning(c.glyph, next.glyph, pixel_size);
        }
      }
    }
    if (p.has_marks) {
      // Stacked marks reach further than any one glyph does.
      place_marks(p, 0, static_cast<int>(p.chars.size()), pixel_size, marks);
      for (std::size_t i = 0; i < p.chars.size(); ++i) {
        const Char& c = p.chars[i];
        if (!c.mark || c.invisible || marks[i].lift == 0) continue;
        const GlyphMetrics& g = c.font->glyph_metrics(c.glyph, pixel_size);
        ink_top = std::max(ink_top, -(static_cast<float>(g.y0) + marks[i].lift));
        ink_bottom = std::max(ink_bottom, static_cast<float>(g.y1) + marks[i].lift);
      }
    }
    break_paragraph(p, static_cast<int>(pi), adv, kern, params.box_width, params.wrap, allow_word_break, m);
  }
  // Lines are as tall as the primary font says, or as the ink needs: Arabic
  // glyphs from the fallback font may reach further than the Latin metrics.
  m.ascent = std::max(fm.ascent, ink_top);
  m.descent = std::max(fm.descent, ink_bottom);
  m.line_advance = (m.ascent + m.descent + fm.line_gap) * std::max(params.line_spacing, 0.0f);
  for (const Line& l : m.lines) m.width = std::max(m.width, l.width);
  const auto count = static_cast<float>(m.lines.size());
  m.height = m.lines.empty() ? 0.0f : m.ascent + m.descent + (count - 1.0f) * m.line_advance;
  m.fits = (params.box_width <= 0 || m.width <= params.box_width + kFitSlack) &&
           (params.box_height <= 0 || m.height <= params.box_height + kFitSlack);
  return m;
}

// Largest size in [lo, hi] whose layout fits (and, when asked, breaks no word).
bool search_size(const Prepared& prep, int lo, int hi, const LayoutParams& params, bool allow_word_break, Measured& best) {
  bool found = false;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    Measured m = measure(prep, mid, params, allow_word_break);
    if (m.fits && (allow_word_break || !m.broke_word)) {
      best = std::move(m);
      found = true;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found;
}

TextLayout run(std::string_view utf8, const FontSet& fonts, GlyphAtlas* atlas, const LayoutParams& params) {
  TextLayout out;
  if (fonts.empty()) {
    log::problem("text: layout asked with an empty font set");
    return out;
  }
  const Prepared prep = prepare(utf8, fonts, params.direction);
  out.rtl = prep.rtl;

  const int requested = std::clamp(params.pixel_size, 1, 1024);
  const int minimum = std::clamp(params.min_pixel_size, 1, requested);
  Measured m = measure(prep, requested, params, false);
  if (params.best_fit && (!m.fits || m.broke_word)) {
    // Shrinking is preferred to cutting a word; cutting to overflowing.
    if (!search_size(prep, minimum, requested - 1, params, false, m) &&
        !search_size(prep, minimum, requested, params, true, m)) {
      m = measure(prep, minimum, params, true);
    }
  } else if (!m.fits && params.wrap) {
    m = measure(prep, requested, params, true);
  }

  out.pixel_size = m.pixel_size;
  out.line_count = static_cast<int>(m.lines.size());
  out.width = m.width;
  out.height = m.height;
  out.fits = m.fits;

  const float ref_width = params.box_width > 0 ? params.box_width : m.width;
  if (params.box_height > 0) {
    if (params.v_align == VAlign::middle) out.top = (params.box_height - m.height) * 0.5f;
    if (params.v_align == VAlign::bottom) out.top = params.box_height - m.height;
  }
  HAlign h = params.h_align;
  if (h == HAlign::start) h = prep.rtl ? HAlign::right : HAlign::left;
  auto line_x = [&](float w) {
    switch (h) {
      case HAlign::right: return ref_width - w;
      case HAlign::centre: return (ref_width - w) * 0.5f;
      default: return 0.0f;
    }
  };
  out.left = ref_width;
  for (const Line& l : m.lines) out.left = std::min(out.left, line_x(l.width));
  if (m.lines.empty()) out.left = 0;
  if (atlas == nullptr) return out;

  std::vector<float> pen_at;
  std::vector<MarkPlace> marks;
  for (std::size_t li = 0; li < m.lines.size(); ++li) {
    const Line& line = m.lines[li];
    const Paragraph& p = prep.paragraphs[static_cast<std::size_t>(line.paragraph)];
    const auto& adv = m.advance[static_cast<std::size_t>(line.paragraph)];
    const auto& kern = m.kern[static_cast<std::size_t>(line.paragraph)];
    const float baseline = std::round(out.top + m.ascent + static_cast<float>(li) * m.line_advance);
    const std::vector<int> order = visual_order(p.shaped, line.begin, line.end);
    pen_at.assign(p.chars.size(), 0.0f);
    float pen = line_x(line.width);
    for (std::size_t k = 0; k < order.size(); ++k) {
      const int idx = order[k];
      pen_at[static_cast<std::size_t>(idx)] = std::round(pen);
      if (p.chars[static_cast<std::size_t>(idx)].invisible) continue;
      pen += adv[static_cast<std::size_t>(idx)];
      if (k + 1 < order.size() && order[k + 1] == idx + 1) pen += kern[static_cast<std::size_t>(idx)];
    }
    if (p.has_marks) place_marks(p, line.begin, line.end, m.pixel_size, marks);
    for (const int idx : order) {
      const Char& c = p.chars[static_cast<std::size_t>(idx)];
      if (c.invisible || c.space) continue;
      const GlyphMetrics& g = c.font->glyph_metrics(c.glyph, m.pixel_size);
      if (g.empty()) continue;
      const AtlasSlot& slot = c.font->rasterise(*atlas, c.glyph, m.pixel_size);
      if (slot.page < 0) continue;
      float x = pen_at[static_cast<std::size_t>(idx)] + static_cast<float>(g.x0);
      float y = baseline + static_cast<float>(g.y0);
      if (c.mark && p.has_marks) {
        const MarkPlace& mp = marks[static_cast<std::size_t>(idx - line.begin)];
        if (mp.base >= 0) {
          x = std::round(pen_at[static_cast<std::size_t>(mp.base)] + mp.centre - 0.5f * static_cast<float>(g.x1 - g.x0));
          y += mp.lift;
        }
      }
      out.quads.push_back({x, y, x + static_cast<float>(slot.width), y + static_cast<float>(slot.height), slot.u0, slot.v0,
                           slot.u1, slot.v1, slot.page});
    }
  }
  return out;
}

}  // namespace

TextLayout layout_text(std::string_view utf8, const FontSet& fonts, GlyphAtlas& atlas, const LayoutParams& params) {
  return run(utf8, fonts, &atlas, params);
}

TextLayout measure_text(std::string_view utf8, const FontSet& fonts, const LayoutParams& params) {
  return run(utf8, fonts, nullptr, params);
}

}  // namespace rf::text
