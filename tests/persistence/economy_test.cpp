// The price table: a full table is read as written; missing and broken
// entries keep the built-in values and are reported.
#include <gtest/gtest.h>

#include "persistence/economy.h"
#include "persistence/car_table.h"
#include "support/harness.h"

namespace rf::test {
namespace {

TEST(Economy, AFullTableIsReadAsWritten) {
  // An upgrade list is indexed by level: in [0, 0, 10, 20] level 2 costs 10 and level 3 costs 20.
  // Entry 0 stands for no level and level 1 is where a car starts.
  const auto j = nlohmann::json::parse(R"({
    "cars": [ {"number": 2, "name": "BLUE", "price": 1234,
               "upgrades": {"clipsize": [0, 0, 10, 20], "damage": [0, 0, 30], "nos": [0, 0, 40, 50, 60]}} ],
    "store_packs": {"medic": [{"items": 2, "price": 99}], "air_strike": [{"items": 1, "price": 5}],
                    "grenade": [{"items": 4, "price": 7}, {"items": 8, "price": 12}]}})");
  LogCapture log;
  const Economy e = parse_economy(j, "test");
  // A report of a value that fell back would contain this word.
  EXPECT_FALSE(log.contains("built-in"));
  EXPECT_EQ(e.car_price(2), 1234);
  EXPECT_EQ(e.car_name(2), "BLUE");
  EXPECT_EQ(e.upgrade_prices(2, "clipsize"), (std::vector<int>{0, 0, 10, 20}));
  EXPECT_EQ(e.upgrade_prices(2, "nos").size(), 5u);
  ASSERT_EQ(e.grenade_packs.size(), 2u);
  EXPECT_EQ(e.grenade_packs[1].items, 8);
  EXPECT_EQ(e.medic_packs[0].price, 99);
  EXPECT_EQ(e.car_price(1), default_economy().car_price(1));  // cars it does not name keep theirs
}

// All inputs are valid JSON with the wrong shape, so it is parse_economy that must cope and not
// the JSON parser. Each case pairs an input with a piece of the report it must cause.
TEST(Economy, MissingAndBrokenEntriesKeepTheBuiltInValuesAndAreReported) {
  const Economy d = default_economy();
  struct Case {
    const char* json;
    const char* reported;
  } cases[] = {
      {R"({})", "no list \"cars\""},
      {R"({"cars": [{"number": 3, "price": -5, "upgrades": {}}], "store_packs": {}})", "car 3"},
      {R"({"cars": [{"number": 3, "price": 100, "upgrades": {"clipsize": [0, "x", 3]}}]})", "clipsize"},
      {R"({"cars": [{"price": 100}], "store_packs": {"medic": [{"items": 0, "price": 5}]}})", "skipped"},
      {R"([1, 2])", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new capture for each case, so that a report from an earlier one cannot satisfy this check.
    LogCapture log;
    const Economy e = parse_economy(nlohmann::json::parse(c.json), "test");
    EXPECT_TRUE(log.contains(c.reported));
    EXPECT_EQ(e.car_count(), d.car_count());
    // One bad entry costs the whole list: [0, "x", 3] is not patched but replaced by the built-in
    // prices.
    EXPECT_EQ(e.upgrade_prices(3, "clipsize"), d.upgrade_prices(3, "clipsize"));
    // The pack with 0 items is skipped, which leaves the medic list empty, so the built-in packs
    // stay.
    EXPECT_EQ(e.medic_packs.size(), d.medic_packs.size());
    EXPECT_EQ(e.medic_packs[0].price, d.medic_packs[0].price);
  }
  LogCapture log;
  // A file that cannot be read is reported and gives the complete built-in table, not an empty
  // one.
  const Economy missing = load_economy("/nonexistent/economy.json");
  EXPECT_TRUE(log.contains("cannot read"));
  EXPECT_EQ(missing.car_price(4), d.car_price(4));
}

TEST(Economy, EveryUpgradeListStartsAtLevelOneAndRises) {
  for (const Economy& e : {default_economy(), load_economy(economy_file())})
    for (int car = 1; car <= e.car_count(); ++car)
      for (std::string_view stat : kUpgradeStats) {
        const std::vector<int>& p = e.upgrade_prices(car, stat);
        // Three entries are levels 0 to 2, so each car has at least one upgrade to buy. It must
        // hold before the loop below means anything.
        ASSERT_GE(p.size(), 3u) << car << " " << stat;
        // Starts at 3 because the first price to compare is level 3 against level 2; the entries
        // for levels 0 and 1 are not prices to climb from.
        for (std::size_t i = 3; i < p.size(); ++i) EXPECT_GT(p[i], p[i - 1]) << car << " " << stat << " level " << i;
      }
}

TEST(Economy, TheShopsNameAndPriceEveryCarAsTheCarTableDoes) {
  // The shipped file tunes the upgrades only; a car's name and price are the table's.
  for (const Economy& e : {default_economy(), load_economy(economy_file())}) {
    // Has to hold before the loop, which asks the economy for each number in the car table.
    ASSERT_EQ(e.car_count(), kCarCount);
    for (const CarFacts& c : car_table()) {
      EXPECT_EQ(e.car_name(c.number), c.name);
      EXPECT_EQ(e.car_price(c.number), c.price) << c.name;
    }
  }
}

}  // namespace
}  // namespace rf::test
