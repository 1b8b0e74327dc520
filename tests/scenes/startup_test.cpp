// The start-up scene: testing mode, first-run defaults, consent, the timed
// bar and the held-back menu load.
#include <gtest/gtest.h>

#include "ads/read_date.h"
#include "menus/fake_loading.h"
#include "menus/preloadingscene.h"
#include "persistence/prefs_keys.h"
#include "platform/ads/consent.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/ui/graphic.h"
#include "scenes/scenes.h"
#include "support/menu_run.h"

namespace rf::test {
namespace {

class Startup : public MenuRun {
 protected:
  // Looked up again on each call, because a test may launch several runs and a pointer from an
  // earlier one would not belong to the current engine.
  preloadingscene* pre() { return object("preloadingscene")->get<preloadingscene>(); }
  ui::Image* bar() { return object("loading_panel")->get<fake_loading>()->buttonToLoad.get(); }
};

// A release build gives 10 coins whatever the switch says. A development build gives 999999, or 20
// with the switch on, and the country is ignored in development builds only.
TEST_F(Startup, FirstRunCoinsFollowTheBuildAndTheTestingSwitch) {
  struct Case {
    bool dev;
    bool do_not_increase;
    int coins;
    bool ignores_country;
  } cases[] = {{false, false, 10, false}, {false, true, 10, false}, {true, false, 999999, true}, {true, true, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dev " << c.dev << " doNotIncreaseCoins " << c.do_not_increase);
    // Stored values win over defaults, so without an empty directory the third case would still
    // read the 10 coins written by the first.
    fresh_data_dir();
    // The switch is scene data: set it while the scene is being built.
    launch(c.dev, "");
    // The scene is registered under a name of its own, and the flag is changed after
    // `build_startup` but before the first frame runs.
    engine().scenes().add("startup_switched", [&c](Engine& e) {
      scenes::build_startup(e);
      e.find("preloadingscene")->get<preloadingscene>()->doNotIncreaseCoins = c.do_not_increase;
    });
    ASSERT_TRUE(engine().load_scene_now("startup_switched"));
    frames(1);
    EXPECT_EQ(keys::get(store(), keys::total_coins), c.coins);
    EXPECT_EQ(preloadingscene::ignore_country, c.ignores_country);
  }
}

TEST_F(Startup, DefaultsNeverReplaceStoredValues) {
  launch();
  end_run();
  // Zero is the telling value here: a default written whenever a key reads as zero, rather than
  // when it is missing, would overwrite all three.
  store().set_int("total_coins", 0);
  store().set_float("music_value", 0.0f);
  store().set_int("yes_no_rate_us", 0);
  launch(true);
  frames(1);
  EXPECT_EQ(keys::get(store(), keys::total_coins), 0);
  EXPECT_EQ(keys::get(store(), keys::music_value), 0.0f);
  EXPECT_EQ(keys::get(store(), keys::yes_no_rate_us), 0);
  EXPECT_EQ(keys::get(store(), keys::sound_value), 0.5f);  // missing ones are still written
  EXPECT_EQ(keys::get(store(), keys::consent), -1);
}

TEST_F(Startup, TestingModeOpensTheReleaseGateUnlessTheSceneKeepsItsDate) {
  // A clock before the release date keeps a release build's gate shut.
  for (bool keep_date : {false, true}) {
    SCOPED_TRACE(keep_date ? "doNotAlterDateChecker" : "testing mode moves the date");
    fresh_data_dir();
    launch(true, "");
    // The year 2012 lies between the two expected years checked below: it is past 2010, so the
    // moved date opens the gate, and short of 2016, so the kept date leaves it shut.
    read_date::clock = [] { return read_date::Day{1, 1, 2012}; };
    engine().scenes().add("startup_dated", [keep_date](Engine& e) {
      scenes::build_startup(e);
      e.find("preloadingscene")->get<preloadingscene>()->doNotAlterDateChecker = keep_date;
    });
    ASSERT_TRUE(engine().load_scene_now("startup_dated"));
    frames(1);
    auto* gate = object("date_checker")->get<read_date>();
    EXPECT_EQ(gate->expected_year, keep_date ? 2016 : 2010);
    EXPECT_EQ(read_date::dev_release, !keep_date);
  }
}

TEST_F(Startup, ConsentIsAskedOnceAndEitherAnswerGoesOn) {
  for (bool agree : {true, false}) {
    SCOPED_TRACE(agree ? "agree" : "decline");
    fresh_data_dir();
    launch();
    frames(2);
    EXPECT_TRUE(shown("dialog"));
    EXPECT_FALSE(shown("loading_panel"));
    EXPECT_FALSE(ads::initialized(engine()));
    // Nine seconds is longer than the seven-second bar, so a bar running behind the dialog would
    // already have brought up the menu.
    seconds(9);  // the bar does not run while the question waits
    EXPECT_EQ(engine().scenes().active(), "startup");

    ASSERT_TRUE(click(agree ? "Agree" : "Decline"));
    EXPECT_FALSE(shown("dialog"));
    EXPECT_TRUE(shown("loading_panel"));
    EXPECT_TRUE(ads::initialized(engine()));
    // Comparing optionals keeps a stored "no" apart from no answer at all.
    EXPECT_EQ(ads::consent_answer(engine()), std::optional<bool>(agree));
    EXPECT_TRUE(run_until_scene("main_menu", 8.0));

    // The data directory is deliberately not renewed, so this launch finds the stored answer; a
    // refusal counts as answered too.
    launch();  // the next start of the program
    frames(2);
    EXPECT_FALSE(shown("dialog"));
    EXPECT_TRUE(shown("loading_panel"));
    EXPECT_TRUE(ads::initialized(engine()));
  }
}

TEST_F(Startup, TheBarAlwaysTakesItsSevenSecondsThenTheMenuShows) {
  // An answer stored before launch skips the dialog, so the bar starts with the first frame.
  ads::write_consent(data_dir, true);
  launch();
  frames(1);  // the menu's background load is already done and held
  ASSERT_TRUE(shown("loading_panel"));
  ASSERT_TRUE(pre()->asyncOperation);
  EXPECT_FALSE(pre()->asyncOperation->allow_activation);
  EXPECT_NEAR(bar()->fill_amount, 0.0f, 0.01f);
  EXPECT_EQ(bar()->type, ui::ImageType::filled);
  // One poster of our other games above the bar while it fills (made once
  // the bar has been drawn).
  auto posters_shown = [&] {
    // Counts the visible panels among the three, so a result of 1 also rules out two posters
    // overlapping.
    int n = 0;
    for (int i = 1; i <= 3; ++i) n += shown(("Panel" + std::to_string(i)).c_str());
    return n;
  };
  EXPECT_EQ(posters_shown(), 0) << "not in the first frame";

  seconds(3.5);
  EXPECT_EQ(posters_shown(), 1);
  EXPECT_NEAR(bar()->fill_amount, 0.5f, 0.02f);
  // About 6.9 s have now run, which puts the bar near 6.9 / 7 = 0.986, with the menu still held
  // back.
  seconds(3.4);
  EXPECT_EQ(posters_shown(), 1) << "the next one, 5 seconds on";
  EXPECT_EQ(engine().scenes().active(), "startup");
  EXPECT_GT(bar()->fill_amount, 0.97f);
  seconds(0.2);
  EXPECT_EQ(engine().scenes().active(), "main_menu");
  // 3.5 + 3.4 + 0.2 s make 7.1; the tolerance leaves room for the single frame run at the start.
  EXPECT_NEAR(engine().time().real, 7.1, 0.05);
}

// The bar's length comes from `timeToLoad`: at 1.9 s of 2.0 the scene must still be up, and the
// further 0.3 s carries it past the end.
TEST_F(Startup, ASceneThatSetsAnotherTimeGetsThatTime) {
  ads::write_consent(data_dir, false);
  launch(false, "");
  engine().scenes().add("startup_quick", [](Engine& e) {
    scenes::build_startup(e);
    e.find_object_of_type<preloadingscene>()->loading_panel->get<fake_loading>()->timeToLoad = 2.0f;
  });
  ASSERT_TRUE(engine().load_scene_now("startup_quick"));
  seconds(1.9);
  EXPECT_EQ(engine().scenes().active(), "startup_quick");
  EXPECT_TRUE(run_until_scene("main_menu", 0.3));
}

}  // namespace
}  // namespace rf::test
