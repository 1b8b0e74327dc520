// Fonts, the glyph atlas and label layout on the system fonts the game ships
// with (DejaVu Sans and Noto Sans Arabic from the Debian font packages).
#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/text/font.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"

namespace rf::text {
namespace {

// Runs real fonts through the whole text path and checks each stage against the others. A code
// point goes through FontSet::pick to a font and glyph, the glyph is rasterised into a GlyphAtlas
// slot, and layout_text turns a string into quads that point at such slots. The fixture shares one
// FontLibrary, and so one atlas, among its tests, so they compare atlas versions and counts before
// and after a call rather than with fixed numbers. Expected widths come from measuring the same
// text, which keeps most checks independent of the exact font outlines.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  // The sink holds a pointer to this object, so a capture has to stay where it was built until its
  // destructor runs. Each message is copied because a string_view does not own its text.
  LogCapture() : id(log::add_sink([this](log::Level, std::string_view t) { lines.emplace_back(t); })) {}
  // Without this the logger would go on calling a lambda whose object is gone.
  ~LogCapture() { log::remove_sink(id); }
};

// The box starts inside out, so the first quad replaces all four sides. With no quads it stays
// that way, x0 = 1e9 and x1 = -1e9, and comparisons on it mean nothing.
struct Ink {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// Joins the quads' rectangles, not the covered pixels inside them, so the result is as loose as
// the glyph bitmaps are.
Ink ink_of(const std::vector<GlyphQuad>& quads) {
  Ink r;
  for (const GlyphQuad& q : quads) {
    r.x0 = std::min(r.x0, q.x0);
    r.y0 = std::min(r.y0, q.y0);
    r.x1 = std::max(r.x1, q.x1);
    r.y1 = std::max(r.y1, q.y1);
  }
  return r;
}

// Glyphs added by one test are still in the atlas for the next one. A test that expects a glyph to
// be newly packed needs a pixel size that has not been drawn before.
class TextLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = std::make_unique<FontLibrary>();
    regular_ = library_->interface_fonts(FontWeight::regular);
  }
  // After this atlas() would dereference a null library_, so nothing may use the fixture's helpers
  // once the suite has ended.
  static void TearDownTestSuite() { library_.reset(); }

  // A fatal failure in SetUp makes GoogleTest skip the test body, so a machine without the fonts
  // gets this message instead of a null font further down.
  void SetUp() override { ASSERT_EQ(regular_.size(), 2u) << "DejaVu Sans and Noto Sans Arabic must be installed"; }

  static GlyphAtlas& atlas() { return library_->atlas(); }

  static TextLayout lay(std::string_view text, LayoutParams p) { return layout_text(text, regular_, atlas(), p); }
  // The default of 24 has to match the default pixel_size of LayoutParams: several tests build a
  // box from this width and then lay text out without setting a size.
  static float width_of(std::string_view text, int px = 24) {
    LayoutParams p;
    p.pixel_size = px;
    p.wrap = false;
    return measure_text(text, regular_, p).width;
  }

  // The atlas slot the layout uses for code point `cp` (already shaped) at `px`.
  static const AtlasSlot& slot_of(char32_t cp, int px) {
    // No shaping happens here, so for Arabic the caller passes the presentation form the layout is
    // expected to choose. Called after a layout at the same size, this finds the slot already
    // cached.
    const FontSet::Pick pick = regular_.pick(cp);
    return pick.font->rasterise(atlas(), pick.glyph, px);
  }
  // The quad drawn from `slot`, or nullptr.
  static const GlyphQuad* quad_of(const TextLayout& l, const AtlasSlot& slot) {
    // Comparing floats exactly works because a quad carries its slot's own texture corner, and
    // slots on a page do not overlap, so the corner identifies the glyph. A glyph drawn twice
    // yields its first quad. The pointer leads into l.quads, so the layout must outlive it.
    for (const GlyphQuad& q : l.quads) {
      if (q.page == slot.page && q.u0 == slot.u0 && q.v0 == slot.v0) return &q;
    }
    return nullptr;
  }

  static std::unique_ptr<FontLibrary> library_;
  static FontSet regular_;
};

std::unique_ptr<FontLibrary> TextLayoutTest::library_;
FontSet TextLayoutTest::regular_;

TEST_F(TextLayoutTest, LibraryFindsTheInterfaceFontsAndLoadsEachOnce) {
  const struct {
    FontWeight weight;
    const char* latin;
    const char* arabic;
  } cases[] = {
      {FontWeight::regular, "DejaVuSans.ttf", "NotoSansArabic-Regular.ttf"},
      {FontWeight::bold, "DejaVuSans-Bold.ttf", "NotoSansArabic-Bold.ttf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.latin);
    const FontSet set = library_->interface_fonts(c.weight);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.primary()->name().ends_with(c.latin)) << set.primary()->name();
    // Alef stands in for the Arabic half of the set, since there is no accessor for the second
    // font used here.
    EXPECT_TRUE(set.pick(0x0627).font->name().ends_with(c.arabic)) << set.pick(0x0627).font->name();
  }
  // Equal pointers, not equal names, show that the file was not loaded a second time.
  EXPECT_EQ(library_->font("DejaVuSans.ttf").get(), regular_.primary());
  const auto path = library_->find("DejaVuSans.ttf");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(library_->font(path->string()).get(), regular_.primary()) << "the same file by path is the same font";

  LogCapture capture;
  EXPECT_EQ(library_->font("NoSuchFont-Regular.ttf"), nullptr);
  EXPECT_EQ(library_->font("NoSuchFont-Regular.ttf"), nullptr);
  EXPECT_EQ(capture.lines.size(), 1u) << "a missing font is reported once";
}

TEST_F(TextLayoutTest, EachCodePointGoesToTheFontThatShouldDrawIt) {
  const Font* latin = regular_.primary();
  // Beh is taken as the reference, and the cases below then show that other Arabic code points and
  // the presentation forms reach this same font.
  const Font* arabic = regular_.pick(0x0628).font;
  ASSERT_NE(latin, arabic);
  const struct {
    char32_t cp;
    const Font* font;
  } cases[] = {
      {U'A', latin}, {U'1', latin}, {U' ', latin}, {0xE9, latin},
      {0x0627, arabic},  // alef
      {0x0661, arabic},  // Arabic-Indic one
      // DejaVu also has the presentation forms; the Arabic font is preferred for them.
      {0xFE8D, arabic}, {0xFEFB, arabic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    const FontSet::Pick p = regular_.pick(c.cp);
    EXPECT_EQ(p.font, c.font);
    // Glyph 0 is the missing-glyph box, so the right font with index 0 would still be a wrong
    // pick.
    EXPECT_NE(p.glyph, 0);
  }
  // Nobody has it: the first font's missing-glyph box.
  const FontSet::Pick none = regular_.pick(0x4E2D);
  EXPECT_EQ(none.font, latin);
  EXPECT_EQ(none.glyph, 0);

  // Without a preference the chain order decides, and a font lacking a letter passes it on.
  FontSet arabic_first;
  // Both fonts have the form 0xFE8D, so here the font added first wins, whereas regular_ reaches
  // the same answer with DejaVu in front.
  arabic_first.add(library_->font("NotoSansArabic-Regular.ttf"));
  arabic_first.add(library_->font("DejaVuSans.ttf"));
  EXPECT_EQ(arabic_first.pick(0xFE8D).font, arabic);
  EXPECT_EQ(arabic_first.pick(U'A').font, latin);
  // An empty set gives a null font, so callers have to check before they dereference the pick.
  EXPECT_EQ(FontSet{}.pick(U'A').font, nullptr);
}

TEST_F(TextLayoutTest, FontMetricsScaleWithTheEmSize) {
  const Font& f = *regular_.primary();
  const int m = f.glyph_index(U'M');
  ASSERT_NE(m, 0);
  EXPECT_NEAR(f.metrics(48).ascent, 2 * f.metrics(24).ascent, 0.01f);
  EXPECT_NEAR(f.glyph_metrics(m, 40).advance, 2 * f.glyph_metrics(m, 20).advance, 0.01f);
  EXPECT_GT(f.metrics(24).descent, 0);
  // The em size sets the scale: a capital is most of an em tall, never more.
  const GlyphMetrics& big_m = f.glyph_metrics(m, 100);
  // At 100 px the bounds read as percentages of the em. A scale based on ascent plus descent
  // instead of the em would make every glyph smaller.
  EXPECT_GT(big_m.y1 - big_m.y0, 60);
  EXPECT_LT(big_m.y1 - big_m.y0, 100);
  EXPECT_LT(f.kerning(f.glyph_index(U'A'), f.glyph_index(U'V'), 24), 0.0f) << "DejaVu kerns A and V";
  EXPECT_TRUE(f.glyph_metrics(f.glyph_index(U' '), 24).empty());
}

TEST(Font, RejectsWhatIsNotAFont) {
  LogCapture capture;
  EXPECT_EQ(Font::load_memory({}, "empty"), nullptr);
  EXPECT_EQ(Font::load_memory(std::vector<std::uint8_t>(64, 0xAB), "noise"), nullptr);
  EXPECT_EQ(Font::load_file("/nonexistent/font.ttf"), nullptr);
  // One line for each of the three refusals: no bytes, bytes that do not parse, and a path that
  // does not exist.
  EXPECT_EQ(capture.lines.size(), 3u);
}

TEST(GlyphAtlas, PacksWithoutOverlapAndOpensPagesWhenFull) {
  GlyphAtlas atlas(128);
  struct Placed {
    AtlasSlot slot;
    std::uint8_t value;
  };
  std::vector<Placed> placed;
  std::uint64_t last_version = atlas.version();
  for (int i = 0; i < 120; ++i) {
    // Widths run from 3 to 31 and heights from 4 to 26 in a mixed order, so shelves or gaps get
    // glyphs of unequal size. For i = 5 that is 3 + 35 % 29 = 9 wide and 4 + 55 % 23 = 13 high.
    const int w = 3 + (i * 7) % 29;
    const int h = 4 + (i * 11) % 23;
    // Values 1 to 120 are distinct and nonzero, so a texel that was overwritten or left blank can
    // be told from the right one.
    const auto value = static_cast<std::uint8_t>(1 + i);
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h), value);
    const AtlasSlot& s = atlas.add({1, i, 16}, w, h, pixels.data(), w);
    ASSERT_GE(s.page, 0);
    EXPECT_GT(atlas.version(), last_version);
    last_version = atlas.version();
    // The slot is copied, so the comparisons below use what add reported at the time, whatever
    // later adds do to the atlas's own storage.
    placed.push_back({s, value});
  }
  // The glyphs average about 17 by 15 texels, so 120 of them need far more than the 128 * 128 =
  // 16384 texels of one page.
  EXPECT_GT(atlas.page_count(), 1);
  EXPECT_EQ(atlas.glyph_count(), 120u);

  for (std::size_t a = 0; a < placed.size(); ++a) {
    const AtlasSlot& s = placed[a].slot;
    SCOPED_TRACE(a);
    ASSERT_LT(s.page, atlas.page_count());
    // Together with the upper limit of 127 this keeps a one-texel border free around the page.
    EXPECT_GE(s.x, 1);
    EXPECT_GE(s.y, 1);
    EXPECT_LE(s.x + s.width, 127);
    EXPECT_LE(s.y + s.height, 127);
    EXPECT_FLOAT_EQ(s.u0, s.x / 128.0f);
    EXPECT_FLOAT_EQ(s.v1, (s.y + s.height) / 128.0f);
    // Starting at a + 1 tests each pair once; the condition below is symmetric in s and t.
    for (std::size_t b = a + 1; b < placed.size(); ++b) {
      const AtlasSlot& t = placed[b].slot;
      if (t.page != s.page) continue;
      // At least one empty texel between neighbours.
      const bool apart = s.x + s.width < t.x || t.x + t.width < s.x || s.y + s.height < t.y || t.y + t.height < s.y;
      EXPECT_TRUE(apart) << "slot " << b;
    }
    // The bitmap landed where the slot says, nothing else was overwritten.
    const AtlasPage& page = atlas.page(s.page);
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        ASSERT_EQ(page.pixels[static_cast<std::size_t>((s.y + y) * page.width + s.x + x)], placed[a].value);
      }
    }
  }

  // Adding a cached key again changes nothing.
  const std::uint64_t before = atlas.version();
  // The key is the one used for i = 0, whose bitmap was 3 by 4. Offering a 2 by 2 bitmap under it
  // must return the old slot with width 3, since the key alone decides.
  const std::vector<std::uint8_t> other(4, 0xFF);
  const AtlasSlot& again = atlas.add({1, 0, 16}, 2, 2, other.data(), 2);
  EXPECT_EQ(again.x, placed[0].slot.x);
  EXPECT_EQ(again.width, placed[0].slot.width);
  EXPECT_EQ(atlas.version(), before);
  ASSERT_NE(atlas.find({1, 0, 16}), nullptr);
  // The last field differs by one, which makes it a different key.
  EXPECT_EQ(atlas.find({1, 0, 17}), nullptr);
}

TEST(GlyphAtlas, EmptyAndOversizedGlyphsHaveNoBitmap) {
  GlyphAtlas atlas(32);
  const std::vector<std::uint8_t> big(40 * 40, 1);
  LogCapture capture;
  // Page -1 marks a slot without a bitmap. A 40 by 40 glyph cannot go on a 32 texel page however
  // empty that page is.
  EXPECT_EQ(atlas.add({1, 1, 200}, 40, 40, big.data(), 40).page, -1);
  // Checked before the empty glyph is added, so the one line belongs to the oversized glyph.
  EXPECT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(atlas.add({1, 2, 12}, 0, 0, nullptr, 0).page, -1);
  EXPECT_EQ(atlas.page_count(), 0) << "no page opened for nothing";
  EXPECT_NE(atlas.find({1, 1, 200}), nullptr) << "the refusal is cached too";
}

TEST_F(TextLayoutTest, QuadsPointAtRasterisedCoverage) {
  LayoutParams p;
  p.pixel_size = 32;
  const TextLayout l = lay("Ag", p);
  ASSERT_EQ(l.quads.size(), 2u);
  for (const GlyphQuad& q : l.quads) {
    const AtlasPage& page = atlas().page(q.page);
    // Undoes the division by the page size. Adding 0.5 before the cast matters because the float
    // product may come out just below the whole number, and 16.9999 would otherwise truncate to
    // 16.
    const int x0 = static_cast<int>(q.u0 * static_cast<float>(page.width) + 0.5f);
    const int y0 = static_cast<int>(q.v0 * static_cast<float>(page.height) + 0.5f);
    const int w = static_cast<int>(q.x1 - q.x0);
    const int h = static_cast<int>(q.y1 - q.y0);
    EXPECT_NEAR((q.u1 - q.u0) * static_cast<float>(page.width), static_cast<float>(w), 0.01f) << "texels map 1:1 to pixels";
    int covered = 0;
    for (int y = 0; y < h; ++y) {
      // Each comparison adds 0 or 1, so this counts texels that are more than half covered.
      for (int x = 0; x < w; ++x) covered += page.pixels[static_cast<std::size_t>((y0 + y) * page.width + x0 + x)] > 128;
    }
    // An eighth is low enough for thin strokes and high enough to catch a quad that points at
    // blank texels.
    EXPECT_GT(covered, w * h / 8);
  }
  // 'g' hangs below the baseline, 'A' sits on it.
  EXPECT_GT(l.quads[1].y1, l.quads[0].y1);
  EXPECT_LT(l.quads[0].x0, l.quads[1].x0);
}

TEST_F(TextLayoutTest, WrapsAtSpacesToStayInTheBox) {
  const float two = width_of("aa aa");
  LayoutParams p;
  // The spare pixel keeps rounding from pushing the second word out, while a third word is still
  // far too wide. Four words therefore split two and two.
  p.box_width = two + 1;
  const TextLayout wrapped = lay("aa aa aa aa", p);
  EXPECT_EQ(wrapped.line_count, 2);
  EXPECT_NEAR(wrapped.width, two, 0.01f);
  EXPECT_TRUE(wrapped.fits);
  // Spaces yield no quads, so the eight letters fill indices 0 to 3 on the first line and 4 to 7
  // on the second.
  ASSERT_EQ(wrapped.quads.size(), 8u);
  const float line_step = wrapped.quads[4].y0 - wrapped.quads[0].y0;
  EXPECT_GT(line_step, 20.0f);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wrapped.quads[static_cast<std::size_t>(i + 4)].y0 - wrapped.quads[static_cast<std::size_t>(i)].y0, line_step);
  // A forced break gives the same block.
  LayoutParams unbounded;
  EXPECT_NEAR(lay("aa aa\naa aa", unbounded).height, wrapped.height, 0.01f);

  // p keeps its narrow box, which is why the unbroken line is reported as not fitting.
  p.wrap = false;
  const TextLayout single = lay("aa aa aa aa", p);
  EXPECT_EQ(single.line_count, 1);
  EXPECT_FALSE(single.fits);
  EXPECT_NEAR(single.width, width_of("aa aa aa aa"), 0.01f);
  // "\r\n" counts as one break, so the three breaks here make four lines and not five.
  EXPECT_EQ(lay("one\ntwo\r\nthree\rfour", p).line_count, 4) << "explicit breaks hold without wrapping";
}

TEST_F(TextLayoutTest, SpacesAtTheEndTakeNoRoomButLeadingOnesDo) {
  EXPECT_NEAR(width_of("go   "), width_of("go"), 0.01f);
  EXPECT_GT(width_of("  go"), width_of("go") + 5);
  LayoutParams p;
  // Wide enough for one word but not for two, so the break falls in the run of spaces.
  p.box_width = width_of("go") + 2;
  EXPECT_EQ(lay("go      go", p).line_count, 2) << "the spaces at the break vanish";
  EXPECT_EQ(lay("   ", p).line_count, 1);
  EXPECT_EQ(lay("   ", p).width, 0.0f);
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxIsCutWhenItCannotShrink) {
  LayoutParams p;
  // best_fit is left unset, so cutting the word is the only way to respect the box. Half a pixel
  // of slack absorbs rounding around the fifth letter.
  p.box_width = width_of("abcde") + 0.5f;
  const TextLayout l = lay("abcdefghij", p);
  EXPECT_GE(l.line_count, 2);
  EXPECT_LE(l.width, p.box_width);
  EXPECT_EQ(l.quads.size(), 10u) << "every letter is still drawn";
  EXPECT_TRUE(l.fits);
}

TEST_F(TextLayoutTest, AlignsInsideTheBox) {
  const float box_w = 400;
  const float box_h = 100;
  LayoutParams p;
  p.box_width = box_w;
  p.box_height = box_h;
  p.wrap = false;
  // The lambda lets the reference layout be const. It also leaves p.h_align changed, which is
  // harmless because the loop sets both alignments for each case.
  const TextLayout left = [&] {
    p.h_align = HAlign::left;
    return lay("Start", p);
  }();
  const float w = left.width;
  const float h = left.height;
  // left and top are the expected block offsets: none, half or all of the space the block leaves
  // free. A block 60 wide in the 400 box would sit at 170 when centred and at 340 when on the
  // right.
  const struct {
    const char* name;
    HAlign h_align;
    VAlign v_align;
    float left;
    float top;
  } cases[] = {
      {"left top", HAlign::left, VAlign::top, 0, 0},
      {"start is left for latin", HAlign::start, VAlign::top, 0, 0},
      {"centre middle", HAlign::centre, VAlign::middle, (box_w - w) / 2, (box_h - h) / 2},
      {"right bottom", HAlign::right, VAlign::bottom, box_w - w, box_h - h},
  };
  const Ink left_ink = ink_of(left.quads);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.h_align = c.h_align;
    p.v_align = c.v_align;
    const TextLayout l = lay("Start", p);
    EXPECT_NEAR(l.left, c.left, 0.01f);
    EXPECT_NEAR(l.top, c.top, 0.01f);
    const Ink ink = ink_of(l.quads);
    EXPECT_NEAR(ink.x0 - left_ink.x0, c.left, 1.0f) << "the glyphs moved with the block";
    EXPECT_GE(ink.y0, c.top - 0.5f);
    EXPECT_LE(ink.y1, c.top + h + 0.5f);
  }
  // Lines of different widths align one by one.
  p.h_align = HAlign::right;
  p.v_align = VAlign::top;
  const TextLayout two = lay("a\nwider line", p);
  ASSERT_EQ(two.line_count, 2);
  // The first quad is the lone "a". Ink is compared rather than advance, so the tolerance covers
  // the different blank margins at the right of the two last letters.
  EXPECT_NEAR(two.quads.front().x1, ink_of(two.quads).x1, 1.5f) << "the short line ends at the right edge too";
}

TEST_F(TextLayoutTest, BestFitShrinksToTheLargestSizeThatFits) {
  LayoutParams p;
  p.pixel_size = 64;
  p.box_width = 200;
  p.box_height = 60;
  p.best_fit = true;
  const char* text = "go go go go go go go go";
  const TextLayout l = lay(text, p);
  EXPECT_TRUE(l.fits);
  EXPECT_LT(l.pixel_size, 64);
  EXPECT_LE(l.width, p.box_width);
  EXPECT_LE(l.height, p.box_height);
  const Ink ink = ink_of(l.quads);
  EXPECT_GE(ink.x0, -1.0f);
  EXPECT_LE(ink.x1, p.box_width + 1);
  EXPECT_GE(ink.y0, 0.0f);
  EXPECT_LE(ink.y1, p.box_height);
  LayoutParams bigger = p;
  bigger.best_fit = false;
  // Fitting at the chosen size and failing at the next one up shows that the search stopped at the
  // largest size, not just at some size that fits.
  bigger.pixel_size = l.pixel_size + 1;
  EXPECT_FALSE(measure_text(text, regular_, bigger).fits) << "one pixel more would overflow";

  // Text that already fits keeps its size; the line height counts, not only the ink.
  LayoutParams roomy = p;
  // With the higher box a 64 px line has room, so the only change from p is the height limit.
  roomy.box_height = 100;
  EXPECT_EQ(lay("go", roomy).pixel_size, 64);
  EXPECT_LT(lay("go", p).pixel_size, 64) << "a 64 px line is taller than 60 px";
  // Without wrapping the line shrinks until it is narrow enough.
  LayoutParams one_line = p;
  one_line.wrap = false;
  const TextLayout shrunk = lay("Championship race", one_line);
  EXPECT_EQ(shrunk.line_count, 1);
  EXPECT_LE(shrunk.width, one_line.box_width);
  EXPECT_TRUE(shrunk.fits);
}

TEST_F(TextLayoutTest, BestFitShrinksRatherThanCutAWord) {
  LayoutParams p;
  p.pixel_size = 48;
  p.box_width = 150;
  p.box_height = 200;
  p.best_fit = true;
  const TextLayout l = lay("Championship", p);
  // One line is the proof of shrinking: at 48 px the word is wider than the box, and wrapping
  // would have cut it in two.
  EXPECT_EQ(l.line_count, 1);
  EXPECT_LE(l.width, 150.0f);
  EXPECT_TRUE(l.fits);

  // A box nothing fits in ends at the smallest size, reported as not fitting.
  p.box_width = 5;
  p.box_height = 5;
  p.min_pixel_size = 6;
  const TextLayout hopeless = lay("Championship", p);
  EXPECT_EQ(hopeless.pixel_size, 6);
  EXPECT_FALSE(hopeless.fits);
}

TEST_F(TextLayoutTest, ArabicLabelRunsRightToLeft) {
  LayoutParams p;
  p.pixel_size = 32;
  p.box_width = 400;
  p.box_height = 80;
  const TextLayout l = lay("ابدأ", p);  // "start"
  EXPECT_TRUE(l.rtl);
  // h_align is not set here, so the default follows the direction of the text.
  EXPECT_NEAR(l.left, 400 - l.width, 0.01f) << "right-aligned by default";
  ASSERT_EQ(l.quads.size(), 4u);
  // Reading order alef, beh, dal, alef-hamza; drawn from the right.
  const char32_t forms[] = {0xFE8D, 0xFE91, 0xFEAA, 0xFE83};
  // Starts far to the right so the first letter passes; after that each letter must begin left of
  // the one read before it.
  float previous_x = 1e9f;
  for (char32_t cp : forms) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    const GlyphQuad* q = quad_of(l, slot_of(cp, 32));
    ASSERT_NE(q, nullptr);
    EXPECT_LT(q->x0, previous_x);
    previous_x = q->x0;
  }
  EXPECT_EQ(quad_of(l, slot_of(0xFE8D, 32))->x1, ink_of(l.quads).x1) << "the first letter ends up at the right";
  EXPECT_GE(ink_of(l.quads).y0, 0.0f) << "Arabic ink stays inside the line box";
  EXPECT_LE(ink_of(l.quads).y1, l.height);

  // An explicit left alignment still draws the word right to left.
  p.h_align = HAlign::left;
  const TextLayout at_left = lay("ابدأ", p);
  EXPECT_EQ(at_left.left, 0.0f);
  EXPECT_LT(quad_of(at_left, slot_of(0xFE83, 32))->x0, quad_of(at_left, slot_of(0xFE8D, 32))->x0);
}

TEST_F(TextLayoutTest, ArabicWithDigitsKeepsTheNumberReadable) {
  LayoutParams p;
  p.pixel_size = 32;
  p.box_width = 400;
  const TextLayout l = lay("مرحلة 12", p);  // "stage 12"
  // Five letters and two digits; the space has no quad.
  ASSERT_EQ(l.quads.size(), 7u);
  const GlyphQuad* one = quad_of(l, slot_of(U'1', 32));
  const GlyphQuad* two = quad_of(l, slot_of(U'2', 32));
  const GlyphQuad* meem = quad_of(l, slot_of(0xFEE3, 32));  // first letter, initial meem
  ASSERT_TRUE(one && two && meem);
  EXPECT_LT(one->x0, two->x0);
  for (const GlyphQuad& q : l.quads) {
    // Identity is tested by address, which works because quad_of returns pointers into this same
    // vector and the loop takes references.
    if (&q != one && &q != two) {
      EXPECT_GT(q.x0, two->x0) << "the word sits right of the number";
    }
  }
  EXPECT_EQ(meem->x1, ink_of(l.quads).x1);
}

// Harakat, tanwin, shadda and sukun belong on the letter before them in
// reading order. The font leaves a mark's outline beside the pen, so drawn
// where the pen stands it lands on the neighbouring letter of a right-to-left
// word; an independent shaper puts each one over or under its own letter.
TEST_F(TextLayoutTest, MarksSitOverOrUnderTheirOwnLetter) {
  struct Case {
    const char* text;
    char32_t base;                 // presentation form the marks belong to
    std::vector<char32_t> stack;   // marks from the letter outwards
    bool above;
  };
  const Case cases[] = {
      {"سبَت", 0xFE92, {0x064E}, true},             // fatha on a medial beh, letters on both sides
      {"سبُت", 0xFE92, {0x064F}, true},             // damma
      {"سبِت", 0xFE92, {0x0650}, false},            // kasra under the dot
      {"سبّت", 0xFE92, {0x0651}, true},             // shadda
      {"سبٌت", 0xFE92, {0x064C}, true},             // dammatan
      {"سبٍت", 0xFE92, {0x064D}, false},            // kasratan
      {"سبْت", 0xFE92, {0x0652}, true},             // sukun
      {"بَ", 0xFE8F, {0x064E}, true},               // an isolated wide letter
      {"لَ", 0xFEDD, {0x064E}, true},               // a tall letter: the fatha clears its stem
      {"سبَّت", 0xFE92, {0x0651, 0x064E}, true},    // fatha typed before shadda still sits on top of it
      {"e\u0301", U'e', {0x0301}, true},          // a Latin accent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LayoutParams p;
    p.pixel_size = 40;
    p.wrap = false;
    const TextLayout l = lay(c.text, p);
    const GlyphQuad* base = quad_of(l, slot_of(c.base, 40));
    ASSERT_NE(base, nullptr);
    // The edge facing the marks, moved outwards after each one. For shadda with fatha it starts at
    // the top of the beh, becomes the top of the shadda, and the fatha's bottom must then be no
    // lower than that.
    float edge = c.above ? base->y0 : base->y1;
    for (char32_t mark : c.stack) {
      SCOPED_TRACE(static_cast<unsigned>(mark));
      const GlyphQuad* q = quad_of(l, slot_of(mark, 40));
      ASSERT_NE(q, nullptr);
      // A mark can be wider than a narrow letter, so its centre is tested and not its sides.
      const float centre = 0.5f * (q->x0 + q->x1);
      EXPECT_GE(centre, base->x0);
      EXPECT_LE(centre, base->x1);
      if (c.above) {
        EXPECT_LE(q->y1, edge) << "above the letter (and the marks under it)";
        edge = q->y0;
      } else {
        EXPECT_GE(q->y0, edge) << "under the letter";
        edge = q->y1;
      }
    }
    EXPECT_GE(ink_of(l.quads).y0, 0.0f) << "stacked marks stay inside the line";
    EXPECT_LE(ink_of(l.quads).y1, l.height);
  }
}

TEST_F(TextLayoutTest, WrappedArabicKeepsReadingOrderFromLineToLine) {
  LayoutParams p;
  p.pixel_size = 32;
  // The 4 px to spare are too few for the second word, which forces the break after the first.
  p.box_width = width_of("العب", 32) + 4;  // "play", then "now" on the next line
  const TextLayout l = lay("العب الآن", p);
  ASSERT_EQ(l.line_count, 2);
  const GlyphQuad* play_lam = quad_of(l, slot_of(0xFEDF, 32));
  // Lam followed by alef with madda is drawn as a single ligature, so there is no separate lam to
  // look for in the second word.
  const GlyphQuad* now_lam_alef = quad_of(l, slot_of(0xFEF5, 32));
  ASSERT_TRUE(play_lam && now_lam_alef);
  EXPECT_LT(play_lam->y0, now_lam_alef->y0) << "the first word is on the first line";
  EXPECT_NEAR(ink_of(l.quads).x1, p.box_width, 4.0f) << "both lines hug the right edge";
}

TEST_F(TextLayoutTest, MeasuringDrawsNothingAndRepeatingUsesTheCache) {
  LayoutParams p;
  p.pixel_size = 19;  // a size no other test uses
  p.box_width = 300;
  const char* label = "Coins: 1500 / عملات";
  // Taken before measuring. Since the atlas is shared, glyphs already cached at this size would
  // leave the version unchanged by the first layout and fail the check on it below.
  const std::uint64_t version = atlas().version();
  const std::size_t glyphs = atlas().glyph_count();
  const TextLayout measured = measure_text(label, regular_, p);
  EXPECT_EQ(atlas().version(), version);
  EXPECT_EQ(atlas().glyph_count(), glyphs);
  EXPECT_TRUE(measured.quads.empty());

  const TextLayout first = lay(label, p);
  EXPECT_GT(atlas().version(), version);
  // Callers size boxes from measure_text and draw with layout_text, so the two must agree on size
  // and line count.
  EXPECT_NEAR(first.width, measured.width, 0.01f);
  EXPECT_NEAR(first.height, measured.height, 0.01f);
  EXPECT_EQ(first.line_count, measured.line_count);

  const std::uint64_t after_first = atlas().version();
  const TextLayout second = lay(label, p);
  // An unchanged version means nothing was packed, so a renderer that watches it has nothing to
  // upload again.
  EXPECT_EQ(atlas().version(), after_first);
  ASSERT_EQ(second.quads.size(), first.quads.size());
  for (std::size_t i = 0; i < first.quads.size(); ++i) {
    EXPECT_EQ(second.quads[i].x0, first.quads[i].x0);
    EXPECT_EQ(second.quads[i].u0, first.quads[i].u0);
  }
}

TEST(TextLayoutPaging, GlyphsSpillOntoNewPages) {
  // A library of its own has its own atlas, so the page count is not raised by glyphs from other
  // tests.
  FontLibrary small({{"/usr/share/fonts"}, 64});
  const FontSet fonts = small.interface_fonts();
  ASSERT_FALSE(fonts.empty());
  LayoutParams p;
  p.pixel_size = 30;
  const TextLayout l = layout_text("ABCDEFGHIJKLMNOPQRSTUVWXYZ", fonts, small.atlas(), p);
  ASSERT_EQ(l.quads.size(), 26u);
  EXPECT_GT(small.atlas().page_count(), 1);
  int highest = 0;
  for (const GlyphQuad& q : l.quads) {
    EXPECT_LT(q.page, small.atlas().page_count());
    highest = std::max(highest, q.page);
  }
  // The last page opened must hold a drawn glyph, which rules out a spare page opened too early.
  EXPECT_EQ(highest, small.atlas().page_count() - 1);
}

TEST_F(TextLayoutTest, ControlsAndEmptyInputDrawNothing) {
  LayoutParams p;
  EXPECT_EQ(lay("A\u200FB\u200D", p).quads.size(), 2u) << "bidi and joining controls are not drawn";
  const TextLayout empty = lay("", p);
  EXPECT_TRUE(empty.quads.empty());
  EXPECT_EQ(empty.width, 0.0f);

  // Created after the layouts above so that it counts lines from the call without fonts alone.
  LogCapture capture;
  const TextLayout none = layout_text("Start", FontSet{}, atlas(), p);
  EXPECT_TRUE(none.quads.empty());
  EXPECT_EQ(capture.lines.size(), 1u);
}

// A label is fitted in interface units and drawn at its size times the screen's
// scale; a word that fitted its box must still fit the scaled box, or the wrap
// breaks it in two (DÉRAPAGE read "DÉRAPAG / E" on a 4:3 screen).
TEST_F(TextLayoutTest, AWordFittedToItsBoxStillFitsWhenDrawnOnAScaledScreen) {
  for (const char* word : {"DÉRAPAGE", "INCLINAISON", "АВИАУДАР", "NOTEZ-NOUS", "REPLACER"}) {
    for (float box : {60.0f, 83.0f, 100.0f, 117.0f, 150.0f, 190.0f}) {
      int fitted = 1;  // the largest whole size at which the word fits the box
      // Stops at the first size that is too wide, which relies on widths growing with size. If
      // even 1 px is too wide, fitted stays 1.
      for (int px = 1; px <= 64 && width_of(word, px) <= box; ++px) fitted = px;
      for (float scale : {0.75f, 0.8f, 0.9f, 1.0f, 1.25f, 1.5f, 1.6875f}) {
        // Rounding down is what keeps the word inside. A word filling a 100 px box at 17 px and
        // drawn at scale 0.8 asks for 13.6 px; at 14 px it would be about 82 wide in an 80 px box,
        // at 13 px about 76.
        const int drawn = glyph_pixel_size(float(fitted) * scale);
        EXPECT_LE(width_of(word, drawn), box * scale + 0.5f)
            << word << " fitted at " << fitted << " px into " << box << ", drawn at " << drawn << " px, scale " << scale;
      }
    }
  }
  EXPECT_EQ(glyph_pixel_size(17.0f), 17);
  EXPECT_EQ(glyph_pixel_size(17.0f * 0.8f), 13);
  // Rounding down stops at 1, so a tiny scale does not lead to a size of zero.
  EXPECT_EQ(glyph_pixel_size(0.3f), 1);
}

}  // namespace
}  // namespace rf::text
