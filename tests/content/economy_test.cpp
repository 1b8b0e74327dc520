// The shipped price table: complete for the menus, and balanced so that a
// player who wins each level once affords the second car around level 5, the
// third around level 12 and the fourth around level 20, with coins left for
// items now and then. Coins follow the level-end rules: a first win of levels
// 1 to 9 pays a random 450 to 499, from level 10 on the integer part of
// level / 1.5 times 150.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "persistence/economy.h"
#include "persistence/prefs_keys.h"
#include "support/harness.h"

namespace rf {
namespace {

const std::filesystem::path kFile = std::filesystem::path(RF_SOURCE_DIR) / "assets" / "config" / "economy.json";

/// Coins for the first win of `level` as the level end pays them; `early`
/// stands for the luck of the draw where the reward is a range.
double first_win_coins(int level, double early) {
  const LevelReward r = level_reward(level, true);
  return r.lo == r.hi ? r.lo : std::clamp(early, double(r.lo), double(r.hi));
}

int cheapest(const std::vector<StorePack>& packs) {
  int best = packs.front().price;
  for (const StorePack& p : packs) best = std::min(best, p.price);
  return best;
}

/// The level after whose first win each car is bought (0: not within 30 levels).
/// The player buys the next car the moment the coins reach its price; with
/// `items_every` > 0 it also buys the cheapest medic and air strike packs after
/// every `items_every`-th level when the coins allow.
std::array<int, 5> cars_bought(const Economy& e, double early, int items_every) {
  std::array<int, 5> at{};
  double coins = keys::total_coins.first_run;
  const int items = cheapest(e.medic_packs) + cheapest(e.air_strike_packs);
  int next = 2;
  for (int level = 1; level <= 30; ++level) {
    coins += first_win_coins(level, early);
    if (next <= e.car_count() && coins >= e.car_price(next)) {
      coins -= e.car_price(next);
      at[static_cast<std::size_t>(next++)] = level;
    }
    if (items_every > 0 && level % items_every == 0 && coins >= items) coins -= items;
  }
  return at;
}

Economy shipped() { return load_economy(kFile); }

TEST(ShippedEconomy, EveryEntryIsReadFromTheFile) {
  test::LogCapture log;
  const Economy e = shipped();
  for (const auto& line : log.lines) ADD_FAILURE() << line.text;  // any fallback is reported as a line
  ASSERT_EQ(e.car_count(), 4);
  EXPECT_EQ(e.car_price(1), 0) << "car 1 is every player's";
  for (int car = 2; car <= 4; ++car) EXPECT_GT(e.car_price(car), e.car_price(car - 1)) << "car " << car;
}

TEST(ShippedEconomy, UpgradesRiseWithTheLevelAndCostMoreOnBetterCars) {
  const Economy e = shipped();
  const std::size_t levels = e.upgrade_prices(1, "clipsize").size();
  ASSERT_GE(levels, 4u);
  for (int car = 1; car <= 4; ++car)
    for (std::string_view stat : kUpgradeStats) {
      SCOPED_TRACE("car " + std::to_string(car) + " " + std::string(stat));
      const std::vector<int>& p = e.upgrade_prices(car, stat);
      ASSERT_EQ(p.size(), levels) << "every row of the panel has the same highest level";
      EXPECT_EQ(p[0] + p[1], 0) << "levels 0 and 1 are never paid";
      for (std::size_t i = 3; i < p.size(); ++i) EXPECT_GT(p[i], p[i - 1]) << "level " << i;
      if (car > 1) {
        const std::vector<int>& cheaper = e.upgrade_prices(car - 1, stat);
        for (std::size_t i = 2; i < p.size(); ++i) EXPECT_GT(p[i], cheaper[i]) << "level " << i;
      }
    }
}

TEST(ShippedEconomy, BiggerStorePacksCostLessPerItem) {
  const Economy e = shipped();
  for (const auto* packs : {&e.medic_packs, &e.air_strike_packs, &e.grenade_packs}) {
    ASSERT_FALSE(packs->empty());
    for (std::size_t i = 1; i < packs->size(); ++i) {
      const StorePack &a = (*packs)[i - 1], &b = (*packs)[i];
      EXPECT_GT(b.items, a.items);
      EXPECT_GT(b.price, a.price);
      EXPECT_LT(double(b.price) / b.items, double(a.price) / a.items) << "pack " << i;
    }
  }
}

TEST(ShippedEconomy, CarsAreAffordableAroundLevelsFiveTwelveAndTwenty) {
  const Economy e = shipped();
  struct Case {
    const char* player;
    double early;     // first-win coins of levels 1 to 9
    int items_every;  // buys the cheapest medic and air strike packs after every n-th level
    int slack;        // levels a milestone may slip
  };
  const Case cases[] = {
      {"average luck, saving", 474.5, 0, 0},
      {"worst luck, saving", 450.0, 0, 1},
      {"average luck, buying items every third level", 474.5, 3, 1},
      {"worst luck, buying items every fourth level", 450.0, 4, 1},
  };
  const int milestone[5] = {0, 0, 5, 12, 20};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    const auto at = cars_bought(e, c.early, c.items_every);
    for (int car = 2; car <= 4; ++car) {
      EXPECT_GE(at[static_cast<std::size_t>(car)], milestone[car]) << "car " << car << " comes too early";
      EXPECT_LE(at[static_cast<std::size_t>(car)], milestone[car] + c.slack) << "car " << car << " comes too late";
      EXPECT_NE(at[static_cast<std::size_t>(car)], 0) << "car " << car << " is never affordable";
    }
  }
}

TEST(ShippedEconomy, OneEarlyFirstWinPaysForTheCheapestPackOfEveryItem) {
  // "Now and then": a single first win of an early level pays for one of each.
  const Economy e = shipped();
  EXPECT_LE(cheapest(e.medic_packs) + cheapest(e.air_strike_packs) + cheapest(e.grenade_packs), 450);
}

}  // namespace
}  // namespace rf
