// The carousel selection of the scene "1": the car on show drives in and
// stops facing the camera, the arrows send it off and bring its neighbour in
// with wrapping, the direct choices, buying, and the ways on.
#include <gtest/gtest.h>

#include "menus/LevelSelectionScroll.h"
#include "menus/character_selection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "race/GameManager.h"
#include "scenes/selection_run.h"

namespace rf::test {
namespace {

// Opens the scene "1" with a prepared store, works it through its buttons, and compares three
// things: where the car models stand, which panels show, and what is stored. Tests go through
// open(), which sets `sel`, except the last, which comes in from the menu. A move takes many
// frames, so tests call settled() before reading a car's resting place, and skip it where the
// state during the move, or at once after a click, is the point.
class Carousel : public SelectionRun {
 protected:
  // `prefs` runs after the launch and before the scene starts, so the scene finds the seeded
  // values when it comes up. Tests may call this several times; `sel` is looked up again each time
  // because it belongs to the scene just started.
  void open(const std::function<void()>& prefs = {}) {
    launch(false, "");
    keys::set(store(), keys::language_selected, 1);
    if (prefs) prefs();
    ASSERT_TRUE(run->start("1"));
    frames(2);
    sel = engine().find_object_of_type<character_selection>();
    ASSERT_NE(sel, nullptr);
  }
  /// Runs until the car on show has stopped in the middle.
  bool settled() {
    return run_until([&] { return !sel->Move_Mid && !sel->Move_Left && !sel->Move_Right; }, 6.0);
  }
  // The car number indexes Players directly, with no shift by one: car 2 is Players[2].
  GameObject* model(int n) { return sel->Players[static_cast<std::size_t>(n)].get(); }
  character_selection* sel = nullptr;
};

TEST_F(Carousel, TheSelectedCarDrivesInAndStopsFacingTheCamera) {
  open([this] { keys::set(store(), keys::weapon_sel_1, 2); });
  EXPECT_EQ(sel->current_character, 2);
  // Must be read before settled(), while the car is still far out on its side.
  EXPECT_LT(model(2)->local_position().x, -10.0f);  // entering from its side
  ASSERT_TRUE(settled());
  EXPECT_NEAR(model(2)->local_position().x, 0.0f, 1e-3);
  // An exact comparison with the identity rotation (w comes first), so the car has to end on
  // precisely this value, not merely near it.
  EXPECT_EQ(model(2)->local_rotation(), glm::quat(1, 0, 0, 0));
  // Its show over, the nose (its -z) points at the camera.
  frames(90);
  GameObject* cam = engine().find_with_tag("MainCamera");
  const glm::vec3 body = model(2)->children().front()->forward();
  // Two unit vectors pointing opposite ways give -1; below -0.95 allows about 18 degrees off.
  EXPECT_LT(glm::dot(body, cam->forward()), -0.95f);
  EXPECT_TRUE(visible("CarInfo2"));
  for (int n : {1, 3, 4}) EXPECT_FALSE(model(n)->active_self()) << n;
}

TEST_F(Carousel, TheArrowsRunTheNeighbourInAndWrap) {
  open([this] { keys::set(store(), keys::weapon_sel_1, 3); });
  ASSERT_TRUE(settled());
  const struct {
    const char* arrow;
    // The car expected once the click has settled. From car 3, Next gives 4, Next wraps to 1, Prev
    // wraps back to 4, and Prev returns to 3.
    int then;
  } steps[] = {{"Next", 4}, {"Next", 1}, {"Prev", 4}, {"Prev", 3}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.arrow);
    ASSERT_TRUE(click(s.arrow));
    EXPECT_FALSE(visible("CarInfo" + std::to_string(sel->current_character)));  // the leaving car's panel goes
    ASSERT_TRUE(settled());
    EXPECT_EQ(sel->current_character, s.then);
    EXPECT_TRUE(visible("CarInfo" + std::to_string(s.then)));
    EXPECT_NEAR(model(s.then)->local_position().x, 0.0f, 1e-3);
  }
  // Looking is not choosing.
  EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 3);
}

TEST_F(Carousel, ADirectChoiceShowsTheCarAtOnce) {
  open();
  ASSERT_TRUE(click("Choose4"));
  EXPECT_EQ(sel->current_character, 4);
  EXPECT_TRUE(model(4)->active_self());
  // No settled() before this: a direct choice has to put the car in the middle without the drive
  // in.
  EXPECT_NEAR(model(4)->local_position().x, 0.0f, 1e-3);
  EXPECT_FALSE(model(1)->active_self());
  EXPECT_GT(shown_object("Choose4")->get<ui::Image>()->outline_width, 0.0f);
}

TEST_F(Carousel, BuyingHereOwnsTheCarOnBothScreens) {
  const int price = shop.car_price(2);
  // The first round is one coin short and must change nothing; the second has exactly the price,
  // so the purse must end at 0.
  for (int short_by : {1, 0}) {
    SCOPED_TRACE(short_by);
    open([&] { keys::set(store(), keys::total_coins, price - short_by); });
    ASSERT_TRUE(click("Choose2"));
    ASSERT_TRUE(click("Buy"));
    if (short_by) {
      EXPECT_TRUE(visible("not_enough_coinobj"));
      EXPECT_EQ(keys::get(store(), keys::total_coins), price - 1);
      EXPECT_EQ(store().get_int(keys::characters_unlocked(2)), 0);
    } else {
      EXPECT_EQ(keys::get(store(), keys::total_coins), 0);
      EXPECT_EQ(store().get_int(keys::characters_unlocked(2)), 1);
      // One purchase sets two separate flags, characters_unlocked and weapons_unlocked, and also
      // selects the car.
      EXPECT_EQ(store().get_int(keys::weapons_unlocked(2)), 1);
      EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 2);
      EXPECT_NE(under("CarInfo2", "Owned"), nullptr);
    }
  }
}

TEST_F(Carousel, RaceStartsTheNewestLevelAndTheLevelListScrollsToIt) {
  open([this] { keys::set(store(), keys::levels_unlocked, 12); });
  ASSERT_TRUE(click("Choose3"));
  ASSERT_TRUE(click("Levels"));
  ASSERT_TRUE(visible("LevelSelectionPanel"));
  EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 3);
  frames(30);
  // Brings the rectangles up to date before their centres are compared.
  ui::layout_all(engine());
  auto centre = [&](const char* name) { return shown_object(name)->get<ui::RectTransform>()->canvas_rect().center().x; };
  EXPECT_NEAR(centre("LevelBtn12"), centre("Com1"), 0.5f);
  EXPECT_TRUE(visible("LevelLocked13"));
  ASSERT_TRUE(click("Back"));
  ASSERT_TRUE(click("Race"));
  EXPECT_EQ(GameManager::level_no, 12);
  EXPECT_EQ(engine().time_scale(), 1.0f);
  EXPECT_TRUE(run_until_scene("2", 3.0));
}


TEST_F(Carousel, TheLevelListOpensFromTheSixthLevelAndTheBackRoadCarGoesRound) {
  for (int unlocked : {1, 5, 6}) {
    SCOPED_TRACE(unlocked);
    open([&] { keys::set(store(), keys::levels_unlocked, unlocked); });
    // Levels 1 and 5 must leave the button hidden; 6 is the first to show it.
    EXPECT_EQ(visible("Levels"), unlocked > 5);
  }
  // The car behind the parade, parked on its last point, drives its four points in turn.
  GameObject* car = shown_object("BackRoadCar");
  ASSERT_NE(car, nullptr);
  std::vector<std::string> reached;
  // At most 1800 frames, which is 30 seconds at 60 a second, and it ends early at the fifth point.
  for (int i = 0; i < 60 * 30 && reached.size() < 5; ++i) {
    frames(1);
    for (int p = 1; p <= 4; ++p) {
      const std::string name = "BackRoadPoint" + std::to_string(p);
      // A point is noted once however many frames the car spends within range, since a repeat of
      // the last name is dropped. The parked start supplies the first entry.
      if (glm::distance(car->position(), shown_object(name)->position()) < 1.0f && (reached.empty() || reached.back() != name))
        reached.push_back(name);
    }
  }
  EXPECT_EQ(reached, (std::vector<std::string>{"BackRoadPoint4", "BackRoadPoint1", "BackRoadPoint2", "BackRoadPoint3",
                                               "BackRoadPoint4"}));
}

TEST_F(Carousel, TheMainPanelsParadeButtonOpensIt) {
  open_menu();
  ASSERT_TRUE(click("Parade"));
  EXPECT_TRUE(visible("LoadingPanel"));
  // The loading panel fades in over the menu.
  auto* group = shown_object("LoadingPanel")->get<ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  frames(3);
  // Both bounds together need a moment inside the fade, so the three frames before this matter.
  EXPECT_LT(group->alpha, 0.9f);
  EXPECT_GT(group->alpha, 0.0f);
  ASSERT_TRUE(run_until_scene("1", 3.0));
  frames(2);
  EXPECT_NE(engine().find_object_of_type<character_selection>(), nullptr);
}

}  // namespace
}  // namespace rf::test
