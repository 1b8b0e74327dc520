/*
 * Checks that layout, canvas scale, draw lists, text fitting and hit tests agree on where a widget
 * is and how it looks. The first tests call the solver and the canvas scale directly; the later
 * ones build small widget trees and read them back through rect_of, build_frame or raycast. Screen
 * size and text measurer are set through free functions that take no engine, so a test that
 * changes one puts it back before it ends. The last two tests cover reads made without a full
 * pass: one changes a widget and reads it at once, the other compares such reads with what
 * layout_all gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <vector>

#include "ui_fixture.h"

namespace rf::ui::test {
namespace {

// Compares each part on its own with a non-fatal check, so one wrong rect reports all of its wrong
// parts. The tolerance absorbs float rounding from scales and rotations.
void expect_rect(const Rect& got, const Rect& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.w, want.w, tol);
  EXPECT_NEAR(got.h, want.h, tol);
}

TEST(LayoutSolve, AnchorsPivotPositionAndSizeGiveTheRect) {
  const Rect parent{0, 0, 400, 200};
  struct Case {
    const char* what;
    Layout layout;
    Rect want;  // in the parent's space
  };
  // The brace-built layouts list anchor min, anchor max, pivot, position and size. The size is
  // added to the span between the anchors: in the last case the anchors span 400 x 100, so -20
  // gives a width of 380, and the pivot at x 200 puts the left edge at 200 - 190 = 10. With equal
  // anchors the span is zero and the size stands alone.
  const Case cases[] = {
      {"fixed rect from the top-left", Layout::rect(10, 20, 100, 50), {10, 20, 100, 50}},
      {"stretched with a margin", Layout::fill(15), {15, 15, 370, 170}},
      {"bottom-right corner, pivot there too", Layout::anchored({1, 1}, {-10, -10}, {80, 40}), {310, 150, 80, 40}},
      {"centred, moved right", Layout{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {100, 100}},
       {180, 50, 100, 100}},
      {"stretched across the top half", Layout{{0, 0}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {-20, 0}}, {10, 0, 380, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalLayout s = solve_layout(c.layout, parent);
    // The solver gives the pivot's place, not the corner, so the top-left is found by stepping
    // back by pivot times size. The centred case has its pivot at 200 + 30 = 230, and 230 - 0.5 x
    // 100 = 180.
    Rect r{s.pivot_position.x - c.layout.pivot.x * s.size.x, s.pivot_position.y - c.layout.pivot.y * s.size.y,
           s.size.x, s.size.y};
    expect_rect(r, c.want);
  }
}

TEST(CanvasScale, MatchesWidthOrHeightOrBlendsInLogSpace) {
  rf::test::Harness h;
  Canvas* c = make_canvas(h.engine, "c");
  struct Case {
    int w, hgt;
    float match;
    float scale;
  };
  // The reference is 1280x720. At 1920x720 the width ratio is 1.5 and the height ratio 1: match 0
  // takes the width, match 1 the height, and 0.5 the geometric mean, sqrt(1.5) or about 1.225,
  // where a plain average would give 1.25.
  const Case cases[] = {
      {1280, 720, 0.5f, 1.0f},  {2560, 1440, 0.5f, 2.0f},  {1920, 720, 0.0f, 1.5f},
      {1920, 720, 1.0f, 1.0f},  {1920, 720, 0.5f, std::sqrt(1.5f)}, {640, 720, 1.0f, 1.0f},
  };
  for (const Case& k : cases) {
    set_screen_size(k.w, k.hgt);
    c->match = k.match;
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.hgt) + " match " + std::to_string(k.match));
    EXPECT_NEAR(c->scale(), k.scale, 1e-5f);
    // Whatever the match, canvas units times scale must give back the window's pixels, or the
    // canvas would not cover the screen exactly.
    EXPECT_NEAR(c->size().x * c->scale(), float(k.w), 1e-3f);
    EXPECT_NEAR(c->size().y * c->scale(), float(k.hgt), 1e-3f);
  }
  // The screen size outlives this harness, so a later test would otherwise start with the last
  // case's 640x720.
  set_screen_size(1280, 720);
}

TEST(CanvasScale, FittingTheReferenceKeepsAllOfItInViewOnEveryShape) {
  rf::test::Harness h;
  Canvas* c = make_canvas(h.engine, "c");
  c->fit_reference = true;
  c->match = 0.0f;  // unused while fitting
  struct Case {
    int w, hgt;
    float scale, canvas_w, canvas_h;
  };
  // The scale is the smaller of the two ratios, and the other axis gets the spare room. For
  // 2400x1080 the ratios are 1.875 and 1.5, so the scale is 1.5 and the canvas 2400 / 1.5 = 1600
  // wide. For 1024x768 the width is the tighter one at 0.8, and the height grows to 960.
  const Case cases[] = {
      {1280, 720, 1.0f, 1280, 720},   {2400, 1080, 1.5f, 1600, 720},  {2340, 1080, 1.5f, 1560, 720},
      {1024, 768, 0.8f, 1280, 960},   {2560, 1440, 2.0f, 1280, 720},  {640, 720, 0.5f, 1280, 1440},
  };
  for (const Case& k : cases) {
    set_screen_size(k.w, k.hgt);
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.hgt));
    EXPECT_NEAR(c->scale(), k.scale, 1e-5f);
    EXPECT_NEAR(c->size().x, k.canvas_w, 1e-2f);
    EXPECT_NEAR(c->size().y, k.canvas_h, 1e-2f);
    // Neither side may drop below the reference, or part of a screen designed for 1280x720 would
    // fall outside the window.
    EXPECT_GE(c->size().x, 1280.0f - 1e-2f);
    EXPECT_GE(c->size().y, 720.0f - 1e-2f);
  }
  set_screen_size(1280, 720);
}

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, ChildrenLayOutInsideTheirParentsRect) {
  // On the 1280x720 canvas the panel's right edge lies at 1280 - 20 = 1260, so its left edge is at
  // 860. Each child is then solved in its parent's rect: the inner box ends at (1250, 310), which
  // puts the 50 x 20 corner text at (1200, 290).
  Image* panel = make_panel(h.engine, root, "Panel", Layout::anchored({1, 0}, {-20, 20}, {400, 300}));
  Image* inner = make_panel(h.engine, &panel->object(), "Inner", Layout::fill(10));
  Text* corner = make_text(h.engine, &inner->object(), "Corner", Layout::anchored({1, 1}, {0, 0}, {50, 20}), "x");
  expect_rect(rect_of(panel->object()), {860, 20, 400, 300});
  expect_rect(rect_of(inner->object()), {870, 30, 380, 280});
  expect_rect(rect_of(corner->object()), {1200, 290, 50, 20});
}

TEST_F(LayoutTest, ObjectScaleAndRotationActAboutThePivotAndCarryToChildren) {
  Image* pop = make_panel(h.engine, root, "Pop", Layout::rect(100, 100, 200, 100));
  // The position places the pivot, so moving the pivot to the middle needs a new position as well;
  // with (100, 100) kept, the box would shift up and left by half its size.
  pop->object().get<RectTransform>()->layout.pivot = {0.5f, 0.5f};
  pop->object().get<RectTransform>()->layout.position = {200, 150};  // centre stays at (200, 150)
  Image* child = make_panel(h.engine, &pop->object(), "Child", Layout::rect(0, 0, 20, 10));
  pop->object().set_local_scale({2, 2, 1});
  // Doubling about (200, 150) puts the left edge at 200 - 200 = 0 and the top at 150 - 100 = 50.
  // The child sits in the parent's corner, so it moves there too and doubles to 40 x 20.
  expect_rect(rect_of(pop->object()), {0, 50, 400, 200});
  expect_rect(rect_of(child->object()), {0, 50, 40, 20});

  // A quarter turn counter-clockwise: the box stands up, and the child's corner
  // (top-left before the turn) ends at the bottom-left.
  pop->object().set_local_scale({1, 1, 1});
  pop->object().set_local_rotation(glm::angleAxis(std::numbers::pi_v<float> / 2, glm::vec3(0, 0, 1)));
  // The canvas rect of a turned box is its upright bounds, here with width and height swapped.
  // With y pointing down, this turn takes an offset (x, y) from the pivot to (y, -x): the child's
  // corner at (-100, -50) goes to (-50, 100), so the child spans y 230 to 250.
  expect_rect(rect_of(pop->object()), {150, 50, 100, 200});
  expect_rect(rect_of(child->object()), {150, 230, 10, 20});
  const Placement& p = pop->object().get<RectTransform>()->placement();
  // The hit test has to follow the turn. Seen from the pivot the two points are 90 up and 90 to
  // the left, and the standing box reaches 100 up but only 50 sideways.
  EXPECT_TRUE(p.contains({200, 60}));   // inside the standing box
  EXPECT_FALSE(p.contains({110, 150}));  // inside the lying box only

  UiFrame frame;
  build_frame(h.engine, frame);
  ASSERT_EQ(frame.canvases.size(), 1u);
  // A parent comes before its children in the list, so item 0 is the scaled and turned panel
  // itself.
  const DrawItem& it = frame.canvases[0].items[0];
  EXPECT_NEAR(it.angle, std::numbers::pi_v<float> / 2, 1e-5f);
  EXPECT_NEAR(it.pivot.x, 200, 1e-3f);
  EXPECT_NEAR(it.pivot.y, 150, 1e-3f);
  expect_rect(it.rect, {100, 100, 200, 100});  // the unrotated box; the renderer turns it about the pivot
}

TEST_F(LayoutTest, DrawListFollowsHierarchyOrderAndSkipsHiddenPanels) {
  Image* back = make_panel(h.engine, root, "Back", Layout::fill());
  Image* panel = make_panel(h.engine, root, "Panel", Layout::rect(0, 0, 100, 100));
  Text* label = make_text(h.engine, &panel->object(), "Label", Layout::fill(), "Hello");
  Image* hidden = make_panel(h.engine, root, "Hidden", Layout::rect(0, 0, 10, 10));
  Image* front = make_panel(h.engine, root, "Front", Layout::rect(0, 0, 10, 10));
  // Two ways of hiding are covered: this one switches off the whole object, the next only the
  // graphic component.
  hidden->object().set_active(false);
  front->set_enabled(false);  // a disabled graphic draws nothing either

  UiFrame frame;
  build_frame(h.engine, frame);
  ASSERT_EQ(frame.canvases.size(), 1u);
  std::vector<std::uint64_t> ids;
  for (auto& it : frame.canvases[0].items) ids.push_back(it.object_id);
  // The order is depth first, so the label inside the panel comes right after it and is painted
  // over it.
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{back->object().id(), panel->object().id(), label->object().id()}));
  const DrawText* t = frame.canvases[0].items[2].as_text();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "Hello");

  hidden->object().set_active(true);
  build_frame(h.engine, frame);
  // The same frame object is filled again and holds just the new list. The fourth item is the
  // panel shown again; the disabled graphic still stays out.
  EXPECT_EQ(frame.canvases[0].items.size(), 4u);
}

TEST_F(LayoutTest, ComponentsAddedOrDestroyedBetweenFramesAreSeenByTheNextPass) {
  // A bare node has a place but no graphic, so it adds nothing to the draw list until a component
  // is put on it.
  GameObject* o = &make_node(h.engine, root, "Slot", Layout::rect(0, 0, 50, 50))->object();
  UiFrame frame;
  build_frame(h.engine, frame);
  EXPECT_TRUE(frame.canvases[0].items.empty());
  Image* icon = o->add<Image>();
  build_frame(h.engine, frame);
  ASSERT_EQ(frame.canvases[0].items.size(), 1u);
  // Lays out before asking the canvas itself for a hit, so that the new image is among its
  // targets.
  layout_all(h.engine);
  EXPECT_EQ(canvas->raycast({25, 25}), icon);

  h.engine.destroy(icon);  // gone from the frame at once, freed when the frame ends
  build_frame(h.engine, frame);
  EXPECT_TRUE(frame.canvases[0].items.empty());
  // No layout pass is run between the destroy and this hit test, yet the dying image must already
  // be out of reach.
  EXPECT_EQ(canvas->raycast({25, 25}), nullptr);
  // Ends the frame, so the old image is freed before the same object gets a new graphic.
  h.frames(1);
  Text* label = o->add<Text>();
  label->text = "new";
  build_frame(h.engine, frame);
  ASSERT_EQ(frame.canvases[0].items.size(), 1u);
  EXPECT_NE(frame.canvases[0].items[0].as_text(), nullptr);
}

TEST_F(LayoutTest, CanvasesDrawBySortOrderAndGroupsFadeTheirSubtree) {
  // The higher order is created first, so creation order alone could not pass the check below. The
  // fixture's own canvas has order 0 and lands in the middle; it is listed even though it has no
  // items.
  Canvas* top = make_canvas(h.engine, "Top", 5);
  Canvas* bottom = make_canvas(h.engine, "Bottom", -1);
  make_panel(h.engine, &top->object(), "T", Layout::fill());
  Image* faded = make_panel(h.engine, &bottom->object(), "B", Layout::fill(), {1, 1, 1, 0.8f});
  auto* group = bottom->object().add<CanvasGroup>();
  group->alpha = 0.5f;

  UiFrame frame;
  build_frame(h.engine, frame);
  ASSERT_EQ(frame.canvases.size(), 3u);
  EXPECT_EQ(frame.canvases[0].sort_order, -1);
  EXPECT_EQ(frame.canvases[1].sort_order, 0);
  EXPECT_EQ(frame.canvases[2].sort_order, 5);
  ASSERT_EQ(frame.canvases[0].items.size(), 1u);
  EXPECT_EQ(frame.canvases[0].items[0].object_id, faded->object().id());
  // The group's alpha multiplies the graphic's own: 0.8 x 0.5 = 0.4.
  EXPECT_NEAR(frame.canvases[0].items[0].color.a, 0.4f, 1e-6f);
}

TEST_F(LayoutTest, MaskedChildrenCarryTheMaskRectAsClip) {
  Image* view = make_panel(h.engine, root, "View", Layout::rect(100, 100, 200, 100));
  view->object().add<RectMask>();
  // The row spans y 180 to 240 on the canvas while the view ends at 200, so only its upper 20
  // units show. The two hit points below lie on either side of that edge, both within the row.
  Image* inside = make_panel(h.engine, &view->object(), "Row", Layout::rect(0, 80, 200, 60));
  UiFrame frame;
  build_frame(h.engine, frame);
  const auto& items = frame.canvases[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(items[0].clipped);  // the mask itself is not clipped
  EXPECT_TRUE(items[1].clipped);
  EXPECT_EQ(items[1].clip, (Rect{100, 100, 200, 100}));
  // The part of the row outside the view cannot be hit.
  inside->raycast_target = true;
  layout_all(h.engine);
  EXPECT_EQ(canvas->raycast({150, 190}), inside);
  EXPECT_EQ(canvas->raycast({150, 230}), nullptr);
}

// The fixture clears the text measurer, so these sizes come from the built-in estimate alone and
// do not depend on a font.
TEST_F(LayoutTest, BestFitShrinksTextToItsBoxWithTheEstimate) {
  // 11 characters at 0.55 x size each must fit 200 units: the largest whole size is 33.
  Text* t = make_text(h.engine, root, "T", Layout::rect(0, 0, 200, 60), "Hello World", 20);
  t->best_fit = true;
  t->min_size = 10;
  t->max_size = 60;
  t->wrap = false;
  // One size more would not fit: 11 x 0.55 x 33 = 199.65, but at 34 the line is 205.7 wide. With
  // wrapping off there is no second line to fall back on.
  EXPECT_EQ(t->resolved_size({200, 60}), 33.0f);
  // Wrapped into a tall box the words go on two lines and the text can grow.
  t->wrap = true;
  EXPECT_EQ(t->resolved_size({200, 200}), 60.0f);  // "Hello" = 5 x 0.55 x 60 = 165 wide, two lines 144 high
  // Nothing fits: the minimum.
  EXPECT_EQ(t->resolved_size({5, 5}), 10.0f);
  t->best_fit = false;
  // Without best fit the text keeps its own size of 20, however small the box, and the minimum and
  // maximum play no part.
  EXPECT_EQ(t->resolved_size({5, 5}), 20.0f);
}

TEST_F(LayoutTest, BestFitAsksThePluggedMeasurer) {
  struct Fixed : TextMeasurer {
    // Mutable because measure is const, and the count is how the test sees whether a search took
    // place.
    mutable int calls = 0;
    glm::vec2 measure(std::string_view, FontStyle, float size, float, float) const override {
      ++calls;
      return {size * 10, size};  // fits a 100-wide box up to size 10
    }
  } fixed;
  // The measurer is a local object that is only pointed to, so the pointer is cleared again at the
  // end of the test, before the object goes away.
  set_text_measurer(&fixed);
  Text* t = make_text(h.engine, root, "T", Layout::rect(0, 0, 100, 100), "abc", 20);
  t->best_fit = true;
  t->min_size = 4;
  t->max_size = 30;
  UiFrame frame;
  build_frame(h.engine, frame);
  const DrawText* d = frame.canvases[0].items[0].as_text();
  ASSERT_NE(d, nullptr);
  // Size 10 measures exactly 100 wide, and a width equal to the box still counts as fitting; 11
  // would need 110.
  EXPECT_EQ(d->size, 10.0f);
  int after_first = fixed.calls;
  EXPECT_GT(after_first, 0);
  build_frame(h.engine, frame);  // same text and box: no new search
  EXPECT_EQ(fixed.calls, after_first);
  set_text_measurer(nullptr);
}

}  // namespace
}  // namespace rf::ui::test

namespace rf::ui::test {
namespace {

// A frame without pointer events lays nothing out at once: the pass it skips
// is made by the first read of a result (a placement, a hit, a tint), so that
// read sees every change made before it, as a pass at that moment would.
TEST_F(UiTest, AFrameWithoutPointerEventsLeavesNoReaderWithAStaleLayout) {
  // The change runs after the frame has started and the check straight after it. A check must not
  // call layout_all itself, since that would hide a stale result.
  struct Case {
    const char* what;
    std::function<void(Button&)> change;
    std::function<void(Button&)> check;
  };
  const Case cases[] = {
      {"a new widget counts as placed",
       [](Button&) {},
       [](Button& b) { EXPECT_TRUE(b.object().get<RectTransform>()->placed()); }},
      {"a moved widget is read where it went",
       [](Button& b) { b.object().get<RectTransform>()->layout = Layout::rect(300, 40, 200, 100); },
       [](Button& b) { expect_rect(b.object().get<RectTransform>()->canvas_rect(), {300, 40, 200, 100}); }},
      {"a resized widget is read at its new size",
       [](Button& b) { b.object().get<RectTransform>()->layout = Layout::rect(0, 0, 50, 60); },
       [](Button& b) {
         const glm::vec2 s = b.object().get<RectTransform>()->size();
         EXPECT_NEAR(s.x, 50, 1e-3f);
         EXPECT_NEAR(s.y, 60, 1e-3f);
       }},
      {"a moved widget is hit where it went",
       [](Button& b) { b.object().get<RectTransform>()->layout = Layout::rect(600, 400, 100, 100); },
       [&](Button& b) {
         const Hit hit = raycast(h.engine, {650, 450});
         ASSERT_TRUE(hit);
         EXPECT_EQ(&hit.graphic->object(), &b.object());
         // The old centre of the 200 x 100 button has to be empty now; a hit here would mean the
         // old place was still in use.
         EXPECT_FALSE(raycast(h.engine, {100, 50}));
       }},
      {"a hidden widget is hit no more",
       [](Button& b) { b.object().set_active(false); },
       [&](Button&) {
         EXPECT_FALSE(raycast(h.engine, {100, 50}));
         EXPECT_EQ(canvas->target_count(), 0u);
       }},
      {"a widget under a group switched off reads as disabled",
       [&](Button&) { root->add<CanvasGroup>()->interactable = false; },
       [](Button& b) { EXPECT_EQ(b.target_graphic->tint(), b.colors.disabled); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty root. Groups go too, since one left on the root would disable
    // the next case's button, and the frame run afterwards lets the destroyed parts be freed.
    for (auto* child : root->children()) h.engine.destroy(child);
    for (auto* g : root->get_all<CanvasGroup>()) h.engine.destroy(g);
    h.frames(1);
    events.process(h.engine, {});
    Button* b = make_button(h.engine, root, "B", Layout::rect(0, 0, 200, 100), "B");
    events.process(h.engine, {});  // a frame starts: no pointer event
    c.change(*b);
    c.check(*b);
  }
}

// A press finds its hit without a layout pass, and a widget's centre is
// solved up its parents alone: both must agree with a full pass on a tree
// with every kind of part the walk handles, everywhere on the screen.
TEST_F(UiTest, AHitOrAPlacementFoundWithoutAPassIsThePassOwn) {
  Image* back = make_panel(h.engine, root, "Back", Layout::fill(20));
  Image* card = make_panel(h.engine, root, "Card", Layout::rect(100, 80, 500, 400));
  Image* over = make_panel(h.engine, &card->object(), "Over", Layout::rect(50, 50, 200, 100));
  Image* turned = make_panel(h.engine, &card->object(), "Turned", Layout::anchored({1, 1}, {-40, -40}, {160, 60}));
  // A turn together with an unequal scale makes the hit area a slanted box, so testing the upright
  // bounds would give wrong hits near its corners.
  turned->object().set_local_rotation(glm::angleAxis(0.6f, glm::vec3(0, 0, 1)));
  turned->object().set_local_scale({1.5f, 0.8f, 1});
  Image* view = make_panel(h.engine, root, "View", Layout::rect(700, 100, 300, 200));
  view->object().add<RectMask>();
  // Sticks out of the mask on the left, the right and below. Only the part within x 700 to 1000
  // and y 250 to 300 may be hit.
  Image* row = make_panel(h.engine, &view->object(), "Row", Layout::rect(-60, 150, 420, 120));
  Image* glass = make_panel(h.engine, root, "Glass", Layout::rect(650, 50, 200, 600));
  glass->object().add<CanvasGroup>()->blocks_raycasts = false;  // covers, yet lets presses through
  // Covers the whole screen and comes after the other panels so far, so it would take their hits
  // if an inactive object were not passed over.
  Image* hidden = make_panel(h.engine, root, "Hidden", Layout::rect(0, 0, 1280, 720));
  hidden->object().set_active(false);
  Image* text_only = make_panel(h.engine, root, "NoTarget", Layout::rect(300, 500, 300, 150));
  text_only->raycast_target = false;
  Image* nested = nullptr;
  {
    RectTransform* holder = make_node(h.engine, root, "Holder", Layout::rect(900, 400, 300, 250));
    // A canvas below another canvas, so the walk must also find targets that belong to a nested
    // one, and report the right canvas for them.
    holder->object().add<Canvas>();
    nested = make_panel(h.engine, &holder->object(), "Nested", Layout::fill(10));
  }
  Canvas* top = make_canvas(h.engine, "Top", 3);
  Image* badge = make_panel(h.engine, &top->object(), "Badge", Layout::anchored({1, 0}, {-30, 30}, {250, 120}));

  const std::vector<const Image*> all{back, card, over, turned, view, row, glass, text_only, nested, badge};
  for (const Image* i : all) {
    SCOPED_TRACE(i->object().name());
    ASSERT_TRUE(solves_as_placed(i->object()));
    // Kept by value and taken before the pass, so the pass cannot change it. The comparison is
    // exact, without tolerance: both ways must do the same arithmetic in the same order.
    const Placement solved = solve_placement(i->object());
    layout_all(h.engine);
    const Placement& placed = i->object().get<RectTransform>()->placement();
    EXPECT_EQ(solved.local, placed.local);
    EXPECT_EQ(solved.to_canvas, placed.to_canvas);
  }
  // An inactive object has to be refused here, which is why it is left out of the list above.
  EXPECT_FALSE(solves_as_placed(hidden->object()));

  // Collects what was hit, so that the agreement cannot come from a grid that missed a widget. The
  // glass and the panel that is no target must not turn up in it.
  std::set<const GameObject*> seen;
  for (float y = 2; y < 720; y += 9)
    for (float x = 3; x < 1280; x += 11) {
      // Must come before layout_all, which would otherwise do the work this call has to manage
      // without. The outermost points lie outside the 20-unit margin of the back panel, so
      // agreeing on no hit is covered too.
      const Hit now = raycast_now(h.engine, {x, y});
      layout_all(h.engine);
      const Hit after = raycast(h.engine, {x, y});
      // Fatal, so a mismatch stops at the first bad point instead of repeating over the thousands
      // of points in the grid.
      ASSERT_EQ(now.graphic, after.graphic) << "at " << x << ", " << y;
      ASSERT_EQ(now.canvas, after.canvas);
      if (after) seen.insert(&after.graphic->object());
    }
  // The grid reached every target that can be hit anywhere.
  EXPECT_EQ(seen, (std::set<const GameObject*>{&back->object(), &card->object(), &over->object(), &turned->object(),
                                               &view->object(), &row->object(), &nested->object(), &badge->object()}));
}

}  // namespace
}  // namespace rf::ui::test
