// Arabic shaping and bidirectional reordering for labels. Shaping turns
// letters into their joined presentation forms (initial, medial, final,
// isolated, lam-alef ligatures); reordering turns a line from reading order
// into the left-to-right order in which its glyphs are drawn. Both run on
// fribidi; the glyph rasteriser draws presentation forms one by one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rf::text {

/// Paragraph direction: from the first strong letter, or forced.
enum class Direction { automatic, ltr, rtl };

/// True when the text holds a right-to-left letter (Arabic, Hebrew, ...).
bool has_rtl(std::string_view utf8);
bool has_rtl(std::u32string_view text);

/// True when a paragraph of this text runs right to left: forced, or by its first strong letter.
bool paragraph_is_rtl(std::u32string_view text, Direction direction);

/// Joins Arabic letters into presentation forms, reading order kept; lam-alef
/// fillers are dropped. Text without Arabic comes back unchanged. Applying it
/// twice gives the same result as once.
std::string shape_arabic(std::string_view utf8);

/// Shapes and reorders text for left-to-right drawing, one line per '\n'
/// separated paragraph (brackets in right-to-left runs are mirrored).
std::string to_display_order(std::string_view utf8, Direction direction = Direction::automatic);

/// A shaped paragraph kept in reading order, for layouts that break lines
/// before reordering each one.
struct ShapedParagraph {
  std::u32string text;               // presentation forms, reading order, no fillers
  std::vector<std::int8_t> levels;   // bidi embedding level per code point; odd = right to left
  std::vector<std::uint32_t> types;  // bidi character class per code point (reordering needs it)
  bool rtl = false;                  // resolved paragraph direction
};

/// Shapes one paragraph (no '\n' inside) and resolves its embedding levels.
ShapedParagraph shape_paragraph(std::u32string_view text, Direction direction);

/// Drawing order of the line `text[begin, end)`: indices into the paragraph, left to right.
std::vector<int> visual_order(const ShapedParagraph& paragraph, int begin, int end);

}  // namespace rf::text
