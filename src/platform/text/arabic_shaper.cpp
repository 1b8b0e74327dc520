// Arabic shaping and bidi reordering on fribidi (see arabic_shaper.h).
#include "platform/text/arabic_shaper.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/text/utf8.h"

namespace rf::text {
namespace {

// fribidi writes a zero width no-break space where the alef of a lam-alef
// ligature was; the font would draw it as a box or a gap.
constexpr char32_t kLigatureFiller = 0xFEFF;

bool is_rtl_letter(char32_t cp) { return FRIBIDI_IS_RTL_LETTER(fribidi_get_bidi_type(cp)); }

FriBidiParType requested(Direction d) {
  switch (d) {
    case Direction::ltr: return FRIBIDI_PAR_LTR;
    case Direction::rtl: return FRIBIDI_PAR_RTL;
    case Direction::automatic: break;
  }
  return FRIBIDI_PAR_ON;
}

// Runs the bidi algorithm and the requested shaping on one paragraph.
ShapedParagraph shape(std::u32string_view in, Direction direction, FriBidiFlags flags) {
  static_assert(std::is_same_v<FriBidiLevel, std::int8_t> && std::is_same_v<FriBidiCharType, std::uint32_t>);
  ShapedParagraph p;
  const auto n = static_cast<FriBidiStrIndex>(in.size());
  std::vector<FriBidiChar> chars(in.begin(), in.end());
  p.types.resize(in.size());
  p.levels.assign(in.size(), 0);
  if (n == 0) {
    p.rtl = direction == Direction::rtl;
    return p;
  }
  FriBidiChar* str = chars.data();
  fribidi_get_bidi_types(str, n, p.types.data());
  std::vector<FriBidiBracketType> brackets(in.size());
  fribidi_get_bracket_types(str, n, p.types.data(), brackets.data());
  FriBidiParType base = requested(direction);
  if (fribidi_get_par_embedding_levels_ex(p.types.data(), brackets.data(), n, &base, p.levels.data()) == 0) {
    log::warn("text: bidi levels could not be resolved; drawing in reading order");
    p.text.assign(in.begin(), in.end());
    p.levels.assign(in.size(), 0);
    p.rtl = false;
    return p;
  }
  p.rtl = base == FRIBIDI_PAR_RTL;
  std::vector<FriBidiArabicProp> joining(in.size());
  fribidi_get_joining_types(str, n, joining.data());
  fribidi_join_arabic(p.types.data(), n, p.levels.data(), joining.data());
  fribidi_shape(flags, p.levels.data(), n, joining.data(), str);

  p.text.resize(in.size());
  std::size_t out = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == kLigatureFiller) continue;
    p.text[out] = static_cast<char32_t>(chars[i]);
    p.levels[out] = p.levels[i];
    p.types[out] = p.types[i];
    ++out;
  }
  p.text.resize(out);
  p.levels.resize(out);
  p.types.resize(out);
  return p;
}

// Calls `fn` on each '\n' separated paragraph and joins the results with '\n'.
template <typename Fn>
std::string per_paragraph(std::string_view utf8, Fn fn) {
  const std::u32string all = utf8_to_u32(utf8);
  std::u32string out;
  out.reserve(all.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = all.find(U'\n', start);
    const std::size_t end = nl == std::u32string::npos ? all.size() : nl;
    out += fn(std::u32string_view(all).substr(start, end - start));
    if (nl == std::u32string::npos) break;
    out.push_back(U'\n');
    start = nl + 1;
  }
  return u32_to_utf8(out);
}

}  // namespace

bool has_rtl(std::u32string_view text) {
  for (char32_t cp : text) {
    if (is_rtl_letter(cp)) return true;
  }
  return false;
}

bool has_rtl(std::string_view utf8) {
  // Every right-to-left letter lies beyond ASCII; skip the decode for plain labels.
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) return has_rtl(utf8_to_u32(utf8));
  }
  return false;
}

bool paragraph_is_rtl(std::u32string_view text, Direction direction) {
  if (direction != Direction::automatic) return direction == Direction::rtl;
  for (char32_t cp : text) {
    const FriBidiCharType t = fribidi_get_bidi_type(cp);
    if (FRIBIDI_IS_LETTER(t)) return FRIBIDI_IS_RTL(t);
  }
  return false;
}

std::string shape_arabic(std::string_view utf8) {
  if (!has_rtl(utf8)) return std::string(utf8);
  // No mirroring here: the text stays in reading order and is reordered (and
  // mirrored) once, when it is laid out.
  return per_paragraph(utf8, [](std::u32string_view para) {
    return shape(para, Direction::automatic, FRIBIDI_FLAGS_ARABIC).text;
  });
}

std::string to_display_order(std::string_view utf8, Direction direction) {
  return per_paragraph(utf8, [direction](std::u32string_view para) {
    const ShapedParagraph p = shape_paragraph(para, direction);
    std::u32string line;
    line.reserve(p.text.size());
    for (int i : visual_order(p, 0, static_cast<int>(p.text.size()))) line.push_back(p.text[static_cast<std::size_t>(i)]);
    return line;
  });
}

ShapedParagraph shape_paragraph(std::u32string_view text, Direction direction) {
  return shape(text, direction, FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC);
}

std::vector<int> visual_order(const ShapedParagraph& paragraph, int begin, int end) {
  const int size = static_cast<int>(paragraph.text.size());
  begin = std::clamp(begin, 0, size);
  end = std::clamp(end, begin, size);
  std::vector<int> map(static_cast<std::size_t>(end - begin));
  std::iota(map.begin(), map.end(), begin);
  bool all_ltr = !paragraph.rtl;
  for (int i = begin; i < end && all_ltr; ++i) all_ltr = paragraph.levels[static_cast<std::size_t>(i)] == 0;
  if (all_ltr || map.empty()) return map;

  // fribidi rewrites the levels of trailing spaces, so it gets a copy of the line's.
  std::vector<FriBidiLevel> levels(paragraph.levels.begin() + begin, paragraph.levels.begin() + end);
  const FriBidiParType base = paragraph.rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, paragraph.types.data() + begin, end - begin, 0, base, levels.data(),
                           nullptr, map.data()) == 0) {
    log::warn("text: line could not be reordered; drawing in reading order");
    std::iota(map.begin(), map.end(), begin);
  }
  return map;
}

}  // namespace rf::text
