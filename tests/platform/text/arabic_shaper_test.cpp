// Arabic shaping and bidi reordering against the presentation forms a reader
// expects, plus the UTF-8 conversion they run on.
#include "platform/text/arabic_shaper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace rf::text {
namespace {

std::vector<char32_t> code_points(std::string_view utf8) {
  const std::u32string u = utf8_to_u32(utf8);
  return {u.begin(), u.end()};
}

TEST(Utf8, DecodesAndReplacesMalformedInput) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
  } cases[] = {
      {"ascii", "Go!", {U'G', U'o', U'!'}},
      {"two three four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97", {0xE9, 0x20AC, 0x1F697}},
      {"arabic", "\xD8\xA7\xD8\xA8", {0x0627, 0x0628}},
      {"stray continuation", "a\x80" "b", {U'a', 0xFFFD, U'b'}},
      {"truncated at end", "a\xE2\x82", {U'a', 0xFFFD}},
      {"truncated before ascii", "\xE2\x82" "b", {0xFFFD, U'b'}},
      {"overlong slash", "\xC0\xAF", {0xFFFD}},
      {"surrogate", "\xED\xA0\x80", {0xFFFD}},
      {"beyond unicode", "\xF4\x90\x80\x80", {0xFFFD}},
      {"invalid lead", "\xFF" "x", {0xFFFD, U'x'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_points(c.bytes), c.expected);
  }
}

TEST(Utf8, RoundTripsEveryPlane) {
  const std::u32string text{U'A', 0x7FF, 0x800, 0xFFFD, 0xFEFB, 0x10000, 0x10FFFF};
  EXPECT_EQ(utf8_to_u32(u32_to_utf8(text)), text);
  EXPECT_EQ(u32_to_utf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ArabicShaper, WordsTakeTheirJoinedForms) {
  const struct {
    const char* meaning;
    const char* word;
    std::vector<char32_t> forms;  // reading order
  } cases[] = {
      // alef (isolated), beh (initial), dal (final), alef with hamza (isolated)
      {"start", "ابدأ", {0xFE8D, 0xFE91, 0xFEAA, 0xFE83}},
      // alef, lam (initial), ain (medial), beh (final)
      {"play", "العب", {0xFE8D, 0xFEDF, 0xFECC, 0xFE90}},
      // alef, lam + alef with hamza below as one ligature, ain, dal, alef, dal, alef, teh
      {"settings", "الإعدادات", {0xFE8D, 0xFEF9, 0xFECB, 0xFEAA, 0xFE8D, 0xFEA9, 0xFE8D, 0xFE95}},
      // seen (initial), lam-alef joined on its right (final), meem (isolated)
      {"peace", "سلام", {0xFEB3, 0xFEFC, 0xFEE1}},
      {"no (lam-alef alone)", "لا", {0xFEFB}},
      {"coins", "عملات", {0xFECB, 0xFEE4, 0xFEFC, 0xFE95}},
      {"two words", "العب الآن", {0xFE8D, 0xFEDF, 0xFECC, 0xFE90, 0x20, 0xFE8D, 0xFEF5, 0xFEE5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meaning);
    const std::string shaped = shape_arabic(c.word);
    EXPECT_EQ(code_points(shaped), c.forms);
    EXPECT_EQ(shaped.find("\xEF\xBB\xBF"), std::string::npos) << "no ligature filler left";
  }
}

TEST(ArabicShaper, ShapingIsStableAndLeavesOtherTextAlone) {
  const char* samples[] = {"ابدأ", "الإعدادات", "المستوى 12", "Level 3", "", "Привет"};
  for (const char* s : samples) {
    SCOPED_TRACE(s);
    const std::string once = shape_arabic(s);
    EXPECT_EQ(shape_arabic(once), once);
  }
  EXPECT_EQ(shape_arabic("Start the race!"), "Start the race!");
  EXPECT_EQ(shape_arabic("Привет"), "Привет");
  // Paragraphs are shaped one by one; the line break stays.
  EXPECT_EQ(code_points(shape_arabic("ابدأ\nلا")), (std::vector<char32_t>{0xFE8D, 0xFE91, 0xFEAA, 0xFE83, U'\n', 0xFEFB}));
}

TEST(ArabicShaper, DisplayOrderRunsRightToLeftWithNumbersKeptReadable) {
  const struct {
    const char* name;
    const char* text;
    Direction direction;
    std::vector<char32_t> visual;  // left to right as drawn
  } cases[] = {
      {"word reversed", "ابدأ", Direction::automatic, {0xFE83, 0xFEAA, 0xFE91, 0xFE8D}},
      // "stage 12": the number stays 1 then 2, on the left of the word
      {"arabic then digits", "مرحلة 12", Direction::automatic, {U'1', U'2', U' ', 0xFE94, 0xFEE0, 0xFEA3, 0xFEAE, 0xFEE3}},
      // the number after an Arabic word belongs to it and goes to its left
      {"latin paragraph with arabic inside", "Go لا 7", Direction::automatic, {U'G', U'o', U' ', U'7', U' ', 0xFEFB}},
      {"forced rtl on latin words", "Go now", Direction::rtl, {U'G', U'o', U' ', U'n', U'o', U'w'}},
      {"forced ltr keeps the arabic run reversed in place", "ابدأ Go", Direction::ltr, {0xFE83, 0xFEAA, 0xFE91, 0xFE8D, U' ', U'G', U'o'}},
      {"brackets mirrored in rtl", "(سلام)", Direction::automatic, {U'(', 0xFEE1, 0xFEFC, 0xFEB3, U')'}},
      {"plain latin untouched", "Level 3", Direction::automatic, {U'L', U'e', U'v', U'e', U'l', U' ', U'3'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(code_points(to_display_order(c.text, c.direction)), c.visual);
  }
  // Forcing the direction moves the runs: an rtl paragraph puts the Latin word first (on the left).
  EXPECT_EQ(code_points(to_display_order("ابدأ Go", Direction::rtl)),
            (std::vector<char32_t>{U'G', U'o', U' ', 0xFE83, 0xFEAA, 0xFE91, 0xFE8D}));
}

TEST(ArabicShaper, DetectsRightToLeftText) {
  const struct {
    const char* text;
    bool rtl;
    bool paragraph_rtl;  // automatic direction
  } cases[] = {
      {"", false, false},           {"Start", false, false},         {"ابدأ", true, true},
      {"12 ابدأ", true, true},      {"Level 3 ابدأ", true, false},   {"שלום", true, true},
      {"٣٢١", false, false},        {"Привет", false, false},        {"ﻻ", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(has_rtl(c.text), c.rtl);
    EXPECT_EQ(paragraph_is_rtl(utf8_to_u32(c.text), Direction::automatic), c.paragraph_rtl);
  }
  EXPECT_TRUE(paragraph_is_rtl(U"Start", Direction::rtl));
  EXPECT_FALSE(paragraph_is_rtl(utf8_to_u32("ابدأ"), Direction::ltr));
}

TEST(ArabicShaper, LinesOfAParagraphReorderOnTheirOwn) {
  // "play now" broken after the first word: each line is reversed by itself.
  const ShapedParagraph p = shape_paragraph(utf8_to_u32("العب الآن"), Direction::automatic);
  ASSERT_TRUE(p.rtl);
  ASSERT_EQ(p.text.size(), 8u);  // the lam-alef filler is gone
  ASSERT_EQ(p.levels.size(), p.text.size());
  EXPECT_EQ(visual_order(p, 0, 4), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(visual_order(p, 5, 8), (std::vector<int>{7, 6, 5}));
  EXPECT_EQ(visual_order(p, 0, 8), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_TRUE(visual_order(p, 3, 3).empty());
  EXPECT_EQ(visual_order(p, 6, 100), (std::vector<int>{7, 6})) << "out of range ends are clamped";

  const ShapedParagraph latin = shape_paragraph(U"ab cd", Direction::automatic);
  EXPECT_FALSE(latin.rtl);
  EXPECT_EQ(visual_order(latin, 0, 5), (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace rf::text
