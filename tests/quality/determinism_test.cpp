// The same seed and the same inputs give the same race: the game binary
// races a level twice, each time in a fresh process (its own address
// layout), and the poses of every car and the HUD's texts at the end agree
// to the last bit. A car the guns blew up counts with its last pose and the
// frame it went at: both runs must lose the same cars at the same moment.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "quality_support.h"

namespace rf::quality {
namespace {

nlohmann::json race(const ScratchDir& dir, const std::string& name, int level, int cars, int seconds, int seed) {
  const auto report = dir / (name + ".json");
  std::string out;
  const int rc = run({game_binary(), "--bench", "race", "--level", std::to_string(level), "--cars", std::to_string(cars),
                      "--seconds", std::to_string(seconds), "--seed", std::to_string(seed), "--report", report.string()},
                     out);
  EXPECT_EQ(rc, 0) << out;
  std::ifstream f(report);
  if (!f) return {};
  return nlohmann::json::parse(f, nullptr, false);
}

struct Case {
  int level, cars, seconds, seed;
};

class Determinism : public ::testing::TestWithParam<Case> {};

TEST_P(Determinism, TwoRunsEndWithTheSameCarsAndHud) {
  const Case c = GetParam();
  ScratchDir dir;
  const nlohmann::json a = race(dir, "a", c.level, c.cars, c.seconds, c.seed);
  const nlohmann::json b = race(dir, "b", c.level, c.cars, c.seconds, c.seed);
  ASSERT_TRUE(a.contains("end") && b.contains("end"));
  const auto& ea = a["end"];
  const auto& eb = b["end"];
  // The race is still on, every car is either on the road or was destroyed
  // during it, and the cars moved.
  ASSERT_GE(ea["cars"].size(), static_cast<std::size_t>(c.cars + 1));
  EXPECT_GE(a["cars_driving"].get<int>(), 1);
  ASSERT_EQ(ea["cars"].size(), eb["cars"].size());
  for (std::size_t i = 0; i < ea["cars"].size(); ++i) {
    SCOPED_TRACE(ea["cars"][i]["name"].get<std::string>());
    EXPECT_EQ(ea["cars"][i]["name"], eb["cars"][i]["name"]);
    EXPECT_EQ(ea["cars"][i]["position"], eb["cars"][i]["position"]);
    EXPECT_EQ(ea["cars"][i]["rotation"], eb["cars"][i]["rotation"]);
    EXPECT_EQ(ea["cars"][i]["speed_kmh"], eb["cars"][i]["speed_kmh"]);
    EXPECT_EQ(ea["cars"][i]["destroyed"], eb["cars"][i]["destroyed"]);
    EXPECT_EQ(ea["cars"][i]["destroyed_frame"], eb["cars"][i]["destroyed_frame"]);
  }
  EXPECT_EQ(ea["hud"], eb["hud"]);
  EXPECT_FALSE(ea["hud"].get<std::string>().empty());
  EXPECT_EQ(ea["hash"], eb["hash"]);
  EXPECT_EQ(a["frames"], b["frames"]);
}

INSTANTIATE_TEST_SUITE_P(Races, Determinism,
                         ::testing::Values(Case{1, 3, 30, 7}, Case{3, 2, 40, 11}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return "Level" + std::to_string(i.param.level) + "With" + std::to_string(i.param.cars) +
                                  "ComputerCars";
                         });

}  // namespace
}  // namespace rf::quality
