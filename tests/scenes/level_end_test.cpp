// The level end in the real race scene: the coins of a first win and of a
// replay, unlocking, doubling through a rewarded video, the revive offer
// (paid, through a video or refused) and its countdown, the rate
// question and prompt by level, the end-panel buttons and result rows, the
// fireworks, and what the run report says about it.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "ads/links.h"
#include "ads/rate_us_check.h"
#include "hud/InGameGUI.h"
#include "platform/ads/ad_manager.h"
#include "platform/text/arabic_shaper.h"
#include "platform/ui/selectable.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "race/Level_Start_Position.h"
#include "race/Vehicle_LevelScript.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;
using test::with_ints;

/// The player's car reaches the finish; true once the success panel shows.
bool win(RaceRun& r) {
  // Missing objects are reported without stopping the test, so the caller's ASSERT on the returned
  // value is what ends a run that never reached the finish.
  GameObject* finish = r.engine().find_with_tag("win");
  EXPECT_NE(finish, nullptr) << "no finish";
  EXPECT_NE(r.player(), nullptr) << "no player's car";
  return r.reach_finish();
}

// Leaves the player in the state the revive tests start from: the car is gone, so player() is
// null, and the get_A_Life offer is open.
bool crash(RaceRun& r) { return r.drop_into_first_pit(); }

// Each case plays a whole race from its own store and then compares the reward, the stored total
// and the unlocked level. A first win is one where the level equals the unlocked count: level 3
// with 3 unlocked pays 450 to 499 and unlocks 4. With 5 unlocked the same level is a replay, pays
// 25 and leaves the count at 5.
TEST(Scoring, FirstWinsAndReplays) {
  struct Case {
    int level;       // the level played (and the HUD's copy of it)
    int unlocked;    // "levels_unlocked" before the race
    // An inclusive range. Where the two are equal the reward is fixed; the 450 to 499 cases accept
    // any amount between, so later checks use the coins really awarded instead of a constant.
    int lo, hi;      // coins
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
    // The 300 coins at the start let the total below tell adding the reward from overwriting the
    // balance.
    RaceRun r(own ? c.level : 2, with_ints({{"levels_unlocked", c.unlocked}, {"total_coins", 300}}));
    ASSERT_TRUE(r.start_race());
    // This has to come after start_race and before the win, because the reward is worked out from
    // the HUD's number when the level ends.
    if (!own) r.gui().level_no = c.level;
    ASSERT_EQ(r.gui().level_no, c.level);
    ASSERT_TRUE(win(r));
    const int coins = r.gui().level_coins;
    EXPECT_GE(coins, c.lo);
    EXPECT_LE(coins, c.hi);
    EXPECT_EQ(r.text_of(r.gui().game_end_total_coins), std::to_string(coins));
    // A first win on level 10 must leave 300 + 900 = 1200 here.
    EXPECT_EQ(keys::get(r.store(), keys::total_coins), 300 + coins);
    EXPECT_EQ(keys::get(r.store(), keys::levels_unlocked), c.unlocked_after);
    EXPECT_EQ(keys::get(r.store(), keys::Playing_first_time), 0);
    EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
    EXPECT_TRUE(r.gui().timer_Stopped);
    // The result row must show the same text as the stopped race clock.
    EXPECT_EQ(r.text_of(r.gui().timeTaken), r.text_of(r.gui().timerText));
  }
}

// The store gets the new total at the win while the box on the HUD catches up over time, so the
// test samples the box part way through and again after 1.5 s in all.
TEST(Scoring, TheHudCoinBoxCountsUpToTheNewTotal) {
  RaceRun r(1, with_ints({{"levels_unlocked", 1}, {"total_coins", 300}}));
  ASSERT_TRUE(r.start_race());
  GameObject* hud = r.engine().find("HudCanvas");
  ASSERT_NE(hud, nullptr);
  GameObject* box = hud->find_child("CoinsBox/Coins");
  ASSERT_NE(box, nullptr);
  // Reads the number back from the label; std::stoi throws if the label does not begin with a
  // number, which also fails the test.
  auto figure = [&] { return std::stoi(box->get<ui::Text>()->text); };
  EXPECT_EQ(figure(), 300);
  ASSERT_TRUE(win(r));
  const int total = 300 + r.gui().level_coins;
  // The store already holds the full total before the box has finished counting, so leaving the
  // screen early loses no coins.
  ASSERT_EQ(keys::get(r.store(), keys::total_coins), total);
  r.seconds(0.5);
  const int midway = figure();
  EXPECT_GT(midway, 300) << "counting has begun";
  EXPECT_LT(midway, total) << "and has not jumped to the end";
  r.seconds(1.0);
  EXPECT_EQ(figure(), total) << "the box ends on the stored total";
}

TEST(Scoring, FirstWinIsReportedOnceAndTheReportNamesThePanel) {
  // Declared before the run so that it outlives it: the hook below holds a reference to this
  // vector.
  std::vector<int> reported;
  RaceRun r(2, with_ints({{"levels_unlocked", 2}}));
  // Hooked up before the race starts, so a report sent too early would be caught as well as a
  // repeated one.
  game_hooks(r.engine()).level_complete_event = [&](int level) { reported.push_back(level); };
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  // Half a second more than the one second of game time after which Mode changes, and time enough
  // for a second report to show up.
  r.seconds(1.5);
  EXPECT_EQ(reported, std::vector<int>{2});
  EXPECT_EQ(r.gui().Mode, 2) << "one second of game time after the end";
  // A copy taken after the win. A key the report lacks reads as null from this non-const object,
  // so the comparison fails instead of passing unnoticed.
  nlohmann::json race = r.race_report();
  EXPECT_EQ(race["level"], 2);
  EXPECT_EQ(race["outcome"], "won");
  EXPECT_EQ(race["coins_awarded"], r.gui().level_coins);
  EXPECT_EQ(race["levels_unlocked_after"], 3);
  EXPECT_EQ(race["panel"], "success");
  EXPECT_GT(race["race_seconds"].get<double>(), 0.0);
}

/// The game's ad services on, online, with one test network whose rewarded
/// video is always ready (and nothing else, so no interstitial covers the end).
RunConfig with_ads() {
  RunConfig c;
  c.ads = true;
  // The run is configured without a network; video_ready then sets the reachability and the one
  // test network by hand.
  c.network = false;
  return c;
}
// Replaces the ad setup with a single rewarded network at index 0 and returns the engine's own
// manager, so the reference is good only while the run lives. Pass loaded = false to begin with no
// video in stock; a later load_now(0, rewarded) then makes one available in the middle of a race.
ads::AdManager& video_ready(RaceRun& r, bool loaded = true) {
  r.engine().app().internet = Reachability::via_local_area;
  ads::AdManager* m = r.engine().ads();
  EXPECT_NE(m, nullptr);
  ads::AdsConfig c;
  // With no loading time, the load requested below does not keep the test waiting.
  c.load_seconds = 0.0f;
  ads::NetworkConfig n;
  n.index = 0;
  n.name = "Test Network 0";
  n.rewarded = {true, 1.0f};
  c.networks = {n};
  c.rewarded_order = {0};
  m->configure(c);
  if (loaded) m->load_now(0, ads::AdKind::rewarded);
  return *m;
}
// A null result is how the tests read "not offered", so check first that the panel's buttons have
// had time to appear.
ui::Button* shown_button(RaceRun& r, std::string_view name) { return ui::find_button(r.engine(), name); }

// The win pays the reward once and the finished video pays twice the reward on top, while the
// panel shows only the doubled figure. The stored rate_us_pressed of 1 keeps the rating prompt,
// which an even level can bring, from getting in the way.
TEST(DoubleCoins, AWatchedVideoDoublesTheRewardShownAndAddsTwiceItToTheTotal) {
  RaceRun r(2, with_ints({{"levels_unlocked", 2}, {"total_coins", 1000}, {"rate_us_pressed", 1}}), with_ads());
  ads::AdManager& m = video_ready(r);
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  r.seconds(1.0);  // the panel's slide-in, after which its buttons show
  ASSERT_NE(shown_button(r, "DoubleCoins"), nullptr) << "a video is ready";
  const int coins = r.gui().level_coins;  // 450..499: 480 shows 960 and the total rises by 1440
  ASSERT_TRUE(r.click("DoubleCoins"));
  EXPECT_EQ(shown_button(r, "DoubleCoins"), nullptr) << "the offer cannot be taken twice";
  EXPECT_TRUE(m.fullscreen_ad_showing());
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 1000 + coins) << "nothing before the video has played";
  // The video is left to run to its end; closing it with Skip would earn nothing, as the next test
  // shows.
  ASSERT_TRUE(r.until([&] { return !m.fullscreen_ad_showing(); }, 6.0));
  EXPECT_TRUE(r.shown(r.gui().doubled_panel));
  EXPECT_EQ(r.text_of(r.gui().double_coins_text), std::to_string(2 * coins));
  EXPECT_EQ(r.text_of(r.gui().game_end_total_coins), std::to_string(2 * coins));
  // One share from the win and two from the video: with a reward of 480, 1000 becomes 1480 at the
  // finish and 2440 here.
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 1000 + 3 * coins);
  ASSERT_TRUE(r.click("Ok"));
  EXPECT_FALSE(r.shown(r.gui().doubled_panel));
  EXPECT_TRUE(r.shown(r.gui().level_success_panel));
  EXPECT_EQ(shown_button(r, "DoubleCoins"), nullptr);
}

TEST(DoubleCoins, ASkippedVideoGivesNothingAndWithoutAVideoTheButtonIsNotOffered) {
  {
    // The inner block ends this run before the second one is built, since the game keeps some of
    // its state in statics that two runs would share.
    RaceRun r(2, with_ints({{"levels_unlocked", 2}, {"total_coins", 1000}, {"rate_us_pressed", 1}}), with_ads());
    ads::AdManager& m = video_ready(r);
    ASSERT_TRUE(r.start_race());
    ASSERT_TRUE(win(r));
    r.seconds(1.0);
    ASSERT_NE(shown_button(r, "DoubleCoins"), nullptr);
    const int coins = r.gui().level_coins;
    ASSERT_TRUE(r.click("DoubleCoins"));
    // Long enough to be into the video but short of its end, so that Skip is what closes it.
    r.seconds(2.0);
    ASSERT_TRUE(r.click("Skip"));
    EXPECT_FALSE(m.fullscreen_ad_showing());
    // Together with the 2 s above this makes 6 s, the longest the previous test waits for a whole
    // video, so a reward still arriving on the video's own schedule would be seen.
    r.seconds(4.0);
    EXPECT_FALSE(r.shown(r.gui().doubled_panel));
    EXPECT_EQ(r.gui().level_coins, coins);
    EXPECT_EQ(keys::get(r.store(), keys::total_coins), 1000 + coins);
    EXPECT_EQ(shown_button(r, "DoubleCoins"), nullptr) << "hidden when pressed, skipped or not";
  }
  // No ads at all (and so no video): the panel comes without the button.
  RaceRun r(2, with_ints({{"levels_unlocked", 2}, {"total_coins", 1000}, {"rate_us_pressed", 1}}));
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  r.seconds(1.0);
  // Seeing Next proves that the panel's buttons are out; without it, the missing DoubleCoins could
  // just mean that the slide-in is still running.
  ASSERT_NE(shown_button(r, "Next"), nullptr);
  EXPECT_EQ(shown_button(r, "DoubleCoins"), nullptr);
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 1000 + r.gui().level_coins);
}

// Runs the offer in language 5, which is written right to left, so a text without any
// right-to-left letter must have missed its translation.
TEST(ReviveOffer, EveryTextOfTheOfferIsTranslated) {
  RaceRun r(1, with_ints({{"total_coins", 500}, {"language_selected", 5}}));
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(crash(r));
  GameObject* offer = r.gui().get_A_Life.get();
  ASSERT_NE(offer, nullptr);
  const std::vector<ui::Text*> texts = offer->get_all_in_children<ui::Text>();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(texts.empty());
  for (ui::Text* t : texts) {
    SCOPED_TRACE(t->object().name());
    EXPECT_TRUE(text::has_rtl(t->text)) << "still in English: " << t->text;
  }
}

// Covers both sides of the price. 500 coins buy the revive and leave 0; with 499 the press is
// accepted but nothing changes, and the ring keeps emptying.
TEST(ReviveOffer, PaysWithExactly500AndRefusesWith499) {
  for (int coins : {500, 499}) {
    SCOPED_TRACE(std::to_string(coins) + " coins");
    RaceRun r(1, with_ints({{"total_coins", coins}}));
    ASSERT_TRUE(r.start_race());
    ASSERT_TRUE(crash(r));
    InGameGUI& gui = r.gui();
    EXPECT_TRUE(r.shown(gui.buy_LifeContent));
    r.game_seconds(1.0);
    const float fill = gui.life_Content->fill_amount;
    // One second out of five leaves 4/5 = 0.8; the tolerance of 0.03 allows about 0.15 s of frame
    // timing.
    EXPECT_NEAR(fill, 0.8f, 0.03f) << "a full ring empties in 5 s of game time";
    // Despite its name this only says that the press reached the button; whether the coins were
    // taken is decided by the checks below.
    const bool paid = r.click("Revive500");
    ASSERT_TRUE(paid);  // the button takes the press either way
    if (coins >= 500) {
      EXPECT_EQ(keys::get(r.store(), keys::total_coins), 0);
      EXPECT_FALSE(r.shown(gui.get_A_Life));
      EXPECT_FALSE(InGameGUI::is_Waiting);
      EXPECT_FLOAT_EQ(gui.life_Content->fill_amount, 1.0f);
      EXPECT_NE(r.player(), nullptr);
      // Longer than the whole 5 s ring, so a countdown left running after the revive would have
      // ended the race by now.
      r.seconds(6.0);
      EXPECT_FALSE(r.manager().is_game_ended()) << "a revived race goes on";
    } else {
      EXPECT_EQ(keys::get(r.store(), keys::total_coins), 499);
      EXPECT_TRUE(r.shown(gui.get_A_Life));
      EXPECT_TRUE(InGameGUI::is_Waiting);
      EXPECT_EQ(r.player(), nullptr);
      r.seconds(0.5);
      EXPECT_LT(gui.life_Content->fill_amount, fill) << "the countdown goes on";
    }
  }
}

// Nothing is pressed, so the ring alone closes the offer. The end must then be announced exactly
// once, as a loss, with the coins untouched.
TEST(ReviveOffer, CountdownRunningOutEndsTheLevelAsLostOnce) {
  RaceRun r(1, with_ints({{"total_coins", 20}}));
  ASSERT_TRUE(r.start_race());
  // The listener has to be in place before the crash, or an end announced straight away would be
  // missed.
  auto& ended = r.listen_for_end();
  ASSERT_TRUE(crash(r));
  const double opened = r.game_time();
  ASSERT_TRUE(r.until([&] { return !r.shown(r.gui().get_A_Life); }, 8.0));
  EXPECT_NEAR(r.game_time() - opened, 5.0, 0.1);
  // Leaves time for the fail panel to come and for a wrongly repeated end to be heard.
  r.seconds(3.0);
  ASSERT_EQ(ended.heard.size(), 1u);
  // The value heard with the end tells whether the level was won; false is a loss.
  EXPECT_FALSE(ended.heard.values[0]);
  EXPECT_TRUE(r.shown(r.gui().level_fail_panel));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 0.0f) << "a lost level stands still until a button";
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 20);
  EXPECT_FALSE(InGameGUI::is_Waiting);
  EXPECT_EQ(r.race_report()["outcome"], "lost");
  EXPECT_EQ(r.race_report()["panel"], "fail");
  // The fail panel's restart leaves the stand-still.
  ASSERT_TRUE(r.click("Restart"));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
}

// What the offer contains is chosen when it opens, not once per race. The first crash finds no
// video and offers the purchase; a video is loaded before the second, which must then offer the
// video alone and start from a full ring.
TEST(ReviveOffer, SecondCrashGetsAFullRingAndTheContentOfTheMoment) {
  RaceRun r(1, with_ints({{"total_coins", 2000}}), with_ads());
  ads::AdManager& m = video_ready(r, false);
  ASSERT_TRUE(r.start_race());
  InGameGUI& gui = r.gui();
  ASSERT_TRUE(crash(r));
  EXPECT_TRUE(r.shown(gui.buy_LifeContent));
  EXPECT_FALSE(r.shown(gui.video_LifeContent));
  // Lets the ring empty noticeably first, so that the full ring at the second crash shows it was
  // filled again.
  r.seconds(2.0);
  ASSERT_TRUE(r.click("Revive500"));
  r.seconds(1.0);
  m.load_now(0, ads::AdKind::rewarded);
  ASSERT_TRUE(crash(r));
  EXPECT_NEAR(gui.life_Content->fill_amount, 1.0f, 0.01f);
  EXPECT_TRUE(r.shown(gui.video_LifeContent));
  EXPECT_FALSE(r.shown(gui.buy_LifeContent)) << "one content at a time";
  // The video watched: a revive that costs nothing.
  gui.Give_The_Life(1);
  r.frames(1);
  EXPECT_NE(r.player(), nullptr);
  // Only the first revive was paid for: 2000 - 500 = 1500, and the second leaves that as it is.
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 1500);
  EXPECT_EQ(r.starter().revives, 2);
}

// The offer's video option plays a rewarded video; the ring waits while it
// has the screen. Watched to the end it revives for nothing; skipped, the
// offer and its countdown go on.
TEST(ReviveOffer, WatchVideoRevivesForFreeOnlyWhenWatchedToTheEnd) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch ? "watched" : "skipped");
    RaceRun r(1, with_ints({{"total_coins", 200}}), with_ads());
    ads::AdManager& m = video_ready(r);
    ASSERT_TRUE(r.start_race());
    InGameGUI& gui = r.gui();
    ASSERT_TRUE(crash(r));
    ASSERT_TRUE(r.shown(gui.video_LifeContent));
    EXPECT_FALSE(r.shown(gui.buy_LifeContent));
    // Brings the ring below full before the video starts, so the later comparison is with a ring
    // stopped part way.
    r.game_seconds(1.0);
    ASSERT_TRUE(r.click("WatchVideo"));
    ASSERT_TRUE(m.fullscreen_ad_showing());
    const float fill = gui.life_Content->fill_amount;
    // In both branches the video is still on the screen at the end of this wait: the watched one
    // ends on its own below, the other is cut short by Skip.
    r.seconds(watch ? 3.0 : 1.0);
    EXPECT_FLOAT_EQ(gui.life_Content->fill_amount, fill) << "the ring waits while the video plays";
    if (watch) {
      ASSERT_TRUE(r.until([&] { return !m.fullscreen_ad_showing(); }, 3.0));
      // Gives the revive a couple of frames to bring the car back once the video has closed.
      r.frames(2);
      EXPECT_NE(r.player(), nullptr);
      EXPECT_FALSE(r.shown(gui.get_A_Life));
      EXPECT_FALSE(InGameGUI::is_Waiting);
      EXPECT_EQ(r.starter().revives, 1);
      // 200 coins could not have bought the 500-coin revive, and none are missing, so the video
      // alone brought the car back.
      EXPECT_EQ(keys::get(r.store(), keys::total_coins), 200);
    } else {
      ASSERT_TRUE(r.click("Skip"));
      r.frames(2);
      EXPECT_EQ(r.player(), nullptr);
      EXPECT_TRUE(r.shown(gui.get_A_Life));
      EXPECT_EQ(r.starter().revives, 0);
      r.game_seconds(0.5);
      EXPECT_LT(gui.life_Content->fill_amount, fill) << "the countdown goes on";
    }
  }
}

// On a win the question comes while it is unanswered and the prompt once the answer was yes and no
// rating is stored. Neither comes on the odd levels tried: a yes brings the prompt on levels 2 and
// 4 but not on 3.
TEST(RateAndShare, QuestionAndPromptByLevel) {
  struct Case {
    int level;
    // -1 is not answered yet, 1 is yes and 0 is no; the Yes and No buttons in the tests below
    // store the last two.
    int liked;     // "yes_no_rate_us"
    int pressed;   // "rate_us_pressed"
    bool question;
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
  RaceRun r(2, with_ints({{"levels_unlocked", 2}, {"yes_no_rate_us", -1}}));
  ASSERT_TRUE(r.start_race());
  links::rate_us_link = "https://play.example/rate";
  // Links opened before the win are remembered so that they can be cut off the front of the list
  // later, leaving just what the Rate button opened.
  const std::vector<std::string> before = r.engine().app().opened_urls;
  ASSERT_TRUE(win(r));
  ASSERT_TRUE(r.click("Yes"));
  EXPECT_EQ(keys::get(r.store(), keys::yes_no_rate_us), 1);
  // Yes swaps the question for the prompt at once, without waiting for another win.
  EXPECT_FALSE(r.shown(r.gui().rate_us_check));
  EXPECT_TRUE(r.shown(r.gui().rate_us_panel));
  ASSERT_TRUE(r.click("Rate"));
  EXPECT_EQ(keys::get(r.store(), keys::rate_us_pressed), 1);
  std::vector<std::string> opened = r.engine().app().opened_urls;
  opened.erase(opened.begin(), opened.begin() + static_cast<std::ptrdiff_t>(before.size()));
  EXPECT_EQ(opened, std::vector<std::string>{"https://play.example/rate"});
  EXPECT_FALSE(r.shown(r.gui().rate_us_panel));
  r.gui().success_effect_completed();  // after rating, the slide-in shows no prompt again
  EXPECT_FALSE(r.shown(r.gui().rate_us_panel));
}

// The win panel has one button with two jobs. Until the player answers No it asks for a rating;
// after that both its label and the link it opens change, with the panel still up.
TEST(RateAndShare, NoTurnsTheRateButtonOnTheWinPanelIntoMoreGames) {
  RaceRun r(2, with_ints({{"levels_unlocked", 2}, {"yes_no_rate_us", -1}}));
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  rate_us_check* check = r.engine().find_object_of_type<rate_us_check>();
  ASSERT_NE(check, nullptr);
  // The object carrying the rate_us_check component is the button itself, and its label is a text
  // among its children.
  GameObject* button = &check->object();
  ASSERT_TRUE(r.shown(r.gui().level_success_panel));
  EXPECT_EQ(button->get_in_children<ui::Text>(true)->text, "RATE US");
  ASSERT_TRUE(r.click("No"));
  EXPECT_EQ(keys::get(r.store(), keys::yes_no_rate_us), 0);
  EXPECT_EQ(button->get_in_children<ui::Text>(true)->text, "MORE GAMES");
  links::more_games_link = "https://play.example/more";
  const std::size_t opened = r.engine().app().opened_urls.size();
  ASSERT_TRUE(r.click("RateOrMoreGames"));
  // Exactly one link may be opened by one press, so the count is checked before the address.
  ASSERT_EQ(r.engine().app().opened_urls.size(), opened + 1);
  EXPECT_EQ(r.engine().app().opened_urls.back(), "https://play.example/more");
}

TEST(RateAndShare, AfterAWinOnLevelOneTheSlideInCanStillRunTheDecision) {
  RaceRun r(1, with_ints({{"levels_unlocked", 1}, {"yes_no_rate_us", 1}}));
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(win(r));
  EXPECT_FALSE(r.shown(r.gui().rate_us_check));
  // Opened by hand because level 1 does not show it; without this the final check would pass even
  // if the decision did nothing.
  r.gui().rate_us_panel->set_active(true);
  r.gui().success_effect_completed();  // level 1 is odd: the decision closes the prompt
  EXPECT_FALSE(r.shown(r.gui().rate_us_panel));
}

TEST(LevelEnd, TheDrivingControlsLeaveWithTheCarsOnAWinAndALoss) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    RaceRun r(1);
    ASSERT_TRUE(r.start_race());
    // Guards the loops below, which would pass on an empty list.
    ASSERT_FALSE(r.gui().objs_to_disable.empty());
    for (auto& o : r.gui().objs_to_disable) EXPECT_TRUE(r.shown(o)) << "hidden during the race: " << o->name();
    if (won) {
      ASSERT_TRUE(win(r));
    } else {
      // Ends the level directly as lost, so no crash and no revive offer come between the race and
      // the fail panel.
      r.gui().game_is_ended(false);
      ASSERT_TRUE(r.until([&] { return r.shown(r.gui().level_fail_panel); }, 3.0));
    }
    for (auto& o : r.gui().objs_to_disable) EXPECT_FALSE(r.shown(o)) << "still over the end panel: " << o->name();
  }
}

// Next moves the level from 2 to 3 and leaves a flag for the menu before the scene change, so
// these values are checked at once and the arrival in main_menu is awaited last.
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
  EXPECT_TRUE(GameManager1::make_character_selection);
  EXPECT_FALSE(game_data::is_game_end);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
  // The loading screen covers the wait until the menu scene becomes active.
  EXPECT_TRUE(r.shown(r.gui().loading_obj));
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
    // Upgrade sets the flag that the menu reads and Home leaves it false; both keep level 2.
    EXPECT_EQ(GameManager1::make_character_selection, std::string(button) == "Upgrade");
    EXPECT_TRUE(r.until([&] { return r.engine().scenes().active() == "main_menu"; }, 15.0));
  }
}

// The point `metres` along the level's route from its first point.
glm::vec3 along_route(const std::vector<glm::vec3>& route, float metres) {
  // Walks the segments, taking each one's length off the distance until the rest falls inside one.
  // With segments of 100 m and 50 m, 120 m leaves 20 m in the second, which is 20 / 50 = 0.4 of
  // the way along it.
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const float len = glm::distance(route[i], route[i + 1]);
    // A negative distance stops at the first segment and gives a point behind the start on the
    // same line. The test on len avoids dividing by zero when two route points coincide.
    if (metres <= len) return glm::mix(route[i], route[i + 1], len > 0.0f ? metres / len : 0.0f);
    metres -= len;
  }
  // Distances past the end stay on the last point. The route must hold at least one point.
  return route.back();
}

// The level's route heading at `metres` along it, as a turn about the vertical.
glm::quat facing_route(const std::vector<glm::vec3>& route, float metres) {
  // The heading comes from two points 2 m apart, so the distance must lie short of the route's
  // end; there both points are the same and no direction is left to normalise.
  glm::vec3 d = along_route(route, metres + 2.0f) - along_route(route, metres);
  // Slopes are dropped so that the car is turned but not pitched.
  d.y = 0.0f;
  return glm::quatLookAt(glm::normalize(d), glm::vec3(0, 1, 0));
}

// A point-to-point level ranks by the order along the route at the finish:
// only opponents racing at that moment count, ties go to the player.
TEST(ResultRow, PlaceKillsAndTimeOnAPointToPointLevel) {
  // The player stands 120 m along the route, so the rival is at 160 m or 80 m. Only a rival that
  // is ahead, racing and still alive takes first place away; destroying it gives the place back
  // and adds a kill.
  struct Case {
    const char* what;
    float rival_at;  // m along the route from the player, at the win
    bool racing;     // the rival has set off (not yet woken rivals wait down the road)
    bool destroyed;
    const char* place;
    const char* kills;
  } cases[] = {
      {"a racing rival ahead", 40.0f, true, false, "2ND", "0"},
      {"a racing rival behind", -40.0f, true, false, "1ST", "0"},
      {"a rival waiting ahead", 40.0f, false, false, "1ST", "0"},
      {"the rival ahead destroyed", 40.0f, true, true, "1ST", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceRun r(1);
    ASSERT_TRUE(r.start_race());
    Vehicle_LevelScript* ls = r.level_script();
    ASSERT_NE(ls, nullptr);
    ASSERT_FALSE(ls->route_closed) << "level 1 runs from a start to a finish";
    const std::vector<glm::vec3>& route = ls->route;
    // Every opponent out of the way (stood still behind the start), one rival placed.
    std::vector<GameObject*> rivals = r.opponents();
    ASSERT_FALSE(rivals.empty());
    for (GameObject* o : rivals) {
      // A disabled CarStatus marks an opponent that has not set off, so it does not count in the
      // ranking. The chosen rival is switched on again below if its case has it racing.
      o->get<CarStatus>()->set_enabled(false);
      r.place(*o, route.front() - glm::vec3(0, 50.0f, 0), glm::quat(1, 0, 0, 0));
    }
    GameObject* rival = rivals.front();
    const float me = 120.0f;
    r.place(*r.player(), along_route(route, me) + glm::vec3(0, 0.6f, 0), facing_route(route, me));
    r.place(*rival, along_route(route, me + c.rival_at) + glm::vec3(0, 0.6f, 0), facing_route(route, me + c.rival_at));
    rival->get<CarStatus>()->set_enabled(c.racing);
    // Far more than an opponent's 100 health, so one message destroys it.
    if (c.destroyed) r.engine().send(rival->find_child("HitBox"), msg::make_damage, 1000);
    // Lets the damage and the new positions take effect before the finish is touched, since the
    // ranking is made at that moment.
    r.frames(2);
    r.contact(*r.player(), *r.engine().find_with_tag("win"));
    ASSERT_TRUE(r.until([&] { return r.shown(r.gui().level_success_panel); }, 3.0));
    EXPECT_EQ(r.text_of(r.gui().victory_Position), c.place);
    EXPECT_EQ(r.text_of(r.gui().kills_text), c.kills);
    EXPECT_EQ(r.text_of(r.gui().timeTaken), r.text_of(r.gui().timerText));
    EXPECT_EQ(r.race_report()["opponents_destroyed"].get<int>(), std::stoi(c.kills));
  }
}

// Places count from zero, so 0 is first. The suffix follows the last digit except for 11 to 13,
// which take TH also above a hundred: 20 gives 21ST, but 110 gives 111TH.
TEST(ResultRow, PlacesAreWrittenAsEnglishOrdinals) {
  struct Case {
    int place;
    const char* text;
  } cases[] = {{0, "1ST"},   {1, "2ND"},   {2, "3RD"},   {3, "4TH"},   {10, "11TH"}, {11, "12TH"},
               {12, "13TH"}, {20, "21ST"}, {21, "22ND"}, {22, "23RD"}, {100, "101ST"}, {110, "111TH"}};
  for (const Case& c : cases) EXPECT_EQ(InGameGUI::place_text(c.place), c.text) << c.place;
}

// The language picks the form: 3 writes its first place differently from the second, 5 uses the
// bare number, and 9 gets the English suffix just as 1 does.
TEST(ResultRow, PlacesAreWrittenAsEachLanguageWritesOrdinals) {
  struct Case {
    int language, place;
    const char* text;
  } cases[] = {{1, 0, "1ST"}, {1, 21, "22ND"}, {2, 0, "1.\u00BA"}, {2, 11, "12.\u00BA"}, {3, 0, "1ER"},
               {3, 1, "2E"},  {4, 2, "3-\u0419"}, {5, 0, "1"},      {5, 12, "13"},     {9, 2, "3RD"}};
  for (const Case& c : cases)
    EXPECT_EQ(InGameGUI::place_text(c.place, c.language), c.text) << c.language << " " << c.place;
}

// "No thanks" loses the level now: the fail panel follows without the ring's
// wait, once, with nothing paid and no car brought back.
TEST(ReviveOffer, NoThanksLosesTheLevelAtOnce) {
  // 700 coins would pay for a revive, so an unchanged balance shows that refusing did not buy one.
  RaceRun r(1, with_ints({{"total_coins", 700}}));
  ASSERT_TRUE(r.start_race());
  auto& ended = r.listen_for_end();
  ASSERT_TRUE(crash(r));
  r.game_seconds(0.5);
  ASSERT_TRUE(r.click("NoThanks"));
  const double refused = r.game_time();
  EXPECT_FALSE(r.shown(r.gui().get_A_Life));
  EXPECT_FALSE(InGameGUI::is_Waiting);
  ASSERT_TRUE(r.until([&] { return r.shown(r.gui().level_fail_panel); }, 3.0));
  EXPECT_LT(r.game_time() - refused, 1.5) << "the ring had 4.5 s left";
  ASSERT_EQ(ended.heard.size(), 1u);
  EXPECT_FALSE(ended.heard.values[0]);
  // No car is brought back, which is also why the fail row below has a dash for the place.
  EXPECT_EQ(r.player(), nullptr);
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 700);
  // The fail panel's row: the clock where it stopped, no kills, no place for a car that is gone.
  EXPECT_EQ(r.text_of(r.gui().fail_time_text), r.text_of(r.gui().timerText));
  EXPECT_EQ(r.text_of(r.gui().fail_kills_text), "0");
  EXPECT_EQ(r.text_of(r.gui().fail_Position), "-");
  // The emptied ring does not end the level a second time.
  r.engine().set_time_scale(1.0f);
  // The lost level stands still, so game time had to be set going again first; 6 s then outlasts
  // the 4.5 s the ring had left.
  r.seconds(6.0);
  EXPECT_EQ(ended.heard.size(), 1u);
  EXPECT_EQ(r.race_report()["outcome"], "lost");
}

// With or without the rewarded video, the win panel's bottom buttons share
// their row edge to edge with even gaps: a hidden one leaves no hole.
TEST(EndButtons, TheBottomRowClosesUpWhenDoubleCoinsHides) {
  // The buttons widen to fill the row. In a row 1000 wide with gaps of 20, four buttons would be
  // (1000 - 60) / 4 = 235 wide and three would be (1000 - 40) / 3 = 320.
  for (const bool video : {true, false}) {
    SCOPED_TRACE(video ? "a video ready" : "offline");
    RaceRun r(2, with_ints({{"levels_unlocked", 2}, {"total_coins", 1000}, {"rate_us_pressed", 1}}),
              video ? with_ads() : RunConfig{});
    if (video) video_ready(r);
    ASSERT_TRUE(r.start_race());
    ASSERT_TRUE(win(r));
    r.seconds(1.5);
    GameObject* row = r.gui().level_success_panel->find_child("Buttons");
    ASSERT_NE(row, nullptr);
    // Rectangles are read straight after this, so the layout has to be brought up to date with the
    // buttons now shown.
    ui::layout_all(r.engine());
    std::vector<ui::Rect> shown;
    for (GameObject* b : row->children())
      if (b->active_in_hierarchy()) shown.push_back(b->get<ui::RectTransform>()->canvas_rect());
    // Has to stop the test on failure, because the code below reads the first two entries.
    ASSERT_EQ(shown.size(), video ? 4u : 3u);
    EXPECT_EQ(shown_button(r, "DoubleCoins") != nullptr, video);
    // Sorted from left to right, so that neighbours in the list are neighbours on the screen
    // whatever order the children are in.
    std::sort(shown.begin(), shown.end(), [](const ui::Rect& a, const ui::Rect& b) { return a.x < b.x; });
    const ui::Rect whole = row->get<ui::RectTransform>()->canvas_rect();
    EXPECT_NEAR(shown.front().x, whole.x, 1.0f);
    EXPECT_NEAR(shown.back().right(), whole.right(), 1.0f);
    // The first gap is the measure for all the others, so the test does not depend on the spacing
    // the panel uses.
    const float gap = shown[1].x - shown[0].right();
    EXPECT_GT(gap, 0.0f);
    for (std::size_t i = 1; i < shown.size(); ++i) {
      EXPECT_NEAR(shown[i].x - shown[i - 1].right(), gap, 1.0f) << "hole before button " << i;
      EXPECT_NEAR(shown[i].w, shown[0].w, 1.0f);
    }
  }
}

// The fireworks go up over the finish the player crossed, on a win only.
TEST(LevelEnd, FireworksGoUpOverTheFinishOnAWin) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    RaceRun r(1);
    ASSERT_TRUE(r.start_race());
    auto* holder = r.engine().find_with_tag("env")->get<Level_Start_Position>();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->Fireworks);
    EXPECT_FALSE(holder->Fireworks->active_in_hierarchy()) << "not before the end";
    GameObject* finish = r.engine().find_with_tag("win");
    if (won) {
      ASSERT_TRUE(win(r));
    } else {
      // The crash opens the revive offer instead of ending the level at once, and the fireworks
      // must stay off there too.
      ASSERT_TRUE(crash(r));
    }
    r.frames(2);
    EXPECT_EQ(holder->Fireworks->active_in_hierarchy(), won);
    // Checked after a loss as well: the fireworks stand within 15 m of the finish even while they
    // are switched off.
    EXPECT_LT(glm::distance(holder->Fireworks->position(), finish->position()), 15.0f);
  }
}

}  // namespace
}  // namespace rf
