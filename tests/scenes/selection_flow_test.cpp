// A player's way from a new installation through a first win, an upgrade
// bought with its coins, and the next race with the upgraded car: start-up,
// consent, the menu, the car selection, the level panel, the race driven by
// the player bot, the coins saved, the upgrade panel, the second race.
#include <gtest/gtest.h>

#include "platform/app/report.h"
#include "race/GameManager.h"
#include "scenes/selection_run.h"

namespace rf::test {
namespace {

class SelectionFlow : public SelectionRun {
 protected:
  /// The bot plays until it has won one race; the panel after it stays up.
  bool win_one_race() {
    run->enable_autopilot(false, 1);
    const bool won = run_until([&] { return run->autopilot()->finished(); }, 400.0);
    return won && run->autopilot()->report()["wins"] == 1;
  }
  nlohmann::json report() {
    nlohmann::json j = nlohmann::json::object();
    run->engine().own<report::Report>().fill(j);
    return j;
  }
};

TEST_F(SelectionFlow, AFirstWinPaysForAnUpgradeThatTheNextRaceUses) {
  fresh_data_dir();
  launch(false, "startup");
  frames(2);
  ASSERT_TRUE(click("Agree"));
  ASSERT_TRUE(run_until_scene("main_menu", 12.0));
  frames(5);
  if (visible("languages_panel")) {
    ASSERT_TRUE(click("Language1"));
  }
  const int coins_at_start = keys::get(store(), keys::total_coins);

  // Level 1 with car 1, bought nothing.
  ASSERT_TRUE(click("Play"));
  ASSERT_TRUE(visible("character_Selection"));
  EXPECT_EQ(car_on_panel(), 1);
  ASSERT_TRUE(click("NextLevel"));
  ASSERT_TRUE(click("LevelBtn1"));
  ASSERT_TRUE(run_until_scene("2", 5.0));
  ASSERT_TRUE(win_one_race());
  nlohmann::json first = report();
  EXPECT_EQ(first["race"]["outcome"], "won");
  EXPECT_EQ(first["player_car"]["car"], 1);
  EXPECT_FLOAT_EQ(first["player_car"]["top_speed"].get<float>(), 305.0f);
  const int paid = first["race"]["coins_awarded"].get<int>();
  EXPECT_GE(paid, 450);
  EXPECT_EQ(keys::get(store(), keys::total_coins), coins_at_start + paid);
  EXPECT_EQ(keys::get(store(), keys::levels_unlocked), 2);

  // Back in the menu on the level panel: up to the car, and the top speed upgrade if it is affordable.
  ASSERT_TRUE(run_until([&] { return visible("Next"); }, 3.0));  // after the panel's slide-in
  ASSERT_TRUE(click("Next"));
  ASSERT_TRUE(run_until_scene("main_menu", 8.0));
  frames(3);
  ASSERT_TRUE(visible("level_selection_panel"));
  ASSERT_TRUE(click("Back"));
  ASSERT_TRUE(visible("character_Selection"));
  ASSERT_TRUE(click("Upgrade"));
  const int price = shop.upgrade_prices(1, "clipsize")[2];
  const int coins = keys::get(store(), keys::total_coins);
  const bool affordable = coins >= price;
  ASSERT_TRUE(click("Upgrade_clipsize"));
  EXPECT_EQ(store().get_int(keys::weapon_stat(1, "clipsize")), affordable ? 2 : 1);
  EXPECT_EQ(keys::get(store(), keys::total_coins), affordable ? coins - price : coins);
  if (!affordable) {
    ASSERT_TRUE(click("Ok"));
  }
  ASSERT_TRUE(click("Back"));
  ASSERT_TRUE(click("NextLevel"));
  ASSERT_TRUE(visible("LevelBtn2"));
  ASSERT_TRUE(click("LevelBtn2"));
  ASSERT_TRUE(run_until_scene("2", 5.0));
  ASSERT_TRUE(win_one_race());
  nlohmann::json second = report();
  EXPECT_EQ(second["race"]["level"], 2);
  EXPECT_FLOAT_EQ(second["player_car"]["top_speed"].get<float>(), affordable ? 310.0f : 305.0f);
  EXPECT_EQ(keys::get(store(), keys::levels_unlocked), 3);
}

}  // namespace
}  // namespace rf::test
