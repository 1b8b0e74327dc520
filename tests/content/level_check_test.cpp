// The level check on a folder of its own: a straight road the player bot
// wins, a gap with no ramp it cannot cross, a rejected file and a file with
// no level number. The races are real: the bot drives them in the race scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/app/services.h"
#include "race/level/level_template.h"
#include "runner/level_check.h"
#include "support/harness.h"

namespace rf::level {
namespace {

namespace fs = std::filesystem;

// Runs the level check for real against a temporary assets root in which only the levels folder is
// written by the test and everything else links to the source tree. SetUp builds that root and
// makes it the global one before a check can start a race, and TearDown puts the old root back and
// then deletes the folder. One test reads the result rows, another the printed report and exit
// code; the last needs no folder and describes a template built in memory.
class LevelCheckFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart, but tests within one process
    // share this path, so each must remove it before the next makes its links.
    root_ = fs::temp_directory_path() / ("rf_level_check_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "levels");
    // The race scene reads its sounds, texts and settings beside the levels.
    const fs::path assets = fs::path(RF_SOURCE_DIR) / "assets";
    // The levels entry is skipped because root_ already has a real folder of that name, and the
    // level files written below must not land in the source tree.
    for (const auto& entry : fs::directory_iterator(assets))
      if (entry.path().filename() != "levels") fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
    old_root_ = assets_root();
    set_assets_root(root_.string());
    write("level_01.json", R"({"name": "Straight", "env": 1, "opponent": 1, "clock_seconds": 60,
      "track": {"width": 12, "barriers": true, "points": [[0, 0], [0, -800]]},
      "start": {"at": 30, "offset": -3}, "opponent_start": {"at": 60, "offset": 3},
      "finish": {"at": 600}, "checkpoints": [200, 400]})");
    // The gap spans 300 to 340 m, so a car that stops there ends inside the 280 to 350 m window
    // the race test accepts.
    write("level_02.json", R"({"name": "Broken Bridge", "env": 2, "opponent": 2, "clock_seconds": 60,
      "track": {"width": 12, "points": [[0, 0], [0, -800]]},
      "start": {"at": 30, "offset": -3}, "opponent_start": {"at": 60, "offset": 3},
      "finish": {"at": 600}, "gaps": [{"at": 300, "length": 40, "kind": "water"}]})");
    write("level_04.json", R"({"env": 1, "opponent": 1, "track": {"points": [[0, 0], [0, -800]]},
      "start": {"at": 30}, "opponent_start": {"at": 60}, "finish": {"at": 600}, "checkpoints": [5000]})");
    write("notes.json", "{}");
  }
  void TearDown() override {
    set_assets_root(old_root_);
    std::error_code ec;
    // remove_all deletes the links themselves without following them, so the real assets stay;
    // with the error code a failed removal does not throw.
    fs::remove_all(root_, ec);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a check
  // reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(root_ / "levels" / name) << text; }
  LevelCheckOptions options(bool race = true, int only = 0) const {
    LevelCheckOptions o;
    o.dir = root_ / "levels";
    o.race = race;
    o.only_level = only;
    return o;
  }
  // The pointer leads into r.rows, so the result must outlive it; null means that no row carries
  // this file name.
  const LevelCheckRow* row(const LevelCheckResult& r, const std::string& file) const {
    for (const LevelCheckRow& x : r.rows)
      if (x.file == file) return &x;
    return nullptr;
  }

  fs::path root_;
  std::string old_root_;
};

TEST_F(LevelCheckFolder, RacesEachGoodFileAndNamesEveryBadOne) {
  const LevelCheckResult r = check_levels(options());
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_FALSE(r.ok());

  const LevelCheckRow* straight = row(r, "level_01.json");
  ASSERT_NE(straight, nullptr);
  EXPECT_TRUE(straight->passed()) << format_row(*straight);
  EXPECT_EQ(straight->outcome, "won");
  EXPECT_GT(straight->race_seconds, 5.0);
  EXPECT_LE(straight->race_seconds, straight->clock_seconds);
  EXPECT_EQ(straight->checkpoints_passed, 2);
  // Distance runs from the player's start to the finish: 600 - 30 = 570 m.
  EXPECT_FLOAT_EQ(straight->race_metres, 570.0f);

  const LevelCheckRow* bridge = row(r, "level_02.json");
  ASSERT_NE(bridge, nullptr);
  EXPECT_FALSE(bridge->passed());
  EXPECT_EQ(bridge->outcome, "lost");
  // Lost where the road stops, not somewhere else on the way.
  EXPECT_GT(bridge->furthest_metres, 280.0f);
  EXPECT_LT(bridge->furthest_metres, 350.0f);
  EXPECT_NE(format_row(*bridge).find("LOST"), std::string::npos);

  const LevelCheckRow* bad = row(r, "level_04.json");
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->raced);
  EXPECT_EQ(bad->load_error, "level_04.json: checkpoints[0]: 5000 m is beyond the track length (800 m)");

  const LevelCheckRow* unnamed = row(r, "notes.json");
  ASSERT_NE(unnamed, nullptr);
  EXPECT_NE(unnamed->load_error.find("notes.json"), std::string::npos);

  // Level 3 has no file, and level 4 counts as missing too because its file was rejected.
  EXPECT_EQ(r.missing, (std::vector<int>{3, 4}));
}

TEST_F(LevelCheckFolder, PrintsALinePerFileAndExitsByTheWorstResult) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(run_level_check(options(false), out), 1) << "a rejected file fails the check";
  EXPECT_EQ(run_level_check(options(true, 1), out), 0) << "the straight road alone passes";
  // Both reports went into the same stream, so it is rewound once and the checks below search the
  // two together.
  std::rewind(out);
  std::string text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  std::fclose(out);
  // Built but not raced, then raced and won.
  EXPECT_NE(text.find("level 01  Straight"), std::string::npos) << text;
  EXPECT_NE(text.find("barriers  built"), std::string::npos) << text;
  EXPECT_NE(text.find("LOAD ERROR  level_04.json: checkpoints[0]:"), std::string::npos) << text;
  EXPECT_NE(text.find("won "), std::string::npos) << text;
  EXPECT_NE(text.find("level check FAILED"), std::string::npos) << text;
  EXPECT_NE(text.find("level check passed"), std::string::npos) << text;
}

TEST(LevelCheckRows, FeaturesReadAsTheLevelIsBuilt) {
  LevelTemplate lt;
  lt.track.barriers = true;
  lt.laps = 3;
  lt.ramps.resize(2);
  lt.gaps = {{100.0f, 10.0f, GapKind::lava}, {400.0f, 12.0f, GapKind::drop}};
  lt.time_zones = {{200.0f, TimeKind::time2}, {300.0f, TimeKind::time1}};
  lt.extra_opponents.resize(1);
  lt.arrows.resize(2);
  lt.helicopter = true;
  // Of the two time zones only the time2 one is listed, and a single extra opponent reads "car",
  // not "cars".
  EXPECT_EQ(describe_features(lt), "3 laps, barriers, 2 ramps, 2 gaps (lava, drop), 1 time2, 1 extra car, 2 arrows, helicopter");
  EXPECT_EQ(describe_features(LevelTemplate{}), "plain road");
}

// The shipped levels as the bot races them: the opponents are spread along
// each route (handover zones, cars waiting ahead) so that a living one is
// within 150 m ahead of the player for most of every race, without the gun
// being made weaker. A level whose waiting cars die in a helicopter fight or
// whose last stretch has nobody left fails here.
TEST(ShippedLevels, ALivingOpponentIsAheadForMostOfEveryRace) {
  LevelCheckOptions o;
  o.dir = fs::path(RF_SOURCE_DIR) / "assets" / "levels";
  const LevelCheckResult r = check_levels(o);
  ASSERT_EQ(r.rows.size(), 30u);
  for (const LevelCheckRow& row : r.rows) {
    SCOPED_TRACE(format_row(row));
    EXPECT_TRUE(row.won_in_time());
    EXPECT_GE(row.opponent_ahead_share, 0.6);
  }
}

}  // namespace
}  // namespace rf::level
