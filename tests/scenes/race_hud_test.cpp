// The race HUD in the real race scene: the clock text, pause and resume, the
// music and effects toggles, the air-time ratings and the XP pop-ups.
#include <gtest/gtest.h>

#include "platform/ui/graphic.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

TEST(RaceClockText, ReadsZeroUntilGoThenTheRaceTime) {
  RaceRun r(1);
  InGameGUI& gui = r.gui();
  // The wait before start_the_game() is what gives this check its bite: a clock counting from the
  // scene's load would already read 0:04 here.
  r.seconds(4.0);
  EXPECT_EQ(r.text_of(gui.timerText), "0:00");
  r.starter().start_the_game();
  r.frames(1);
  EXPECT_EQ(r.text_of(gui.timerText), "0:00") << "the wait on the READY panel is not race time";
  // 61 s splits into one minute and 1 s, so the text needs its leading zero. Had the four seconds
  // on the panel been counted too, it would read 1:05.
  r.game_seconds(61.0);
  EXPECT_EQ(r.text_of(gui.timerText), "1:01");
  EXPECT_EQ(r.text_of(gui.timeTaken), r.text_of(gui.timerText));
}

TEST(RaceClockText, MinutesAndTwoDigitSeconds) {
  RaceRun r(1);
  InGameGUI& gui = r.gui();
  r.starter().start_the_game();
  r.frames(1);
  struct Case {
    float elapsed;
    const char* text;
  } cases[] = {{0.2f, "0:00"},   {4.0f, "0:04"},    {59.6f, "0:59"}, {65.2f, "1:05"},
               {119.7f, "1:59"}, {600.0f, "10:00"}, {3599.4f, "59:59"}};
  // 59.6 s must read 0:59 and 119.7 s 1:59, so the part second is cut off; rounding would show the
  // next minute early. Past an hour's edge nothing is checked: the longest case is 59:59.
  for (const Case& c : cases) {
    // Moving the start back stands in for playing the time out: at a game time of 5 s, an elapsed
    // 65.2 s puts start_time at -60.2. No frame runs before update_time(), so the game time is the
    // same in both.
    gui.start_time = static_cast<float>(r.game_time()) - c.elapsed;
    gui.update_time();
    EXPECT_EQ(r.text_of(gui.timerText), c.text) << c.elapsed << " s";
    EXPECT_EQ(r.text_of(gui.timeTaken), c.text) << c.elapsed << " s";
  }
}

TEST(Pause, FreezesTheClockUntilResumed) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  InGameGUI& gui = r.gui();
  r.seconds(2.0);
  ASSERT_TRUE(r.click("Pause"));
  EXPECT_TRUE(r.shown(gui.pause_panel));
  EXPECT_EQ(gui.Mode, 1);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 0.0f);
  const std::string frozen = r.text_of(gui.timerText);
  const glm::vec3 car_at = r.player()->position();
  // Waited with seconds() and not game_seconds(), because game time does not advance at a time
  // scale of 0.
  r.seconds(3.0);
  EXPECT_EQ(r.text_of(gui.timerText), frozen);
  EXPECT_LT(glm::distance(r.player()->position(), car_at), 0.01f) << "the race stands still";
  ASSERT_TRUE(r.click("Resume"));
  EXPECT_FALSE(r.shown(gui.pause_panel));
  EXPECT_EQ(gui.Mode, 0);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
  // The text shows whole seconds, so the wait has to be longer than one second for it to be sure
  // to change.
  r.seconds(2.0);
  EXPECT_NE(r.text_of(gui.timerText), frozen);
}

TEST(Pause, LayoutButtonsSwitchTheControlsAndTheirTick) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  InGameGUI& gui = r.gui();
  ASSERT_TRUE(r.click("Pause"));
  ASSERT_EQ(gui.control_ticks.size(), 4u);
  EXPECT_TRUE(gui.control_ticks[0]->active_self());
  ASSERT_TRUE(r.click("LayoutWHEEL"));
  EXPECT_EQ(keys::get(r.store(), keys::control_type), 2);
  // Ticks are indexed by layout number, so after WHEEL, number 2, ticks 0, 1 and 3 must be dark.
  // This catches an old tick left on as well as a new one missing.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gui.control_ticks[static_cast<std::size_t>(i)]->active_self(), i == 2) << i;
  EXPECT_EQ(PlayerControls::layouts(r.engine()).layout_index(), 2);
}

// The first press leaves 0 even when 0 was stored, so it does not simply flip the stored value.
// The second leaves full volume: a stored 0.7 comes back as 1.0.
TEST(Toggles, FirstPressMutesWhateverWasStoredThenUnmutes) {
  struct Case {
    const char* button;
    const char* key;
    float* volume;
    float stored;
  } cases[] = {{"Music", "music_value", &GameManager1::music_volume, 0.0f},
               {"Music", "music_value", &GameManager1::music_volume, 0.7f},
               {"Sound", "sound_value", &GameManager1::sound_volume, 0.0f},
               {"Sound", "sound_value", &GameManager1::sound_volume, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " stored " + std::to_string(c.stored));
    // The value goes into the store through the setup callback, ahead of the race, and each case
    // gets a race of its own so that no earlier press carries over.
    RaceRun r(1, [&](prefs::Store& s) { s.set_float(c.key, c.stored); });
    ASSERT_TRUE(r.start_race());
    ASSERT_TRUE(r.click("Pause"));
    // The toggle's lamp shows what the press left: dark when muted, green when on.
    GameObject* lamp = r.first_named(c.button) ? r.first_named(c.button)->find_descendant("Lamp") : nullptr;
    ASSERT_NE(lamp, nullptr);
    auto lamp_is_green = [&] { return lamp->get<ui::Image>()->color.g > 0.5f; };
    ASSERT_TRUE(r.click(c.button));
    // The fallback of -1 tells a key that is missing from one stored as 0.
    EXPECT_FLOAT_EQ(r.store().get_float(c.key, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(*c.volume, 0.0f);
    EXPECT_FALSE(lamp_is_green());
    ASSERT_TRUE(r.click(c.button));
    EXPECT_FLOAT_EQ(r.store().get_float(c.key, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(*c.volume, 1.0f);
    EXPECT_TRUE(lamp_is_green());
  }
}

TEST(AirTimePopup, RatingFollowsThePointsFrom450) {
  RaceRun r(1);
  InGameGUI& gui = r.gui();
  gui.Show_AirTime();
  EXPECT_TRUE(r.shown(gui.AirTime_Panel));
  EXPECT_GE(gui.airTimePoints, 100);
  EXPECT_LE(gui.airTimePoints, 249);
  EXPECT_EQ(r.text_of(gui.AirTime_points), std::to_string(gui.airTimePoints));
  // Kept because the opening points, 100 to 249, earn no rating: the 449 case expects this same
  // text, whatever it is.
  const std::string before = r.text_of(gui.AirTime_StatusText);
  struct Case {
    int points;
    std::string text;
  } cases[] = {{449, before},           {450, "GOOD AIR TIME"},  {749, "GOOD AIR TIME"},
               {750, "LONG AIR TIME"},  {999, "LONG AIR TIME"},  {1000, "INSANE AIR TIME"},
               {2400, "INSANE AIR TIME"}};
  // The order of the cases matters. 449 has to come first, since points below 450 leave the text
  // alone and it would otherwise find an earlier rating there.
  for (const Case& c : cases) {
    // Update_AirTime adds its argument before it rates the sum: for the 450 case, 360 + 90 reaches
    // the first rating.
    gui.airTimePoints = c.points - 90;
    gui.Update_AirTime(90);
    EXPECT_EQ(gui.airTimePoints, c.points);
    EXPECT_EQ(r.text_of(gui.AirTime_points), std::to_string(c.points));
    EXPECT_EQ(r.text_of(gui.AirTime_StatusText), c.text) << c.points;
  }
  // Below 450 the last rating stays.
  gui.airTimePoints = 300;
  // 300 + 10 = 310 is under the lowest rating, so the text from the 2400 case must survive.
  gui.Update_AirTime(10);
  EXPECT_EQ(r.text_of(gui.AirTime_StatusText), "INSANE AIR TIME");
  gui.Disable_AirTime();
  EXPECT_FALSE(r.shown(gui.AirTime_Panel));
  EXPECT_EQ(gui.airTimePoints, 0);
}

TEST(XpPopup, TwoPickUpsASecondApartHideTwoSecondsAfterTheFirst) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  InGameGUI& gui = r.gui();
  GameObject* car = r.player();
  auto xp = r.engine().find_all_with_tag("XP");
  ASSERT_GE(xp.size(), 2u);
  r.contact(*car, *xp[0]);
  EXPECT_TRUE(r.shown(gui.XP_Panel));
  const int first = std::stoi(r.text_of(gui.XP_points));
  EXPECT_GE(first, 10);
  EXPECT_LE(first, 24);
  r.game_seconds(1.0);
  r.contact(*car, *xp[1]);
  const std::string second = r.text_of(gui.XP_points);
  // Counted from the first pick-up, the checks fall at 1.9 s and 2.1 s, either side of its two
  // seconds. A timer restarted by the second pick-up would keep the panel up until 3.0 s.
  r.game_seconds(0.9);
  EXPECT_TRUE(r.shown(gui.XP_Panel));
  r.game_seconds(0.2);
  EXPECT_FALSE(r.shown(gui.XP_Panel)) << "the first pick-up's timer hides it";
  EXPECT_EQ(r.text_of(gui.XP_points), second);
}

TEST(ResetButton, PutsAnUpturnedCarBackOnItsWheelsFacingTheRace) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  GameObject* start = r.level_script()->player_start_pos.get();
  ASSERT_NE(start, nullptr);
  // Forward is -z, so this is 40 units up the road: far enough that a reset to the start would
  // fail the 3-unit check at the end.
  const glm::vec3 spot = start->position() + start->rotation() * glm::vec3(0, 0, -40.0f);
  // On its roof and turned across the road.
  const glm::quat upturned = start->rotation() * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1));
  r.place(*r.player(), spot + glm::vec3(0, 1.0f, 0), upturned);
  r.seconds(1.5);
  GameObject* car = r.player();
  ASSERT_LT((car->rotation() * glm::vec3(0, 1, 0)).y, 0.0f) << "the car should lie on its roof before the reset";
  ASSERT_TRUE(r.click("Reset"));
  r.seconds(2.5);
  // Looked up again so that the checks hold whether the reset keeps the car object or puts another
  // in its place.
  car = r.player();
  ASSERT_NE(car, nullptr);
  // An upward part of 0.95 allows a lean of about 18 degrees, room for the slope of the road and
  // the springs.
  EXPECT_GT((car->rotation() * glm::vec3(0, 1, 0)).y, 0.95f) << "back on its wheels";
  const glm::vec3 race_way = start->rotation() * glm::vec3(0, 0, -1);
  EXPECT_GT(glm::dot(car->rotation() * glm::vec3(0, 0, -1), race_way), 0.95f) << "facing the start's heading";
  EXPECT_LT(glm::distance(glm::vec2(car->position().x, car->position().z), glm::vec2(spot.x, spot.z)), 3.0f)
      << "reset where it lay, not at the start";
}

}  // namespace
}  // namespace rf
