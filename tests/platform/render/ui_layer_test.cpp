// The 2D layer's geometry: canvas scaling, fills, clips, glyph quads, batches.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ui_layer.h"

namespace rf::render {
namespace {

// Smallest box around `count` vertices starting at `first`, as x, y, width and height. The bounds
// start inside out at 1e9 and -1e9, so the first vertex sets both. The range is not checked
// against the vector, so a caller must know the vertices exist.
Rect extent(const std::vector<UiVertex>& v, std::size_t first, std::size_t count) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (std::size_t i = first; i < first + count; ++i) {
    lo = glm::min(lo, v[i].position);
    hi = glm::max(hi, v[i].position);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST(UiCanvas, ScalesWithoutLetterboxing) {
  const struct {
    glm::ivec2 window;
    float scale;
    glm::vec2 size;
  } cases[] = {
      {{1280, 720}, 1.0f, {1280, 720}},  {{1920, 1080}, 1.5f, {1280, 720}}, {{640, 360}, 0.5f, {1280, 720}},
      {{2560, 720}, 1.0f, {2560, 720}},  // wider: more canvas to the sides
      {{1280, 1024}, 1.0f, {1280, 1024}}, // taller: more canvas above and below
      {{720, 1280}, 0.5625f, {1280, 2275.55f}},
  };
  for (const auto& c : cases) {
    // The scale is the smaller of width / 1280 and height / 720, and the canvas is the window
    // divided by it. For 720x1280 that is min(0.5625, 1.78) = 0.5625, so the canvas is 1280 wide
    // and 1280 / 0.5625 = 2275.55 high.
    const CanvasMetrics m = canvas_metrics(c.window);
    EXPECT_NEAR(m.scale, c.scale, 1e-4f) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(m.size.x, c.size.x, 0.1f);
    EXPECT_NEAR(m.size.y, c.size.y, 0.1f);
    // The whole window is covered, and the reference box always fits.
    EXPECT_NEAR(m.size.x * m.scale, static_cast<float>(c.window.x), 0.01f);
    EXPECT_GE(m.size.x, 1279.9f);
    EXPECT_GE(m.size.y, 719.9f);
  }
  const CanvasMetrics m = canvas_metrics({1920, 1080});
  // At 1920x1080 the scale is 1.5, which a float holds exactly, so both directions can be compared
  // without a tolerance.
  EXPECT_EQ(m.to_pixels({100, 200}), glm::vec2(150, 300));
  EXPECT_EQ(m.to_canvas({150, 300}), glm::vec2(100, 200));
}

TEST(UiFills, HorizontalAndVerticalCutTheQuadAndItsUvs) {
  const struct {
    FillMethod method;
    int origin;
    float amount;
    Rect want, want_uv;
  } cases[] = {
      {FillMethod::horizontal, 0, 0.25f, {100, 50, 50, 40}, {0, 0, 0.25f, 1}},
      {FillMethod::horizontal, 1, 0.25f, {250, 50, 50, 40}, {0.75f, 0, 0.25f, 1}},
      {FillMethod::vertical, 0, 0.5f, {100, 70, 200, 20}, {0, 0.5f, 1, 0.5f}},  // from the bottom
      {FillMethod::vertical, 1, 0.5f, {100, 50, 200, 20}, {0, 0, 1, 0.5f}},     // from the top
      {FillMethod::none, 0, 0.1f, {100, 50, 200, 40}, {0, 0, 1, 1}},           // amount ignored
      {FillMethod::horizontal, 0, 1.7f, {100, 50, 200, 40}, {0, 0, 1, 1}},     // clamped
  };
  // The cut is taken from the side `origin` names, and the UVs are cut by the same share so the
  // picture is not squeezed. Horizontal from origin 1 at 0.25 keeps 200 * 0.25 = 50 units,
  // starting at 100 + 200 - 50 = 250 with u from 0.75.
  for (const auto& c : cases) {
    UiDrawList ui;
    ImageFill fill;
    // Set by name because the table lists origin before amount, while the braced fills in these
    // tests give the amount before the origin.
    fill.method = c.method;
    fill.origin = c.origin;
    fill.amount = c.amount;
    ui.image({100, 50, 200, 40}, TextureHandle{1, 1}, {0, 0, 1, 1}, Colour(1.0f), fill);
    // Stops here on a wrong count, since `extent` would read past the end.
    ASSERT_EQ(ui.vertices().size(), 6u);
    const Rect r = extent(ui.vertices(), 0, 6);
    EXPECT_EQ(r, c.want) << static_cast<int>(c.method) << " origin " << c.origin;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const UiVertex& v : ui.vertices()) {
      lo = glm::min(lo, v.uv);
      hi = glm::max(hi, v.uv);
    }
    EXPECT_EQ((Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}), c.want_uv);
  }
  UiDrawList empty;
  empty.image({0, 0, 10, 10}, {}, {0, 0, 1, 1}, Colour(1.0f), {FillMethod::horizontal, 0.0f});
  EXPECT_TRUE(empty.empty());
}

TEST(UiFills, RadialFillPassesItsAmountStartAndDirection) {
  UiDrawList ui;
  ui.image({0, 0, 100, 100}, {}, {0, 0, 1, 1}, Colour(1.0f), {FillMethod::radial, 0.5f, 0, true});
  ui.image({0, 0, 100, 100}, {}, {0, 0, 1, 1}, Colour(1.0f), {FillMethod::radial, 0.3f, 1, false});
  ui.image({0, 0, 100, 100}, {}, {0, 0, 1, 1}, Colour(1.0f), {FillMethod::radial, 1.0f, 0, true});
  ui.image({0, 0, 100, 100}, {}, {0, 0, 1, 1}, Colour(1.0f), {FillMethod::radial, 0.0f, 0, true});
  // Three of the four images draw, at six vertices each, so they start at 0, 6 and 12.
  ASSERT_EQ(ui.vertices().size(), 18u);  // an empty radial fill draws nothing
  EXPECT_FLOAT_EQ(ui.vertices()[0].shape.y, 0.5f);
  EXPECT_FLOAT_EQ(ui.vertices()[0].shape.w, 1.0f);
  EXPECT_FLOAT_EQ(ui.vertices()[6].shape.y, 0.3f);
  // Origin 1 starts a quarter turn on from origin 0, held as an angle in radians.
  EXPECT_NEAR(ui.vertices()[6].shape.z, 3.14159265f / 2, 1e-5f);
  EXPECT_FLOAT_EQ(ui.vertices()[6].shape.w, -1.0f);
  EXPECT_GE(ui.vertices()[12].shape.y, 1.0f);  // full: no cut at all
  // Local coordinates are relative to the centre: the ring turns about it.
  EXPECT_EQ(ui.vertices()[0].local, glm::vec2(-50, -50));
  EXPECT_EQ(ui.vertices()[0].half_size, glm::vec2(50, 50));
}

TEST(UiDrawList, RoundedCornersAreClampedToTheShape) {
  UiDrawList ui;
  // A radius of 30 does not fit a 40x20 shape; it is cut to half the shorter side, 10.
  ui.rounded_rect({0, 0, 40, 20}, 30, Colour(1.0f));
  ui.rect({0, 0, 40, 20}, Colour(1.0f));
  EXPECT_FLOAT_EQ(ui.vertices()[0].shape.x, 10.0f);
  EXPECT_FLOAT_EQ(ui.vertices()[6].shape.x, 0.0f);
}

TEST(UiDrawList, InvisibleOrEmptyShapesAddNothing) {
  UiDrawList ui;
  ui.rect({0, 0, 0, 10}, Colour(1.0f));
  ui.rect({0, 0, 10, 10}, Colour(1, 1, 1, 0));
  // A line between equal points has no direction to lay its thickness across.
  ui.line({5, 5}, {5, 5}, 3, Colour(1.0f));
  ui.line({0, 0}, {5, 5}, 0, Colour(1.0f));
  EXPECT_TRUE(ui.empty());
}

TEST(UiDrawList, LinesAreQuadsOfTheirThickness) {
  UiDrawList ui;
  ui.line({10, 10}, {110, 10}, 4, Colour(1.0f));
  const Rect r = extent(ui.vertices(), 0, 6);
  // The thickness is split about the path, y from 10 - 2 to 10 + 2, and the ends are not
  // lengthened.
  EXPECT_EQ(r, (Rect{10, 8, 100, 4}));
}

TEST(UiDrawList, GlyphsShareOneBatchWithTheirAtlasUvs) {
  UiDrawList ui;
  const TextureHandle atlas{3, 1};
  const GlyphQuad quads[] = {{{10, 10, 8, 12}, {0.0f, 0.0f, 0.1f, 0.2f}}, {{18, 10, 8, 12}, {0.1f, 0.0f, 0.1f, 0.2f}}};
  ui.glyphs(atlas, quads, rgb255(255, 255, 255));
  ASSERT_EQ(ui.batches().size(), 1u);
  EXPECT_EQ(ui.batches()[0].texture, atlas);
  EXPECT_EQ(ui.batches()[0].vertex_count, 12u);
  EXPECT_EQ(ui.vertices()[6].uv, glm::vec2(0.1f, 0.0f));
  // Pins the corner order within a quad: its first vertex is the top left and its third the bottom
  // right, here 0.1 + 0.1 and 0.0 + 0.2.
  EXPECT_EQ(ui.vertices()[8].uv, glm::vec2(0.2f, 0.2f));
}

TEST(UiDrawList, ClipsNestByIntersection) {
  UiDrawList ui;
  ui.push_clip({0, 0, 100, 100});
  ui.push_clip({50, 50, 100, 100});
  ui.rect({0, 0, 10, 10}, Colour(1.0f));
  ui.pop_clip();
  ui.rect({0, 0, 10, 10}, Colour(1.0f));
  ui.pop_clip();
  ui.pop_clip();  // one too many: harmless
  ui.rect({0, 0, 10, 10}, Colour(1.0f));
  // The three rects are identical, so only the change of clip splits the batches. The first lies
  // wholly outside its clip and is still recorded.
  ASSERT_EQ(ui.batches().size(), 3u);
  EXPECT_EQ(ui.batches()[0].clip, (Rect{50, 50, 50, 50}));
  EXPECT_EQ(ui.batches()[1].clip, (Rect{0, 0, 100, 100}));
  // A negative `w` marks a batch drawn without a clip.
  EXPECT_LT(ui.batches()[2].clip.w, 0.0f);
}

TEST(UiDrawList, ColoursPackRedInTheLowByte) {
  EXPECT_EQ(pack_colour(Colour(1, 0, 0, 1)), 0xFF0000FFu);
  // Half alpha is 127.5, which rounds up to 128, or 0x80, in the top byte; blue sits just below
  // it.
  EXPECT_EQ(pack_colour(Colour(0, 0, 1, 0.5f)), 0x80FF0000u);
  EXPECT_EQ(pack_colour(Colour(2, -1, 0, 1)), 0xFF0000FFu);
}

// Each channel rounds to the nearest step, a half step up, even just below a
// half where adding the half in single precision would carry; not a number packs as 0.
TEST(UiDrawList, ColourChannelsRoundToTheNearestStep) {
  struct Case {
    float value;
    std::uint32_t byte;
  };
  // The 0.5 and 254.5 rows tell rounding halves up from rounding them to even, which would give 0
  // and 254.
  const Case cases[] = {
      {0.5f / 255.0f, 1},
      {std::nextafter(0.5f, 0.0f) / 255.0f, 0},
      {1.49f / 255.0f, 1},
      {127.5f / 255.0f, 128},
      {std::nextafter(127.5f, 0.0f) / 255.0f, 127},
      {254.5f / 255.0f, 255},
      {std::nanf(""), 0},
  };
  for (const Case& c : cases) {
    // With the other channels at zero the whole word equals the red byte; alpha has to be shifted
    // down from the top byte.
    EXPECT_EQ(pack_colour(Colour(c.value, 0, 0, 0)), c.byte) << c.value;
    EXPECT_EQ(pack_colour(Colour(0, 0, 0, c.value)) >> 24, c.byte) << c.value;
  }
}

}  // namespace
}  // namespace rf::render
