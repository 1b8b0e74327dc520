/*
 * Drives buttons, sliders, toggles and drags the way a player or a test script would. Pointer
 * events go through the fixture's EventSystem, which finds the graphic under the point and passes
 * press, move and release on to its widget; the scripted clicks look a widget up by label or name,
 * or take it directly. Both routes end in the widget's own events, where the tests count calls or
 * collect values. Handlers capture locals by reference, so they are valid only while their test
 * body runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "ui_fixture.h"

namespace rf::ui::test {
namespace {

class WidgetsTest : public UiTest {};

TEST_F(WidgetsTest, ClickByLabelOrNameRunsTheHandler) {
  Image* menu = make_panel(h.engine, root, "Menu", Layout::fill());
  Button* play = make_button(h.engine, &menu->object(), "PlayButton", Layout::rect(540, 300, 200, 100), "Play");
  int clicks = 0;
  play->on_click.add([&] { ++clicks; });

  EXPECT_TRUE(click_by_label(h.engine, "Play"));
  EXPECT_TRUE(click_by_label(h.engine, "PlayButton"));
  EXPECT_EQ(clicks, 2);

  // The capture must exist before the failing lookup, since the message has to name the label that
  // was not found.
  rf::test::LogCapture logs;
  EXPECT_FALSE(click_by_label(h.engine, "Quit"));
  EXPECT_TRUE(logs.contains("Quit"));
  menu->object().set_active(false);  // a hidden button cannot be found, let alone clicked
  EXPECT_FALSE(click_by_label(h.engine, "Play"));
  EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, ClickHandlersCanBeClearedAndReplaced) {
  Button* b = make_button(h.engine, root, "B", Layout::rect(0, 0, 200, 100), "Next");
  std::vector<std::string> got;
  b->on_click.add([&] { got.push_back("first"); });
  b->on_click.add([&] { got.push_back("second"); });
  ASSERT_TRUE(click_by_label(h.engine, "Next"));
  // Handlers run in the order they were added.
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));

  got.clear();
  b->on_click.clear();
  EXPECT_TRUE(click_by_label(h.engine, "Next"));  // clicked, nothing bound
  EXPECT_TRUE(got.empty());

  // A handler that rebinds the button during the click: the new handler runs from the next click.
  b->on_click.set([&] {
    got.push_back("rebinder");
    b->on_click.set([&] { got.push_back("replacement"); });
  });
  click_by_label(h.engine, "Next");
  click_by_label(h.engine, "Next");
  EXPECT_EQ(got, (std::vector<std::string>{"rebinder", "replacement"}));
}

TEST_F(WidgetsTest, NonInteractableButtonsDoNotFireButStillCoverWhatIsBelow) {
  Button* below = make_button(h.engine, root, "Below", Layout::rect(0, 0, 200, 100), "Below");
  // Same rect as the one below but created later, so it lies on top and takes the hits.
  Button* nos = make_button(h.engine, root, "NOS", Layout::rect(0, 0, 200, 100), "NOS");
  int below_clicks = 0, nos_clicks = 0;
  below->on_click.add([&] { ++below_clicks; });
  nos->on_click.add([&] { ++nos_clicks; });

  nos->set_interactable(false);
  EXPECT_FALSE(click_by_label(h.engine, "NOS"));
  // Calling the button directly is refused as well, so the flag guards more than pointer input.
  EXPECT_FALSE(nos->click());
  EXPECT_EQ(nos_clicks, 0);
  // The refused click does not fall through to the button underneath.
  EXPECT_EQ(below_clicks, 0);
  layout_all(h.engine);
  EXPECT_EQ(nos->state(), SelectState::disabled);
  EXPECT_EQ(nos->target_graphic->tint(), nos->colors.disabled);

  nos->set_interactable(true);
  // The group sits on the canvas root, above the button in the tree. The button's own flag is on
  // again by now, so the group alone causes the refusal.
  auto* group = root->add<CanvasGroup>();  // a group can switch a whole panel off
  group->interactable = false;
  EXPECT_FALSE(click_by_label(h.engine, "NOS"));
  group->interactable = true;
  EXPECT_TRUE(click_by_label(h.engine, "NOS"));
  EXPECT_EQ(nos_clicks, 1);
}

TEST_F(WidgetsTest, HitTestingPicksTheTopMostVisibleTarget) {
  Button* back = make_button(h.engine, root, "Back", Layout::rect(100, 100, 300, 200), "Back");
  Image* popup = make_panel(h.engine, root, "Popup", Layout::rect(150, 150, 300, 200));
  Text* caption = make_text(h.engine, root, "Caption", Layout::rect(100, 100, 300, 200), "just text");
  int back_clicks = 0;
  back->on_click.add([&] { ++back_clicks; });
  layout_all(h.engine);

  // The popup panel covers the lower right part of the button and takes those hits;
  // text is no raycast target, so it never blocks.
  EXPECT_EQ(raycast(h.engine, {120, 120}).graphic, back->target_graphic.get());
  EXPECT_EQ(raycast(h.engine, {300, 250}).graphic, popup);
  tap({300, 250});
  EXPECT_EQ(back_clicks, 0);
  // click_widget respects what lies on top: a covered widget is not clicked and the call returns
  // false.
  EXPECT_FALSE(click_widget(h.engine, *back));  // its centre (250, 200) is under the popup
  tap({120, 120});
  EXPECT_EQ(back_clicks, 1);

  // A hidden panel takes nothing.
  popup->object().set_active(false);
  EXPECT_TRUE(click_widget(h.engine, *back));
  EXPECT_EQ(back_clicks, 2);
  (void)caption;

  // A panel in a group that lets rays through does not block either.
  popup->object().set_active(true);
  // The popup is visible again and still covers the button's centre; only the group's flag lets
  // the click reach the button.
  popup->object().add<CanvasGroup>()->blocks_raycasts = false;
  EXPECT_TRUE(click_widget(h.engine, *back));
  EXPECT_EQ(back_clicks, 3);
}

TEST_F(WidgetsTest, AButtonFiresOnlyWhenReleasedOverItself) {
  Button* a = make_button(h.engine, root, "A", Layout::rect(0, 0, 100, 100), "A");
  Button* b = make_button(h.engine, root, "B", Layout::rect(200, 0, 100, 100), "B");
  int a_clicks = 0, b_clicks = 0;
  a->on_click.add([&] { ++a_clicks; });
  b->on_click.add([&] { ++b_clicks; });
  layout_all(h.engine);
  struct Case {
    const char* what;
    glm::vec2 down, up;
    int a, b;
  };
  // A covers x 0 to 100 and B 200 to 300, so x = 150 falls in the gap between them. The last two
  // cases both release over B after pressing elsewhere, and neither may count as a click on B.
  const Case cases[] = {
      {"down and up inside", {50, 50}, {60, 60}, 1, 0},
      {"slid off into empty space", {50, 50}, {150, 50}, 0, 0},
      {"slid from one button onto another", {50, 50}, {250, 50}, 0, 0},
      {"down outside, up inside", {150, 50}, {250, 50}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a_clicks = b_clicks = 0;
    pointer(3, PointerPhase::down, c.down);
    // Only a press that starts on A holds it; in the last case the pointer goes down in the gap.
    EXPECT_EQ(a->held(), c.down.x < 100);
    pointer(3, PointerPhase::move, c.up);
    pointer(3, PointerPhase::up, c.up);
    EXPECT_EQ(a_clicks, c.a);
    EXPECT_EQ(b_clicks, c.b);
    // Releasing ends the hold wherever the pointer is by then, even when no click came of it.
    EXPECT_FALSE(a->held());
  }
}

TEST_F(WidgetsTest, TwoFingersHoldTwoButtonsAtOnce) {
  Button* gas = make_button(h.engine, root, "Gas", Layout::anchored({1, 1}, {-40, -40}, {160, 160}), "GAS");
  Button* left = make_button(h.engine, root, "Left", Layout::anchored({0, 1}, {40, -40}, {160, 160}), "<");
  Input input;
  layout_all(h.engine);
  // Both buttons are 160 wide and sit 40 in from a bottom corner, so their centres are at (1160,
  // 600) and (120, 600), far enough apart for each finger to hit just one.
  glm::vec2 gas_at = window_center(gas->object()), left_at = window_center(left->object());

  input.begin_frame();
  input.touch(501, TouchPhase::began, gas_at);
  input.end_frame(1 / 60.0f);
  // Touches take the full route here: Input gathers them between begin_frame and end_frame, and
  // the event system gets the resulting pointer events afterwards.
  events.process(h.engine, input.pointer_events());
  h.frames(1);
  input.begin_frame();
  input.touch(502, TouchPhase::began, left_at);
  input.touch(501, TouchPhase::moved, gas_at + glm::vec2(3, -2));  // a thumb never stays still
  input.end_frame(1 / 60.0f);
  events.process(h.engine, input.pointer_events());
  EXPECT_TRUE(gas->held());
  EXPECT_TRUE(left->held());
  EXPECT_EQ(gas->state(), SelectState::pressed);

  input.begin_frame();
  input.touch(502, TouchPhase::ended, left_at);
  input.end_frame(1 / 60.0f);
  events.process(h.engine, input.pointer_events());
  // Presses are tracked per finger, so lifting 502 frees the left button and leaves the hold of
  // 501 alone.
  EXPECT_TRUE(gas->held());
  EXPECT_FALSE(left->held());

  // Hiding the controls drops the hold at once.
  gas->object().set_active(false);
  EXPECT_FALSE(gas->held());
}

TEST_F(WidgetsTest, SliderFollowsThePointerAndRoundsWholeNumbers) {
  Slider* s = make_slider(h.engine, root, "Volume", Layout::rect(100, 100, 400, 40), 0, 1, 0.5f);
  std::vector<float> changes;
  s->on_value_changed.add([&](float v) { changes.push_back(v); });
  layout_all(h.engine);

  // The track runs from x = 100 to 500, so (200 - 100) / 400 = 0.25. The press alone already moves
  // the slider, before any drag.
  pointer(1, PointerPhase::down, {200, 120});  // a quarter along the track
  EXPECT_NEAR(s->value(), 0.25f, 1e-5f);
  pointer(1, PointerPhase::move, {400, 125});
  EXPECT_NEAR(s->value(), 0.75f, 1e-5f);
  pointer(1, PointerPhase::move, {900, 125});  // past the end
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  pointer(1, PointerPhase::up, {900, 125});
  // One report for the press and one for each of the two moves; the release changes nothing and
  // adds none.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[0], 0.25f, 1e-5f);

  // The fill and handle follow the value.
  layout_all(h.engine);
  // At the full value of 1 both the fill's edge and the handle's centre are at the track's end, x
  // = 500.
  EXPECT_NEAR(s->fill->get<RectTransform>()->canvas_rect().right(), 500, 1e-3f);
  EXPECT_NEAR(s->handle->get<RectTransform>()->canvas_rect().center().x, 500, 1e-3f);

  s->set_range(0, 10);
  s->set_whole_numbers(true);
  // Starts the list afresh, so the single entry expected below must come from this drag.
  changes.clear();
  pointer(1, PointerPhase::down, {248, 120});  // 37% of 10 rounds to 4
  EXPECT_FLOAT_EQ(s->value(), 4.0f);
  pointer(1, PointerPhase::move, {260, 120});  // dragged to 40%: still 4, no change reported
  pointer(1, PointerPhase::up, {260, 120});
  EXPECT_EQ(changes, (std::vector<float>{4.0f}));

  // A press at 480 would mean 95% of the range, so an unchanged 4 shows that the disabled slider
  // ignored it.
  s->set_interactable(false);
  pointer(1, PointerPhase::down, {480, 120});
  pointer(1, PointerPhase::up, {480, 120});
  EXPECT_FLOAT_EQ(s->value(), 4.0f);
}

TEST_F(WidgetsTest, VerticalSliderCountsFromTheBottom) {
  Slider* s = make_slider(h.engine, root, "Sens", Layout::rect(100, 100, 40, 400), 0.1f, 1, 0.5f);
  s->direction = SliderDirection::bottom_to_top;
  layout_all(h.engine);
  // Screen y grows downwards, so the share is (500 - 400) / 400 = 0.25. It applies to the range of
  // 0.9 above the minimum of 0.1, which gives 0.325.
  pointer(1, PointerPhase::down, {120, 400});  // a quarter up from the bottom edge at y = 500
  pointer(1, PointerPhase::up, {120, 400});
  EXPECT_NEAR(s->value(), 0.1f + 0.9f * 0.25f, 1e-5f);
}

TEST_F(WidgetsTest, ToggleFlipsItsStateAndCheckmark) {
  Toggle* t = make_toggle(h.engine, root, "MusicToggle", Layout::rect(100, 100, 300, 50), "Music", true);
  std::vector<bool> got;
  t->on_value_changed.add([&](bool on) { got.push_back(on); });
  GameObject* mark = t->checkmark.get();
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->active_self());
  ASSERT_TRUE(click_widget(h.engine, *t));
  EXPECT_FALSE(t->is_on());
  EXPECT_FALSE(mark->active_self());
  // The object is named MusicToggle, so this match comes from the text beside it.
  ASSERT_EQ(find_selectable(h.engine, "Music"), t);  // found by its label like a button
  ASSERT_TRUE(click_widget(h.engine, *find_selectable(h.engine, "Music")));
  EXPECT_TRUE(t->is_on());
  EXPECT_EQ(got, (std::vector<bool>{false, true}));
  // The silent setter still updates the checkmark; only the event is left out, so the list keeps
  // its two entries.
  t->set_is_on_without_notify(false);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_FALSE(mark->active_self());
}

TEST_F(WidgetsTest, MouseHoverAndPressShowAsTints) {
  Button* b = make_button(h.engine, root, "B", Layout::rect(0, 0, 100, 100), "B");
  Graphic* g = b->target_graphic.get();
  pointer(kMousePointer, PointerPhase::move, {50, 50});
  layout_all(h.engine);
  EXPECT_EQ(g->tint(), b->colors.highlighted);
  pointer(kMousePointer, PointerPhase::down, {50, 50});
  EXPECT_EQ(g->tint(), b->colors.pressed);
  pointer(kMousePointer, PointerPhase::up, {50, 50});
  // After the release the mouse is still over the button, so it has to leave before the normal
  // tint can return.
  pointer(kMousePointer, PointerPhase::move, {500, 500});
  EXPECT_EQ(g->tint(), b->colors.normal);
}

TEST_F(WidgetsTest, ClicksLandOnTheRightWidgetInAScaledWindow) {
  // Twice the reference size gives a canvas scale of 2, so the button covers window x 2000 to 2400
  // and y 1200 to 1400. The fixture's destructor restores the screen size.
  set_screen_size(2560, 1440);
  Button* b = make_button(h.engine, root, "B", Layout::rect(1000, 600, 200, 100), "B");
  int clicks = 0;
  b->on_click.add([&] { ++clicks; });
  tap({1000, 600});  // window px (500, 300) in canvas units: not on the button
  EXPECT_EQ(clicks, 0);
  tap({2200, 1300});  // canvas (1100, 650)
  EXPECT_EQ(clicks, 1);
  // The scripted click has to convert the button's centre to window pixels too, or it would miss.
  EXPECT_TRUE(click_by_label(h.engine, "B"));
  EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, EventTriggerSeesDragsOfTheObjectItSitsOn) {
  ScrollRect* list = make_scroll_view(h.engine, root, "Levels", Layout::rect(0, 0, 400, 400), {400, 1200}, false, true);
  // The trigger shares its object with the scroll view, so both must receive the same drag and
  // neither may use it up.
  auto* trigger = list->object().add<EventTrigger>();
  int starts = 0;
  trigger->drag_started.add([&](const PointerEventData&) { ++starts; });
  layout_all(h.engine);
  pointer(1, PointerPhase::down, {200, 300});
  pointer(1, PointerPhase::move, {200, 200});
  pointer(1, PointerPhase::up, {200, 200});
  EXPECT_EQ(starts, 1);
  // The pointer moved 100 up and the content follows one to one. No engine frame has run since the
  // release, so inertia adds nothing yet.
  EXPECT_NEAR(list->content->get<RectTransform>()->layout.position.y, -100, 1e-3f);  // the view scrolled too
}

}  // namespace
}  // namespace rf::ui::test
