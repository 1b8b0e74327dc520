#include <gtest/gtest.h>

#include <vector>

#include "ui_fixture.h"

namespace rf::ui::test {
namespace {

class ScrollTest : public UiTest {
 protected:
  ScrollTest() {
    view = make_scroll_view(h.engine, root, "List", Layout::rect(100, 100, 400, 300), {400, 1200}, false, true);
    layout_all(h.engine);
  }
  float content_y() const { return view->content->get<RectTransform>()->layout.position.y; }
  // Drags a pointer in `steps` moves of `step` each, one frame apart.
  void drag(glm::vec2 from, glm::vec2 step, int steps, bool release = true) {
    pointer(1, PointerPhase::down, from);
    glm::vec2 at = from;
    for (int i = 0; i < steps; ++i) {
      at += step;
      pointer(1, PointerPhase::move, at);
      h.frames(1);
    }
    if (release) pointer(1, PointerPhase::up, at);
  }
  ScrollRect* view = nullptr;
};

TEST_F(ScrollTest, ProgrammaticPositionMovesTheContentAndReportsIt) {
  std::vector<glm::vec2> reported;
  view->on_value_changed.add([&](glm::vec2 n) { reported.push_back(n); });
  view->set_vertical_normalized(0.5f);
  EXPECT_NEAR(content_y(), -450, 1e-3f);  // 900 units of content lie beyond the view
  EXPECT_NEAR(view->normalized_position().y, 0.5f, 1e-5f);
  view->set_normalized_position({1, 1});
  EXPECT_NEAR(content_y(), -900, 1e-3f);
  EXPECT_EQ(view->normalized_position().x, 0.0f);  // no horizontal room: stays at the start
  view->set_vertical_normalized(-3);                 // clamped
  EXPECT_NEAR(content_y(), 0, 1e-3f);
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_NEAR(reported[0].y, 0.5f, 1e-5f);

  // What is drawn and hit follows: a row at the content's 600 shows at the view's top after scrolling to it.
  Image* row = make_panel(h.engine, view->content.get(), "Row", Layout::rect(0, 600, 400, 50));
  view->set_vertical_normalized(600.0f / 900.0f);
  EXPECT_NEAR(rect_of(row->object()).y, 100, 1e-3f);
}

TEST_F(ScrollTest, DragMovesTheContentAndInertiaCarriesItOn) {
  drag({300, 350}, {0, -20}, 5);
  const float at_release = content_y();
  EXPECT_NEAR(at_release, -100, 1e-3f);
  h.frames(1);
  const float v1 = -view->velocity().y;
  EXPECT_GT(v1, 100.0f);  // about 20 units per 1/60 s frame
  h.frames(10);
  EXPECT_LT(content_y(), at_release - 20);
  EXPECT_LT(-view->velocity().y, v1);  // slowing down
  h.seconds(6);
  EXPECT_EQ(view->velocity().y, 0.0f);
  const float rest = content_y();
  h.frames(5);
  EXPECT_EQ(content_y(), rest);
  EXPECT_GE(rest, -900.0f);
}

TEST_F(ScrollTest, PullingPastTheStartStretchesAndSpringsBack) {
  drag({300, 150}, {0, 40}, 5, false);  // 200 units down from the top position
  EXPECT_GT(content_y(), 0.0f);
  EXPECT_LT(content_y(), 200.0f);  // it resists
  pointer(1, PointerPhase::up, {300, 350});
  h.seconds(1);
  EXPECT_NEAR(content_y(), 0.0f, 0.5f);
  h.seconds(1);
  EXPECT_EQ(view->velocity(), glm::vec2(0));
}

TEST_F(ScrollTest, ClampedViewsStopAtTheirEnds) {
  view->movement = MovementType::clamped;
  drag({300, 150}, {0, 40}, 5);
  EXPECT_EQ(content_y(), 0.0f);
  view->set_vertical_normalized(1);
  drag({300, 390}, {0, -60}, 5);
  h.seconds(1);
  EXPECT_NEAR(content_y(), -900.0f, 1e-3f);
}

TEST_F(ScrollTest, AButtonInTheListClicksOnATapButNotOnADrag) {
  Button* level = make_button(h.engine, view->content.get(), "Level 3", Layout::rect(20, 100, 360, 100), "3");
  int clicks = 0;
  level->on_click.add([&] { ++clicks; });
  layout_all(h.engine);
  tap({300, 250});
  EXPECT_EQ(clicks, 1);
  drag({300, 250}, {0, -15}, 4);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(level->held());
  EXPECT_LT(content_y(), -50.0f);
}

TEST_F(ScrollTest, TheWheelScrollsByItsSensitivity) {
  events.handle(h.engine, {kMousePointer, PointerPhase::scroll, {300, 250}, 0, {0, -2}});
  EXPECT_NEAR(content_y(), -60, 1e-3f);
  events.handle(h.engine, {kMousePointer, PointerPhase::scroll, {300, 250}, 0, {0, 5}});
  EXPECT_NEAR(content_y(), 0, 1e-3f);  // not past the start
}

}  // namespace
}  // namespace rf::ui::test
