// Level selection: which levels and mission groups show unlocked, the numbers
// on the buttons, the page browser, the single-level pager and the scrolling
// list, and a level button starting its race.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "menus/LevelSelectionScroll.h"
#include "menus/ScrollRectSnap_vertical.h"
#include "menus/levelSelection_Scroll.h"
#include "menus/level_next_controller.h"
#include "menus/level_selection_controller.h"
#include "menus/level_selection_locking.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_build.h"
#include "race/GameManager.h"
#include "scenes/selection_run.h"
#include "support/harness.h"

namespace rf::test {
namespace {

// Fixture for the tests that run the real menu. open_levels stores an unlocked count and brings up
// the level panel; level_object then reaches the buttons and locks by name, hidden ones included,
// so a test can check what the panel switched off as well as what it shows.
class LevelPanel : public SelectionRun {
 protected:
  void open_levels(int unlocked) {
    open_menu([&] {
      // For 0 this step leaves the key unwritten instead of storing a zero, so the case covers a
      // store in which no count has been set.
      if (unlocked > 0) keys::set(store(), keys::levels_unlocked, unlocked);
    });
    engine().find_object_of_type<main_menu_1>()->open_level_panel();
    frames(1);
    // A failed ASSERT returns from this helper alone, so the calling test still runs on; the
    // helper has to return void for the macro to compile.
    ASSERT_TRUE(visible("level_selection_panel"));
  }
  // Gives the first object with exactly this name that is not destroyed, whatever its active
  // state, and null when there is none. Callers use the result at once, so a misspelt name ends in
  // a null dereference and not in a failed expectation.
  GameObject* level_object(const std::string& name) {
    for (GameObject* o : engine().all_objects())
      if (o->name() == name && !o->destroyed()) return o;
    return nullptr;
  }
};

TEST_F(LevelPanel, ButtonsAndMissionGroupsFollowTheUnlockedCount) {
  struct Case {
    int unlocked;  // 0: a first run
    // Highest level whose button is active. A count of 31 still gives 30, since the panel has
    // buttons for levels 1 to 30.
    int playable;
    // Turns over at 30, not at 31: with 29 unlocked the second group is still locked, with 30 it
    // is open.
    bool second_group;
  } cases[] = {{0, 1, false}, {7, 7, false}, {29, 29, false}, {30, 30, true}, {31, 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    open_levels(c.unlocked);
    for (int j = 1; j <= 30; ++j) {
      const std::string n = std::to_string(j);
      // active_self reads the object's own flag, so buttons on a page that is not being shown can
      // be checked too. Button and lock are a pair: for each level exactly one of them is on.
      EXPECT_EQ(level_object("LevelBtn" + n)->active_self(), j <= c.playable) << j;
      EXPECT_EQ(level_object("LevelLocked" + n)->active_self(), j > c.playable) << j;
    }
    EXPECT_TRUE(visible("Mission1"));
    EXPECT_EQ(visible("Mission2"), c.second_group);
    EXPECT_EQ(visible("MissionLocked2"), !c.second_group);
  }
}

TEST_F(LevelPanel, EveryButtonCarriesItsLevelNumberEachTimeThePanelOpens) {
  open_levels(4);
  // The second round reads the panel after it was closed and opened again. A label that were
  // appended to on opening would pass the first round and show "11" for level 1 in the second.
  for (int opened = 0; opened < 2; ++opened) {
    SCOPED_TRACE(opened);
    for (int j = 1; j <= 30; ++j) {
      const std::string n = std::to_string(j);
      // With 4 unlocked, the buttons from 5 on and the locks 1 to 4 are switched off, yet their
      // numbers must be right as well.
      EXPECT_EQ(level_object("LevelBtn" + n)->get_in_children<ui::Text>(true)->text, n);
      EXPECT_EQ(level_object("LevelLocked" + n)->get_in_children<ui::Text>(true)->text, n);
    }
    ASSERT_TRUE(click("Back"));
    engine().find_object_of_type<main_menu_1>()->open_level_panel();
    frames(1);
  }
}

TEST_F(LevelPanel, ThePageBrowserOpensOnTheNewestLevelsPageAndWraps) {
  // Level 15 lies on the second page of ten, so that page must be the one open.
  open_levels(15);
  EXPECT_TRUE(visible("Page2"));
  EXPECT_TRUE(visible("LevelBtn15"));
  EXPECT_FALSE(visible("Page1"));
  // The steps build on one another and cannot be reordered: from page 2 forward to 3, forward over
  // the end to 1, back over the start to 3, back to 2.
  const struct {
    const char* arrow;
    const char* page;
  } steps[] = {{"NextPage", "Page3"}, {"NextPage", "Page1"}, {"PrevPage", "Page3"}, {"PrevPage", "Page2"}};
  for (const auto& s : steps) {
    ASSERT_TRUE(click(s.arrow));
    EXPECT_TRUE(visible(s.page)) << s.arrow;
    // The browser's count is the page number starting at 1. The expected value is the character
    // after "Page", which works for single-digit page numbers.
    EXPECT_EQ(engine().find_object_of_type<level_next_controller>()->count, s.page[4] - '0');
  }
}

TEST_F(LevelPanel, ALevelButtonStartsItsRaceThroughTheLoadingPanel) {
  open_levels(5);
  ASSERT_TRUE(click("LevelBtn3"));
  // The click itself sets the level number, so it is already right here, before the race scene has
  // been waited for.
  EXPECT_EQ(GameManager::level_no, 3);
  EXPECT_TRUE(visible("LoadingPanel"));
  EXPECT_FALSE(visible("level_selection_panel"));
  EXPECT_TRUE(run_until_scene("2", 3.0));
}

// The page is the count divided by the page size, rounded up, then held between 1 and the number
// of pages. 20 at ten a page is still page 2 and 11 is already page 2; 0 is raised to 1, 95 is
// lowered to 3, and 12 at five a page gives 3.
TEST(LevelPageBrowser, ThePageHoldingTheFurthestUnlockedLevel) {
  struct Case {
    int unlocked, per_page, pages, page;
  } cases[] = {{25, 10, 3, 3}, {20, 10, 3, 2}, {5, 10, 3, 1}, {10, 10, 3, 1}, {11, 10, 3, 2},
               {0, 10, 3, 1},  {31, 10, 3, 3}, {95, 10, 3, 3}, {12, 5, 6, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(level_next_controller::page_for(c.unlocked, c.per_page, c.pages), c.page)
        << c.unlocked << " unlocked, " << c.per_page << " a page, " << c.pages << " pages";
}

TEST(LevelPager, OpensOnTheNewestLevelAndWrapsBetweenOneAndThirty) {
  struct Case {
    int unlocked;
    int opens_on;  // 0: no page
  } cases[] = {{5, 5}, {30, 30}, {31, 0}, {1, 1}};
  for (const Case& c : cases) {
    Harness h;
    // The count has to be stored before the root is switched on, because the pager picks its page
    // at that moment; no frame runs before the first check.
    keys::set(h.engine.player_prefs(), keys::levels_unlocked, c.unlocked);
    GameObject* root = h.engine.create("Pager");
    // Kept inactive while the pager is added and its pages are filled in, so it does not wake up
    // with an empty list.
    root->set_active(false);
    auto* pager = root->add<level_selection_controller>();
    // Pages are indexed by level number; slot 0 stays empty, hence 31 slots for 30 levels.
    pager->level_panel.resize(31);
    for (int i = 1; i <= 30; ++i) pager->level_panel[static_cast<std::size_t>(i)] = h.engine.create("Page", root);
    root->set_active(true);
    // Returns the number of the one active page, 0 when none is active and -1 when two or more
    // are. No case expects -1, so a page left on beside the new one fails the test.
    auto page_shown = [&] {
      int shown = 0;
      for (int i = 1; i <= 30; ++i)
        if (pager->level_panel[static_cast<std::size_t>(i)]->active_self()) shown = shown ? -1 : i;
      return shown;
    };
    EXPECT_EQ(page_shown(), c.opens_on) << c.unlocked;
    if (c.opens_on == 30) {
      pager->next_btn_pressed();
      EXPECT_EQ(page_shown(), 1);
    }
    if (c.opens_on == 1) {
      pager->prev_btn_pressed();
      EXPECT_EQ(page_shown(), 30);
    }
    if (c.opens_on == 0) {
      // An arrow goes on from the page the pager last showed (none yet: 1).
      pager->next_btn_pressed();
      EXPECT_EQ(page_shown(), 2);
    }
  }
}

/// A strip of 30 buttons in a list, along x or down y, with the marker the
/// newest level is brought to (by default over the first button).
struct Strip {
  // The pointers below lead to objects made by this harness's engine, so they must not be used
  // after the strip is gone.
  Harness h;
  GameObject* content;
  GameObject* marker;
  LevelSelectionScroll* scroll;
  level_selection_locking* lock;
  bool vertical;

  // The default marker centre of 75 is the middle of the first button, which is 150 long and
  // starts at 0. Level 1 therefore needs no scrolling, while level 12 starts at 1870 and the list
  // has to move by 1870.
  explicit Strip(int unlocked, bool down = false, float marker_at = 75.0f) : vertical(down) {
    keys::set(h.engine.player_prefs(), keys::levels_unlocked, unlocked);
    ui::Canvas* canvas = ui::make_canvas(h.engine, "Canvas");
    const glm::vec2 view = down ? glm::vec2(200, 700) : glm::vec2(1000, 200);
    GameObject* list = &ui::make_node(h.engine, &canvas->object(), "List", ui::Layout::rect(10, 10, view.x, view.y))->object();
    // The list stays off until the buttons, panel and marker are assigned, so its components start
    // with complete data.
    list->set_active(false);
    // 30 buttons with a pitch of 170: 150 for the button and 20 for the gap.
    const float length = 30 * 170;
    content = &ui::make_node(h.engine, list, "Content",
                             ui::Layout::rect(0, 0, down ? view.x : length, down ? length : view.y))->object();
    // A 10-unit marker pinned by its near edge: its centre lies at `marker_at`.
    marker = &ui::make_node(h.engine, list, "Com1",
                            down ? ui::Layout::anchored({0.5f, 0}, {0, marker_at - 5}, {10, 10})
                                 : ui::Layout::anchored({0, 0.5f}, {marker_at - 5, 0}, {10, 10}))->object();
    lock = list->add<level_selection_locking>();
    lock->unlocked_levels.resize(31);
    for (int j = 1; j <= 30; ++j) {
      const float at = (j - 1) * 170.0f;
      lock->unlocked_levels[static_cast<std::size_t>(j)] =
          &ui::make_node(h.engine, content, "L" + std::to_string(j),
                         down ? ui::Layout::rect(20, at, 150, 150) : ui::Layout::rect(at, 20, 150, 150))->object();
    }
    scroll = list->add<LevelSelectionScroll>();
    scroll->Scroll_Type = down ? LevelSelectionScroll::selectType::VERTICAL : LevelSelectionScroll::selectType::HORIZONTAL;
    scroll->panel = content;
    scroll->Com1 = marker;
    list->set_active(true);
  }
  /// How far the level's button lies past the marker along the list.
  float off_marker(int level) {
    // The content may have moved since the last layout; without this pass the two rectangles could
    // be out of date.
    ui::layout_all(h.engine);
    auto centre = [this](GameObject* o) {
      const glm::vec2 c = o->get<ui::RectTransform>()->canvas_rect().center();
      return vertical ? c.y : c.x;
    };
    // Positive while the button still lies to the right of or below the marker, 0 when it is
    // centred under it.
    return centre(lock->unlocked_levels[static_cast<std::size_t>(level)].get()) - centre(marker);
  }
};

TEST(LevelScroll, TheNewestUnlockedLevelEndsUnderTheMarkerAtTheListsStart) {
  struct Case {
    int unlocked;
    bool down;
    int target;  // level 1 once the group's 30 are passed
  } cases[] = {{12, false, 12}, {2, false, 2}, {1, false, 1}, {30, false, 30}, {31, false, 1},
               {12, true, 12},  {31, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unlocked << (c.down ? " down" : " across"));
    Strip s(c.unlocked, c.down);
    s.h.frames(25);  // one frame's wait, then 20 frames
    // start is true while the scroll is under way; the 25 frames leave a few to spare after the 21
    // it takes.
    EXPECT_FALSE(s.scroll->start);
    EXPECT_NEAR(s.off_marker(c.target), 0.0f, 0.5f);
    // The list went left or up, never the other way.
    const glm::vec3 p = s.content->local_position();
    // Not strictly less, because a list whose target is level 1 is already in place and stays at
    // 0.
    EXPECT_LE(c.down ? p.y : p.x, 0.0f);
    EXPECT_EQ(c.down ? p.x : p.y, 0.0f);
    // Closing the list puts it back where it was.
    s.content->parent()->set_active(false);
    EXPECT_EQ(s.content->local_position(), glm::vec3(0.0f));
  }
}

TEST(LevelScroll, TheDistanceIsTakenWithoutItsSignSoAButtonBeforeTheMarkerMovesTheListOnToo) {
  Strip s(1, false, 500.0f);  // level 1's centre is 425 before the marker
  s.h.frames(25);
  EXPECT_NEAR(s.content->local_position().x, -425.0f, 0.5f);
  // The button's centre goes from 75 to 75 - 425 = -350, which is 850 before the marker at 500:
  // the move doubles the gap instead of closing it.
  EXPECT_NEAR(s.off_marker(1), -850.0f, 0.5f);
}

TEST(LevelScroll, ADragStopsTheScrollWhereItIs) {
  Strip s(20);
  // Stops well inside the 20 frames of scrolling; the next line makes sure the scroll really is
  // running, or the drag would have nothing to stop.
  s.h.frames(6);
  ASSERT_TRUE(s.scroll->start);
  s.scroll->StartDrag();
  const glm::vec3 at = s.content->local_position();
  s.h.frames(20);
  EXPECT_EQ(s.content->local_position(), at);
  // Rules out that the list stood still merely because it had already arrived.
  EXPECT_GT(s.off_marker(20), 100.0f);
}


/// A scroll view of 30 level buttons, along x or down y, with a snapping list on it.
template <class Snapper>
struct SnapList {
  Harness h;
  ui::EventSystem events;
  ui::ScrollRect* view;
  Snapper* snap;
  int axis;

  // The setup callback runs after the snapper is added but before the list is switched on, so
  // options such as the scroll direction are set when the snapper starts.
  SnapList(int unlocked, bool down, const std::function<void(Snapper&)>& setup) : axis(down ? 1 : 0) {
    keys::set(h.engine.player_prefs(), keys::levels_unlocked, unlocked);
    h.engine.set_events(&events);
    // The rectangles below and the pointer positions in drag are written for this screen size.
    ui::set_screen_size(1280, 720);
    ui::Canvas* canvas = ui::make_canvas(h.engine, "Canvas");
    const float length = 30 * 170 + 20;
    view = ui::make_scroll_view(h.engine, &canvas->object(), "List",
                                down ? ui::Layout::rect(100, 20, 200, 680) : ui::Layout::rect(100, 100, 1000, 200),
                                down ? glm::vec2(200, length) : glm::vec2(length, 200), !down, down);
    GameObject* list = &view->object();
    list->set_active(false);
    auto* lock = list->add<level_selection_locking>();
    lock->unlocked_levels.resize(31);
    for (int j = 1; j <= 30; ++j) {
      const float at = 10 + (j - 1) * 170.0f;
      lock->unlocked_levels[static_cast<std::size_t>(j)] =
          &ui::make_node(h.engine, view->content.get(), "L" + std::to_string(j),
                         down ? ui::Layout::rect(25, at, 150, 150) : ui::Layout::rect(at, 25, 150, 150))->object();
    }
    snap = list->add<Snapper>();
    setup(*snap);
    list->set_active(true);
  }
  // The event system is destroyed before the harness, being declared after it, so the engine must
  // let go of the pointer first.
  ~SnapList() { h.engine.set_events(nullptr); }
  /// How far the level's button centre lies from the view's centre along the list.
  float off_middle(int level) {
    ui::layout_all(h.engine);
    auto c = [this](GameObject* o) {
      const glm::vec2 m = o->get<ui::RectTransform>()->canvas_rect().center();
      return axis ? m.y : m.x;
    };
    return c(snap_button(level)) - c(&view->object());
  }
  GameObject* snap_button(int level) {
    return view->object().get<level_selection_locking>()->unlocked_levels[static_cast<std::size_t>(level)].get();
  }
  // Runs from 0 at the start of the list to 1 at its end in both directions; the vertical list on
  // level 30 is expected at 1.
  float along() { return axis ? view->normalized_position().y : view->normalized_position().x; }
  // Moves one pointer from the middle of the view by the given distance in six equal steps with a
  // frame after each, then rests and lifts it. Negative values pull the list towards its later
  // levels.
  void drag(float by) {
    const glm::vec2 from = axis ? glm::vec2(200, 360) : glm::vec2(600, 200);
    const glm::vec2 step = axis ? glm::vec2(0, by / 6) : glm::vec2(by / 6, 0);
    events.handle(h.engine, {1, PointerPhase::down, from});
    glm::vec2 at = from;
    for (int i = 0; i < 6; ++i) {
      at += step;
      events.handle(h.engine, {1, PointerPhase::move, at});
      h.frames(1);
    }
    h.frames(20);  // the finger rests: no fling
    events.handle(h.engine, {1, PointerPhase::up, at});
  }
};

TEST(LevelSnapList, OpensOnTheNewestUnlockedLevelAsFarAsTheListsEndsAllow) {
  // A level can be centred only if the list has room. Across, the view is 1000 wide and the
  // content 5120, so it can move 4120: level 12, centred at 1955, needs 1455, but level 30 at 5015
  // would need 4515 and stops at the end. Level 1 at 85 stays at the start.
  struct Case {
    bool down;
    int unlocked;
    int level;     // centred, or at the end of the list
    float at;      // normalized position along the list; < 0: the level is centred
  } cases[] = {{false, 12, 12, -1}, {false, 1, 1, 0.0f}, {false, 31, 30, 1.0f}, {true, 12, 12, -1}, {true, 30, 30, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unlocked << (c.down ? " down" : " across"));
    SnapList<levelSelection_Scroll> l(c.unlocked, c.down, [&](levelSelection_Scroll& s) {
      s.Scroll_Type = c.down ? levelSelection_Scroll::ScrollType::VERTICAL : levelSelection_Scroll::ScrollType::HORIZONTAL;
    });
    l.h.frames(90);
    EXPECT_EQ(l.snap->snapped_level, c.level);
    if (c.at < 0)
      EXPECT_NEAR(l.off_middle(c.level), 0.0f, 1.0f);
    else
      EXPECT_NEAR(l.along(), c.at, 1e-3f);
  }
}

TEST(LevelSnapList, TheVerticalListGoesToTheLevelItIsToldAndADragEndsOnTheNearestButton) {
  // The buttons up to 14 are shown.
  SnapList<ScrollRectSnap_vertical> l(14, true, [](ScrollRectSnap_vertical& s) { s.unlocked_level_is = 9; });
  l.h.frames(90);
  EXPECT_NEAR(l.off_middle(9), 0.0f, 1.0f);
  // Up by a little under two buttons: level 11 is the nearest and glides to the middle.
  l.drag(-300.0f);
  // 300 units past level 9 is 40 short of level 11, at 340, and 130 beyond level 10, so 11 is
  // nearest but not yet centred.
  EXPECT_GT(std::abs(l.off_middle(11)), 2.0f) << "not there yet when the finger lifts";
  l.h.frames(120);
  EXPECT_EQ(l.snap->snapped_level, 11);
  EXPECT_NEAR(l.off_middle(11), 0.0f, 1.0f);
}

TEST(LevelSnapList, OnAListThatScrollsItselfWhenItOpensOnlyTheDragsSnap) {
  SnapList<levelSelection_Scroll> l(20, false, [](levelSelection_Scroll& s) { s.scroll_on_open = false; });
  l.h.frames(60);
  // 0 means that nothing has been snapped to yet.
  EXPECT_EQ(l.snap->snapped_level, 0);
  EXPECT_EQ(l.along(), 0.0f);
  // The middle of the view starts at 500 along the content and ends near 750. Level 5 is centred
  // at 765 and level 4 at 595, so 5 is the nearest.
  l.drag(-250.0f);  // a button and a half to the left: level 5 comes to the middle
  l.h.frames(120);
  EXPECT_EQ(l.snap->snapped_level, 5);
  EXPECT_NEAR(l.off_middle(5), 0.0f, 1.0f);
}

}  // namespace
}  // namespace rf::test
