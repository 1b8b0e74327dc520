// The level end in the real race scene: the coins of a first win and of a
// replay, unlocking, doubling, the revive offer and its countdown, the rate
// question and prompt by level, the end-panel buttons, and what the run
// report says about it.
#include <gtest/gtest.h>

#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;
using test::with_ints;

/// The player's car reaches the finish; true once the success panel shows.
bool win(RaceRun& r) {
  // The win is played as a contact between the car and the object tagged "win", without any
  // driving. A missing finish or car is reported by name first, then the early return keeps the
  // contact from dereferencing a null pointer.
  GameObject* finish = r.engine().find_with_tag("win");
  EXPECT_NE(finish, nullptr) << "no finish";
  EXPECT_NE(r.player(), nullptr) << "no player's car";
  if (!finish || !r.player()) return false;
  r.contact(*r.player(), *finish);
  // Returning the result of the wait leaves the verdict to the caller: the tests wrap win() in
  // ASSERT_TRUE, so a panel that does not show within 3 s ends the test there.
  return r.until([&] { return r.shown(r.gui().level_success_panel); }, 3.0);
}

/// The player's car drops into the level's first pit; true once the revive offer shows.
bool crash(RaceRun& r) {
  // The level needs an object named "Gap_1" and a car still on the track. If either is missing the
  // helper returns false at once, so a second crash() works only after a revive has brought a new
  // car.
  GameObject* gap = r.first_named("Gap_1");
  if (!gap || !r.player()) return false;
  // The car is put straight into the pit, 2 units below the pit object and turned the way it is.
  // The offer then has to come from the race's own handling of the fall.
  r.place(*r.player(), gap->position() + glm::vec3(0, -2.0f, 0), gap->rotation());
  return r.until([&] { return r.shown(r.gui().get_A_Life); }, 3.0);
}

// Plays each row as a race of its own with a new store, then checks the coins on the panel, the
// coins in the store and the unlocking together, since all three follow from the same win.
TEST(Scoring, FirstWinsAndReplays) {
  struct Case {
    int level;       // the level played (and the HUD's copy of it)
    int unlocked;    // "levels_unlocked" before the race
    // Where a first win pays from a range, as on levels 1, 3 and 9, any amount from 450 to 499
    // passes. Where lo equals hi, as with 900 on level 10 or 25 for a replay, the amount must
    // match exactly.
    int lo, hi;      // coins
    // Rises by one only when the level played is the highest one unlocked: level 3 with 3 unlocked
    // gives 4, but level 3 with 5 unlocked is a replay and stays at 5.
    int unlocked_after;
  } cases[] = {{3, 3, 450, 499, 4},  {3, 5, 25, 25, 5},       {1, 1, 450, 499, 2},   {9, 9, 450, 499, 10},
               {10, 10, 900, 900, 11}, {11, 11, 1050, 1050, 12}, {13, 13, 1200, 1200, 14}, {14, 14, 1350, 1350, 15},
               {20, 20, 1950, 1950, 21}, {20, 22, 25, 25, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " with levels_unlocked " + std::to_string(c.unlocked));
    // Levels 1 to 4 are raced as shipped; for a later number the race is
    // level 2's, scored with the HUD's copy of the number as that level's
    // own scene would have it (the coins follow that copy and the store only).
    const bool own = c.level <= 4;
    RaceRun r(own ? c.level : 2, with_ints({{"levels_unlocked", c.unlocked}, {"total_coins", 300}}));
    ASSERT_TRUE(r.start_race());
    // The copy has to be in place before win(), because the coins are worked out at the end of the
    // race. The row {20, 22} thus races level 2 and is still paid the 25 coins of a replay.
    if (!own) r.gui().level_no = c.level;
    ASSERT_EQ(r.gui().level_no, c.level);
    ASSERT_TRUE(win(r));
    const int coins = r.gui().level_coins;
    EXPECT_GE(coins, c.lo);
    EXPECT_LE(coins, c.hi);
    EXPECT_EQ(r.text_of(r.gui().game_end_total_coins), std::to_string(coins));
    // The 300 coins from before the race show that the reward is added to the total and does not
    // replace it: a reward of 460 must leave 760.
    EXPECT_EQ(keys::get(keys::total_coins), 300 + coins);
    EXPECT_EQ(keys::get(keys::levels_unlocked), c.unlocked_after);
    EXPECT_EQ(keys::get(keys::Playing_first_time), 0);
    // A win leaves game time running, unlike a loss, which sets the time scale to 0.
    EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
    EXPECT_TRUE(r.gui().timer_Stopped);
    // Compared as text, so the panel must show the time exactly as the stopped timer does; another
    // rounding or format would fail.
    EXPECT_EQ(r.text_of(r.gui().timeTaken), r.text_of(r.gui().timerText));
  }
}

TEST(Scoring, FirstWinIsReportedOnceAndTheReportNamesThePanel) {
  // Declared before the race because the hook below keeps a reference to it; locals are destroyed
  // in reverse order, so it outlives r.
  std::vector<int> reported;
  RaceRun r(2, with_ints({{"levels_unlocked", 2}}));
  game_hooks().level_complete_event = [&](int level) { reported.push_back(level); };
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  // Long enough to pass the one-second mark at which Mode becomes 2, and to let a second report
  // arrive if there were one.
  r.seconds(1.5);
  EXPECT_EQ(reported, std::vector<int>{2});
  EXPECT_EQ(r.gui().Mode, 2) << "one second of game time after the end";
  nlohmann::json race = r.race_report();
  EXPECT_EQ(race["level"], 2);
  EXPECT_EQ(race["outcome"], "won");
  // The reward of level 2 comes from a range, so the report is compared with the HUD's own figure
  // and not with a fixed number.
  EXPECT_EQ(race["coins_awarded"], r.gui().level_coins);
  EXPECT_EQ(race["levels_unlocked_after"], 3);
  EXPECT_EQ(race["panel"], "success");
  EXPECT_GT(race["race_seconds"].get<double>(), 0.0);
}

TEST(DoubleCoins, DoublesTheRewardShownAndAddsTwiceItToTheTotal) {
  RaceRun r(2, with_ints({{"levels_unlocked", 2}, {"total_coins", 1000}}));
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  // Read before the press, so that the expected sums start from the single reward. The win has
  // already paid it once: from 1000, a reward of 480 makes 1480, and the press adds 960 to reach
  // 2440, which is 1000 + 3 * 480.
  const int coins = r.gui().level_coins;  // 450..499: 480 shows 960 and the total rises by 1440
  ASSERT_TRUE(r.click("DoubleCoins"));
  EXPECT_TRUE(r.shown(r.gui().doubled_panel));
  EXPECT_EQ(r.text_of(r.gui().double_coins_text), std::to_string(2 * coins));
  EXPECT_EQ(r.text_of(r.gui().game_end_total_coins), std::to_string(2 * coins));
  EXPECT_EQ(keys::get(keys::total_coins), 1000 + 3 * coins);
  ASSERT_TRUE(r.click("Ok"));
  EXPECT_FALSE(r.shown(r.gui().doubled_panel));
  EXPECT_TRUE(r.shown(r.gui().level_success_panel));
}

TEST(ReviveOffer, PaysWithExactly500AndRefusesWith499) {
  // The two amounts lie on either side of the price: exactly 500 must be enough, and one coin less
  // must not.
  for (int coins : {500, 499}) {
    SCOPED_TRACE(std::to_string(coins) + " coins");
    RaceRun r(1, with_ints({{"total_coins", coins}}));
    ASSERT_TRUE(r.start_race());
    ASSERT_TRUE(crash(r));
    InGameGUI& gui = r.gui();
    EXPECT_TRUE(r.shown(gui.buy_LifeContent));
    r.game_seconds(1.0);
    // After 1 s of the 5 s countdown 1 - 1/5 = 0.8 of the ring is left; the tolerance of 0.03
    // allows for 0.15 s. The value is kept for the refused case, where the ring must have fallen
    // further.
    const float fill = gui.life_Content->fill_amount;
    EXPECT_NEAR(fill, 0.8f, 0.03f) << "a full ring empties in 5 s of game time";
    const bool paid = r.click("Revive500");
    ASSERT_TRUE(paid);  // the button takes the press either way
    if (coins >= 500) {
      EXPECT_EQ(keys::get(keys::total_coins), 0);
      EXPECT_FALSE(r.shown(gui.get_A_Life));
      EXPECT_FALSE(InGameGUI::is_Waiting);
      EXPECT_FLOAT_EQ(gui.life_Content->fill_amount, 1.0f);
      EXPECT_NE(r.player(), nullptr);
      // Six seconds is longer than the whole countdown, so one that kept running after the payment
      // would have ended the race by now.
      r.seconds(6.0);
      EXPECT_FALSE(r.manager().is_game_ended()) << "a revived race goes on";
    } else {
      // A refused press changes nothing: the coins, the open offer, the waiting flag and the
      // absent car stay as they were, and the countdown can still end the level.
      EXPECT_EQ(keys::get(keys::total_coins), 499);
      EXPECT_TRUE(r.shown(gui.get_A_Life));
      EXPECT_TRUE(InGameGUI::is_Waiting);
      EXPECT_EQ(r.player(), nullptr);
      r.seconds(0.5);
      EXPECT_LT(gui.life_Content->fill_amount, fill) << "the countdown goes on";
    }
  }
}

TEST(ReviveOffer, CountdownRunningOutEndsTheLevelAsLostOnce) {
  RaceRun r(1, with_ints({{"total_coins", 20}}));
  ASSERT_TRUE(r.start_race());
  // Listening starts before the crash so that no end message is missed. One value is kept per
  // message, and false means lost.
  auto& ended = r.listen_for_end();
  ASSERT_TRUE(crash(r));
  // Taken as soon as the offer shows, which is where the 5 s begin; the time driven before the
  // crash does not count.
  const double opened = r.game_time();
  ASSERT_TRUE(r.until([&] { return !r.shown(r.gui().get_A_Life); }, 8.0));
  EXPECT_NEAR(r.game_time() - opened, 5.0, 0.1);
  // Leaves room for a second end message before the count is checked, since the level must end
  // once only.
  r.seconds(3.0);
  ASSERT_EQ(ended.heard.size(), 1u);
  EXPECT_FALSE(ended.heard.values[0]);
  EXPECT_TRUE(r.shown(r.gui().level_fail_panel));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 0.0f) << "a lost level stands still until a button";
  // The offer was never paid and a loss earns nothing, so the 20 coins are untouched.
  EXPECT_EQ(keys::get(keys::total_coins), 20);
  EXPECT_FALSE(InGameGUI::is_Waiting);
  EXPECT_EQ(r.race_report()["outcome"], "lost");
  EXPECT_EQ(r.race_report()["panel"], "fail");
  // The fail panel's restart leaves the stand-still.
  ASSERT_TRUE(r.click("Restart"));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
}

TEST(ReviveOffer, SecondCrashGetsAFullRingAndTheContentOfTheMoment) {
  RaceRun r(1, with_ints({{"total_coins", 2000}}));
  // The hook reads this variable by reference, so setting it to true later changes what the second
  // offer finds without installing the hook again.
  bool video = false;
  game_hooks().rewarded_video_ready = [&] { return video; };
  ASSERT_TRUE(r.start_race());
  InGameGUI& gui = r.gui();
  ASSERT_TRUE(crash(r));
  EXPECT_TRUE(r.shown(gui.buy_LifeContent));
  EXPECT_FALSE(r.shown(gui.video_LifeContent));
  // Two of the five seconds take the ring down to about 0.6. A second offer that merely carried on
  // from there would fall well short of the full ring expected below.
  r.seconds(2.0);
  ASSERT_TRUE(r.click("Revive500"));
  r.seconds(1.0);
  video = true;
  ASSERT_TRUE(crash(r));
  EXPECT_NEAR(gui.life_Content->fill_amount, 1.0f, 0.01f);
  EXPECT_TRUE(r.shown(gui.video_LifeContent));
  EXPECT_FALSE(r.shown(gui.buy_LifeContent)) << "one content at a time";
  // The video watched: a revive that costs nothing.
  gui.Give_The_Life(1);
  r.frames(1);
  EXPECT_NE(r.player(), nullptr);
  // 2000 less the 500 of the first revive alone; the bootstrap's count covers both kinds of revive
  // and so stands at 2.
  EXPECT_EQ(keys::get(keys::total_coins), 1500);
  EXPECT_EQ(r.starter().revives, 2);
}

TEST(RateAndShare, QuestionAndPromptByLevel) {
  struct Case {
    int level;
    // -1 means not answered yet and 1 means yes; with 0 neither panel shows.
    int liked;     // "yes_no_rate_us"
    int pressed;   // "rate_us_pressed"
    // Asked on level 2 while the answer is still -1, but not on level 1.
    bool question;
    // In these rows the prompt takes three things together: an answer of 1, an even level and no
    // rating so far. Levels 2 and 4 show it, level 3 does not, and neither does level 2 once
    // pressed is 1.
    bool prompt;
  } cases[] = {{1, -1, 0, false, false}, {2, -1, 0, true, false}, {2, 1, 0, false, true}, {3, 1, 0, false, false},
               {4, 1, 0, false, true},   {2, 1, 1, false, false}, {2, 0, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " liked " + std::to_string(c.liked) + " pressed " +
                 std::to_string(c.pressed));
    RaceRun r(c.level, with_ints({{"levels_unlocked", c.level}, {"yes_no_rate_us", c.liked}, {"rate_us_pressed", c.pressed}}));
    ASSERT_TRUE(r.start_race());
    ASSERT_TRUE(win(r));
    EXPECT_EQ(r.shown(r.gui().rate_us_check), c.question);
    EXPECT_EQ(r.shown(r.gui().rate_us_panel), c.prompt);
  }
}

TEST(RateAndShare, YesLeadsToThePromptAndRatingIsRemembered) {
  std::vector<std::string> opened;
  RaceRun r(2, with_ints({{"levels_unlocked", 2}, {"yes_no_rate_us", -1}}));
  // Records the name of the link instead of opening it, so the test can tell that "Rate" asked for
  // one link, once.
  game_hooks().open_link = [&](const std::string& which) { opened.push_back(which); };
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  ASSERT_TRUE(r.click("Yes"));
  EXPECT_EQ(keys::get(keys::yes_no_rate_us), 1);
  EXPECT_FALSE(r.shown(r.gui().rate_us_check));
  EXPECT_TRUE(r.shown(r.gui().rate_us_panel));
  ASSERT_TRUE(r.click("Rate"));
  EXPECT_EQ(keys::get(keys::rate_us_pressed), 1);
  EXPECT_EQ(opened, std::vector<std::string>{"rate"});
  EXPECT_FALSE(r.shown(r.gui().rate_us_panel));
  // Runs the decision again by hand. Level 2 with a stored yes would normally bring the prompt up,
  // so only the stored rate_us_pressed keeps it closed here.
  r.gui().success_effect_completed();  // after rating, the slide-in shows no prompt again
  EXPECT_FALSE(r.shown(r.gui().rate_us_panel));
}

TEST(RateAndShare, AfterAWinOnLevelOneTheSlideInCanStillRunTheDecision) {
  RaceRun r(1, with_ints({{"levels_unlocked", 1}, {"yes_no_rate_us", 1}}));
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  EXPECT_FALSE(r.shown(r.gui().rate_us_check));
  // A win on level 1 does not open the prompt, so it is opened by hand; otherwise the last check
  // would hold even if the decision did nothing.
  r.gui().rate_us_panel->set_active(true);
  r.gui().success_effect_completed();  // level 1 is odd: the decision closes the prompt
  EXPECT_FALSE(r.shown(r.gui().rate_us_panel));
}

TEST(LevelEnd, TheDrivingControlsLeaveWithTheCarsOnAWinAndALoss) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    RaceRun r(1);
    ASSERT_TRUE(r.start_race());
    // With an empty list both loops below would pass without checking anything.
    ASSERT_FALSE(r.gui().objs_to_disable.empty());
    for (auto& o : r.gui().objs_to_disable) EXPECT_TRUE(r.shown(o)) << "hidden during the race: " << o->name();
    if (won) {
      ASSERT_TRUE(win(r));
    } else {
      // The loss is declared directly, without a pit or a countdown, so this half depends only on
      // how the level interface ends a level.
      r.gui().game_is_ended(false);
      ASSERT_TRUE(r.until([&] { return r.shown(r.gui().level_fail_panel); }, 3.0));
    }
    for (auto& o : r.gui().objs_to_disable) EXPECT_FALSE(r.shown(o)) << "still over the end panel: " << o->name();
  }
}

TEST(EndButtons, NextRaisesTheLevelAndOpensTheMenuOnLevelSelection) {
  RaceRun r(2, with_ints({{"levels_unlocked", 2}}));
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  r.seconds(1.0);
  // Level 2 is even: the rate prompt may follow the panel's slide-in.
  if (r.shown(r.gui().rate_us_panel)) {
    ASSERT_TRUE(r.click("Later"));
  }
  ASSERT_TRUE(r.click("Next"));
  EXPECT_EQ(GameManager::level_no, 3);
  // Level number and flag are static, so they outlast the race scene and are still set when the
  // menu opens.
  EXPECT_TRUE(GameManager1::make_character_selection);
  EXPECT_FALSE(game_data::is_game_end);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
  EXPECT_TRUE(r.shown(r.gui().loading_obj));
  // The change of scene is not immediate: the loading object shows first, and the menu has up to
  // 15 s to become active.
  EXPECT_TRUE(r.until([&] { return r.engine().scenes().active() == "main_menu"; }, 15.0));
}

TEST(EndButtons, UpgradeAndHomeKeepTheLevelAndLeaveForTheMenu) {
  for (const char* button : {"Upgrade", "Home"}) {
    SCOPED_TRACE(button);
    RaceRun r(2, with_ints({{"levels_unlocked", 2}}));
    ASSERT_TRUE(r.start_race());
    ASSERT_TRUE(win(r));
    r.seconds(1.0);
    if (r.shown(r.gui().rate_us_panel)) {
    ASSERT_TRUE(r.click("Later"));
  }
    ASSERT_TRUE(r.click(button));
    EXPECT_EQ(GameManager::level_no, 2);
    // "Upgrade" sets the same flag as "Next" but leaves the level at 2; after "Home" the flag must
    // be false.
    EXPECT_EQ(GameManager1::make_character_selection, std::string(button) == "Upgrade");
    EXPECT_TRUE(r.until([&] { return r.engine().scenes().active() == "main_menu"; }, 15.0));
  }
}

}  // namespace
}  // namespace rf
