// Whole races driven by the player bot through the on-screen controls,
// headless in the real race scene: every shipped level is won within its
// clock and reported, and a crash into a pit is paid off with 500 coins, the
// new car set down at the last checkpoint, and the race still won.
#include <gtest/gtest.h>

#include "persistence/economy.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;
using test::with_ints;

// Coins of a first win of level n.
std::pair<int, int> first_win_coins(int n) {
  const LevelReward r = level_reward(n, true);
  return {r.lo, r.hi};
}

void expect_race_fields(const nlohmann::json& race) {
  for (const char* k : {"level", "checkpoints_passed", "opponents_destroyed", "air_time_displays", "revives",
                        "coins_awarded", "levels_unlocked_after"})
    EXPECT_TRUE(race.contains(k) && race[k].is_number_integer()) << k;
  for (const char* k : {"outcome", "panel"}) EXPECT_TRUE(race.contains(k) && race[k].is_string()) << k;
  EXPECT_TRUE(race.contains("race_seconds") && race["race_seconds"].is_number()) << "race_seconds";
}

TEST(RaceAutopilot, WinsEveryShippedLevelWithinItsClock) {
  ASSERT_FALSE(test::shipped_levels().empty());
  for (const auto& [n, lt] : test::shipped_levels()) {
    SCOPED_TRACE("level " + std::to_string(n) + " (" + lt.name + ")");
    RaceRun r(n, with_ints({{"levels_unlocked", n}, {"total_coins", 0}}));
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.starter().level_no, n);
    const float clock = r.level_script()->clock_seconds;
    r.run->enable_autopilot(false, std::nullopt);
    const bool done = r.until([&] { return r.run->autopilot()->finished(); }, clock * 1.5 + 20.0);
    const nlohmann::json race = r.race_report();
    EXPECT_TRUE(done) << "no end after " << r.game_time() << " s: " << race.dump();
    if (!done) continue;
    expect_race_fields(race);
    EXPECT_EQ(race["level"], n);
    EXPECT_EQ(race["outcome"], "won") << race.dump();
    EXPECT_EQ(race["panel"], "success");
    EXPECT_GT(race["race_seconds"].get<double>(), 10.0);
    EXPECT_LE(race["race_seconds"].get<double>(), clock) << "slower than the level's clock";
    EXPECT_GE(race["checkpoints_passed"].get<int>(), static_cast<int>(lt.checkpoints.size()));
    EXPECT_EQ(race["revives"], 0);
    const auto [lo, hi] = first_win_coins(n);
    EXPECT_GE(race["coins_awarded"].get<int>(), lo);
    EXPECT_LE(race["coins_awarded"].get<int>(), hi);
    EXPECT_EQ(race["levels_unlocked_after"], n + 1);
    EXPECT_EQ(keys::get(r.store(), keys::total_coins), race["coins_awarded"].get<int>());
    std::printf("level %d %-16s %s in %6.1f s of %3.0f (%d checkpoints, %d opponents destroyed, %d air times)\n", n,
                lt.name.c_str(), race["outcome"].get<std::string>().c_str(), race["race_seconds"].get<double>(), clock, race["checkpoints_passed"].get<int>(),
                race["opponents_destroyed"].get<int>(), race["air_time_displays"].get<int>());
  }
}

TEST(RaceAutopilot, CrashIsPaidOffAtTheLastCheckpointAndTheRaceStillWon) {
  RaceRun r(1, with_ints({{"levels_unlocked", 1}, {"total_coins", 1000}}));
  const float clock = r.level_script()->clock_seconds;
  r.run->enable_autopilot(true, std::nullopt);
  InGameGUI& gui = r.gui();

  // Until the offer opens: where the revive will put the car.
  ASSERT_TRUE(r.until([&] { return r.shown(gui.get_A_Life); }, clock));
  GameObject* last = r.starter().recentCheckPoint.get();
  ASSERT_NE(last, nullptr);
  const glm::vec3 revive_at = last->position();
  EXPECT_TRUE(last->compare_tag("checkPoint")) << "the bot passed a checkpoint before the pit";
  EXPECT_TRUE(r.shown(gui.buy_LifeContent));

  // The bot pays; a new car stands at the checkpoint with its engine running.
  ASSERT_TRUE(r.until([&] { return r.player() != nullptr; }, 4.0)) << "the bot did not pay within the countdown";
  GameObject* car = r.player();
  EXPECT_LT(glm::distance(glm::vec2(car->position().x, car->position().z), glm::vec2(revive_at.x, revive_at.z)), 2.0f);
  EXPECT_LT(std::abs(car->position().y - revive_at.y), 4.0f);
  EXPECT_TRUE(car->get<CarController>()->engine_running());
  EXPECT_TRUE(game_starter::is_Race_Begin);
  EXPECT_TRUE(r.shown(r.starter().racing_Flag));
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 500);

  ASSERT_TRUE(r.until([&] { return r.run->autopilot()->finished(); }, clock * 1.5 + 20.0));
  const nlohmann::json race = r.race_report();
  expect_race_fields(race);
  EXPECT_EQ(race["outcome"], "won") << race.dump();
  EXPECT_EQ(race["revives"], 1);
  const nlohmann::json bot = r.run->autopilot()->report();
  EXPECT_EQ(bot["revives_paid"], 1);
  EXPECT_EQ(bot["crashed"], true);
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 500 + race["coins_awarded"].get<int>());
}

}  // namespace
}  // namespace rf
