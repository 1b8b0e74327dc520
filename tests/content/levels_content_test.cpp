// The shipped levels as a set: one template for every button of the first
// mission group, spread over the four environments, the arrow signs the two
// levels that hide one of them need, and a difficulty that rises from the
// first ten levels to the last ten.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>

#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "race/level/level_builder.h"
#include "race/level/level_loader.h"
#include "race/level/scenery.h"
#include "runner/game_run.h"
#include "runner/level_check.h"
#include "support/harness.h"

namespace rf::level {
namespace {

const std::map<int, LevelTemplate>& shipped() {
  static const std::map<int, LevelTemplate> levels = [] {
    test::LogCapture quiet;
    return load_all(std::filesystem::path(RF_SOURCE_DIR) / "assets" / "levels");
  }();
  return levels;
}

TEST(ShippedLevelSet, EveryLevelOfTheFirstGroupHasItsOwnTemplate) {
  test::LogCapture log;
  const auto levels = load_all(std::filesystem::path(RF_SOURCE_DIR) / "assets" / "levels");
  EXPECT_EQ(log.errors(), 0);
  for (const auto& line : log.lines) ADD_FAILURE() << line.text;
  for (int n = 1; n <= 30; ++n) EXPECT_TRUE(levels.count(n)) << "level " << n << " would be a random pick";
}

TEST(ShippedLevelSet, EachEnvironmentHostsAtLeastFiveLevels) {
  std::array<int, 5> per_env{};
  for (const auto& [n, lt] : shipped()) per_env[static_cast<std::size_t>(lt.env)] += 1;
  for (int env = 1; env <= 4; ++env) EXPECT_GE(per_env[static_cast<std::size_t>(env)], 5) << "environment " << env;
}

TEST(ShippedLevelSet, LevelsSixAndTenKeepASignWhenOneIsHidden) {
  for (int n : {6, 10}) {
    ASSERT_TRUE(shipped().count(n));
    EXPECT_GE(shipped().at(n).arrows.size(), 2u) << "level " << n;
  }
}

TEST(ShippedLevelSet, DifficultyRisesFromTenToTen) {
  struct Group {
    double metres = 0, ramps = 0, gaps = 0, extra_cars = 0, time2 = 0, barriers = 0;
    int count = 0;
  };
  std::array<Group, 3> g{};
  for (const auto& [n, lt] : shipped()) {
    if (n < 1 || n > 30) continue;
    Group& x = g[static_cast<std::size_t>((n - 1) / 10)];
    x.metres += race_distance(lt);
    x.ramps += static_cast<double>(lt.ramps.size());
    x.gaps += static_cast<double>(lt.gaps.size());
    x.extra_cars += static_cast<double>(lt.extra_opponents.size());
    for (const TimeZone& z : lt.time_zones) x.time2 += z.kind == TimeKind::time2;
    x.barriers += lt.track.barriers;
    x.count += 1;
  }
  for (std::size_t i = 1; i < g.size(); ++i) {
    SCOPED_TRACE("levels " + std::to_string(i * 10 + 1) + " to " + std::to_string(i * 10 + 10));
    ASSERT_GT(g[i].count, 0);
    ASSERT_GT(g[i - 1].count, 0);
    auto mean = [](const Group& x, double Group::*f) { return x.*f / x.count; };
    EXPECT_GT(mean(g[i], &Group::metres), mean(g[i - 1], &Group::metres));
    EXPECT_GT(mean(g[i], &Group::ramps), mean(g[i - 1], &Group::ramps));
    EXPECT_GT(mean(g[i], &Group::gaps), mean(g[i - 1], &Group::gaps));
    EXPECT_GT(mean(g[i], &Group::extra_cars), mean(g[i - 1], &Group::extra_cars));
    EXPECT_GT(mean(g[i], &Group::time2), mean(g[i - 1], &Group::time2));
    EXPECT_LT(mean(g[i], &Group::barriers), mean(g[i - 1], &Group::barriers)) << "walls are for the early levels";
  }
  // The hardest levels carry the most: two or three cars woken on the way.
  for (int n = 21; n <= 30; ++n)
    if (shipped().count(n) && shipped().at(n).laps == 0) {
      EXPECT_GE(shipped().at(n).extra_opponents.size(), 2u) << "level " << n;
      EXPECT_GE(shipped().at(n).handovers.size(), 2u) << "level " << n;
    }
}

}  // namespace
}  // namespace rf::level

namespace rf::level {
namespace {

// Every fail area shows before a car reaches it: the floor the bank drops
// to is water, lava or a dark pit (by environment), and a line of marker
// boards stands where the drivable ground ends, on every shipped level.
TEST(ShippedLevelSet, EveryLevelMarksWhereItsGroundDropsToTheFailFloor) {
  const auto& levels = shipped();
  ASSERT_EQ(levels.size(), 30u);
  for (const auto& [n, lt] : levels) {
    SCOPED_TRACE("level " + std::to_string(n));
    GameRun run;
    run.render().set_drawing(true);  // the marker meshes are made only for a run that draws
    GameObject* root = build_level(run.engine(), lt);
    ASSERT_TRUE(root);
    GameObject* markers = root->find_child("EdgeMarkers");
    ASSERT_TRUE(markers) << "no marker line";
    EXPECT_TRUE(markers->get<MeshRenderer>()) << "the marker line has nothing to draw";
    EXPECT_FALSE(markers->get<Collider>()) << "markers are drawn only; they change no driving";
  }
  // The floors read as a fail surface: blue water, orange lava, a dark pit, icy water.
  const auto hue = [](int env) { return env_look(env).floor_a; };
  EXPECT_GT(hue(1).b, hue(1).g);
  EXPECT_GT(hue(2).r, 0.8f);
  EXPECT_LT(hue(3).r + hue(3).g + hue(3).b, 0.6f);
  EXPECT_GT(hue(4).b, hue(4).r);
}

}  // namespace
}  // namespace rf::level
