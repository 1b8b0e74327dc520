// Level files: the shipped levels load and are real races; bad files are
// rejected naming the field and the reason; a folder of mixed files gives the
// good ones by level number and logs the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "race/level/level_loader.h"
#include "race/level/track_geometry.h"
#include "support/harness.h"

namespace rf::level {
namespace {

using nlohmann::json;

std::filesystem::path shipped_dir() { return std::filesystem::path(RF_SOURCE_DIR) / "assets" / "levels"; }

// A small valid level on a straight 1000 m track.
json base_level() {
  // The values are chosen to sit just inside the loader's rules, so that a test can break one rule
  // with one change. The ramp runs from 286 to 300 m and ends exactly where the gap starts, which
  // does not count as overlap. The checkpoints, starts and finish all keep clear of the gap from
  // 300 to 312 m.
  return json::parse(R"({
    "name": "Test strip", "env": 1, "opponent": 2,
    "track": {"width": 12, "points": [[0, 0, 0], [0, -500, 0], [0, -1000, 0]]},
    "start": {"at": 20, "offset": -3},
    "opponent_start": {"at": 30, "offset": 3},
    "finish": {"at": 900},
    "checkpoints": [200, 400, 600],
    "ramps": [{"at": 286, "length": 14, "height": 2}],
    "gaps": [{"at": 300, "length": 12, "kind": "water"}],
    "xp": [{"at": 150}],
    "extra_opponents": [{"at": 500, "offset": 4, "template": 3}],
    "handovers": [{"at": 450, "car": 0}]
  })");
}

// Goes through text so that the JSON reading is tested along with the field checks. The file name
// matters too: the level takes its number, 5, from it.
LoadResult parse(const json& j) { return parse_level(j.dump(), "level_05.json"); }

TEST(LevelLoader, ReadsAValidFileWithItsDefaults) {
  const LoadResult r = parse(base_level());
  // Asserted, not expected, because the next line reads the optional level, which is empty after a
  // failure.
  ASSERT_TRUE(r.ok()) << r.message();
  const LevelTemplate& lt = *r.level;
  EXPECT_EQ(lt.number, 5);
  EXPECT_EQ(lt.file, "level_05.json");
  EXPECT_EQ(lt.opponent, 2);
  // The clock, the sample step and the barriers are absent from the test file, so these three
  // checks pin down the loader's defaults.
  EXPECT_FLOAT_EQ(lt.clock_seconds, 90.0f);
  EXPECT_FLOAT_EQ(lt.track.sample_step, 2.0f);
  EXPECT_FALSE(lt.track.barriers);
  ASSERT_EQ(lt.track.points.size(), 3u);
  EXPECT_FLOAT_EQ(lt.track.points[1].z, -500.0f);  // files write [x, z, elevation]
  EXPECT_EQ(lt.handovers[0].waypoint, -1);          // "auto" when not given
  EXPECT_EQ(lt.gaps[0].kind, GapKind::water);
  EXPECT_FLOAT_EQ(lt.start.offset, -3.0f);
  EXPECT_FLOAT_EQ(lt.xp[0].offset, 0.0f);
  EXPECT_EQ(lt.extra_opponents[0].template_no, 3);
}

// One way to spoil the valid level. The change edits a fresh copy of it, field must match the
// reported field in full, and reason needs only to appear somewhere in the reported text.
struct BadCase {
  const char* what;
  std::function<void(json&)> change;
  const char* field;
  const char* reason;  // a part of the reason
};

// Each case breaks the base level in one way, so the first error the loader reports must be the
// one named. A change that broke a second rule could make the result depend on the order of the
// loader's checks.
TEST(LevelLoader, RejectsBadFilesNamingTheFieldAndReason) {
  const std::vector<BadCase> cases = {
      {"unknown top-level field", [](json& j) { j["colour"] = "red"; }, "colour", "unknown field"},
      {"unknown nested field", [](json& j) { j["ramps"][0]["angle"] = 5; }, "ramps[0].angle", "unknown field"},
      {"unknown track field", [](json& j) { j["track"]["lanes"] = 2; }, "track.lanes", "unknown field"},
      {"missing start", [](json& j) { j.erase("start"); }, "start", "missing"},
      {"missing finish", [](json& j) { j.erase("finish"); }, "finish", "missing"},
      {"missing opponent start", [](json& j) { j.erase("opponent_start"); }, "opponent_start", "missing"},
      {"start without a distance", [](json& j) { j["start"].erase("at"); }, "start.at", "missing"},
      {"checkpoint past the end", [](json& j) { j["checkpoints"][2] = 1200; }, "checkpoints[2]",
       "beyond the track length (1000 m)"},
      {"negative distance", [](json& j) { j["xp"][0]["at"] = -5; }, "xp[0].at", "before the track start"},
      {"gap running off the end", [](json& j) { j["gaps"][0]["at"] = 995; }, "gaps[0]", "beyond the track length"},
      {"handover car beyond the extra opponents", [](json& j) { j["handovers"][0]["car"] = 1; }, "handovers[0].car",
       "index 1 is out of range (1 extra opponents)"},
      {"handover waypoint beyond the route", [](json& j) { j["handovers"][0]["waypoint"] = 999; },
       "handovers[0].waypoint", "out of range"},
      {"handover waypoint word", [](json& j) { j["handovers"][0]["waypoint"] = "next"; }, "handovers[0].waypoint",
       "\"auto\""},
      {"opponent template too high", [](json& j) { j["opponent"] = 5; }, "opponent", "5 is outside 1..4"},
      {"environment zero", [](json& j) { j["env"] = 0; }, "env", "0 is outside 1..4"},
      {"environment as text", [](json& j) { j["env"] = "hills"; }, "env", "expected a whole number"},
      {"extra opponent template", [](json& j) { j["extra_opponents"][0]["template"] = 7; },
       "extra_opponents[0].template", "outside 1..4"},
      {"route of one point", [](json& j) { j["route"] = json::array({json::array({0, 0})}); }, "route",
       "at least two points"},
      {"route point not a pair", [](json& j) { j["route"] = json::array({json::array({0, 0}), 4}); }, "route[1]",
       "expected [x, z]"},
      {"track of one point", [](json& j) { j["track"]["points"] = json::array({json::array({0, 0, 0})}); },
       "track.points", "at least two points"},
      {"repeated track point", [](json& j) { j["track"]["points"][1] = json::array({0, 0, 0}); },
       "track.points[1]", "same place"},
      {"track point thousands of kilometres out", [](json& j) { j["track"]["points"][1] = json::array({0, -6802020, 4}); },
       "track.points[1]", "more than 20000 m from the origin"},
      {"track zigzagging too far",
       [](json& j) {
         json pts = json::array();
         // Each point stays within 20000 m of the origin, so only the total length is wrong. One
         // leg is about 38000 m, which is allowed. The second brings the sum to about 76000 m,
         // past 60000, so the error falls on points[2].
         for (int i = 0; i < 8; ++i) pts.push_back(json::array({i % 2 ? 19000 : -19000, -200 * i, 0}));
         j["track"]["points"] = pts;
       },
       "track.points[2]", "longer than 60000 m"},
      {"bank list of the wrong size", [](json& j) { j["track"]["bank"] = json::array({0, 5}); }, "track.bank",
       "2 values for 3 points"},
      {"unknown gap kind", [](json& j) { j["gaps"][0]["kind"] = "mud"; }, "gaps[0].kind", "not water, lava or drop"},
      {"overlapping gaps",
       [](json& j) { j["gaps"].push_back(json{{"at", 305}, {"length", 10}, {"kind", "drop"}}); }, "gaps[1]",
       "overlaps gaps[0]"},
      {"checkpoint in a gap", [](json& j) { j["checkpoints"][0] = 305; }, "checkpoints[0]", "inside gaps[0]"},
      {"start in a gap", [](json& j) { j["start"]["at"] = 310; j["finish"]["at"] = 900; }, "start.at",
       "inside gaps[0]"},
      {"ramp over a gap", [](json& j) { j["ramps"][0]["at"] = 295; }, "ramps[0]", "overlaps gaps[0]"},
      {"ramp too steep", [](json& j) { j["ramps"][0]["height"] = 9; }, "ramps[0].height", "steeper"},
      {"start off the road", [](json& j) { j["start"]["offset"] = 8; }, "start.offset", "off the road"},
      {"finish before the start", [](json& j) { j["finish"]["at"] = 10; }, "finish.at", "not after the start"},
      {"laps on an open track", [](json& j) { j["laps"] = 3; }, "laps", "closed track"},
      {"zero clock", [](json& j) { j["clock_seconds"] = 0; }, "clock_seconds", "more than 0"},
      {"arrow side", [](json& j) { j["arrows"] = json::array({json{{"at", 100}, {"side", 0}}}); }, "arrows[0].side",
       "-1 (left) or 1 (right)"},
      {"list expected", [](json& j) { j["checkpoints"] = 5; }, "checkpoints", "expected a list"},
      // A whole number past 32 bits wrapped to a small one and passed its range check.
      {"environment past 32 bits", [](json& j) { j["env"] = 4294967297ull; }, "env", "too large"},
      {"negative template past 32 bits", [](json& j) { j["extra_opponents"][0]["template"] = -4294967295ll; },
       "extra_opponents[0].template", "too large"},
      // Finite as a double, infinite as the float the level keeps.
      {"number past the float range", [](json& j) { j["route"] = json::array({json::array({0, 0}), json::array({1e300, 0})}); },
       "route[1]", "finite"},
      {"route point thousands of kilometres out",
       [](json& j) { j["route"] = json::array({json::array({0, 0}), json::array({0, -6802020})}); }, "route[1]",
       "more than 20000 m from the origin"},
  };
  for (const BadCase& c : cases) {
    // A new copy for each case keeps one case's damage out of the next.
    json j = base_level();
    c.change(j);
    const LoadResult r = parse(j);
    EXPECT_FALSE(r.ok()) << c.what;
    // The full message is printed on a mismatch, since the field alone would not show which rule
    // fired instead.
    EXPECT_EQ(r.field, c.field) << c.what << ": " << r.message();
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << ": " << r.message();
    EXPECT_EQ(r.file, "level_05.json");
  }
}

// Every list has a cap: a file cannot make the build place thousands of
// turrets (each a scene object with a gun) or cars. The cap itself is allowed.
TEST(LevelLoader, EveryListIsCapped) {
  // A list with its cap and a way to make its entries. The entries must be valid one by one, so
  // that the count is the only thing that can be wrong.
  struct ListCase {
    const char* field;
    std::size_t cap;
    std::function<json(std::size_t)> entry;  // the i-th entry of a valid list
  };
  // Spreads entries from 100 to 174.5 m in half-metre steps and then starts over, so that a long
  // list never leaves the 1000 m track. Several entries may thus share a place, which the loader
  // has to accept.
  auto along = [](std::size_t i) { return 100.0 + 0.5 * static_cast<double>(i % 150); };
  // Gaps may not overlap, so theirs step on by 7 m without wrapping. Ramps do wrap, after 80
  // entries, and end at 799 m at the latest. A route needs points as pairs, half a metre apart.
  const std::vector<ListCase> cases = {
      {"turrets", kMaxPlaced, [&](std::size_t i) { return json{{"at", along(i)}, {"side", 1}}; }},
      {"arrows", kMaxPlaced, [&](std::size_t i) { return json{{"at", along(i)}, {"side", -1}}; }},
      {"xp", kMaxPlaced, [&](std::size_t i) { return json{{"at", along(i)}}; }},
      {"checkpoints", kMaxPlaced, [&](std::size_t i) { return json(along(i)); }},
      {"time_zones", kMaxPlaced, [&](std::size_t i) { return json{{"at", along(i)}, {"kind", "time1"}}; }},
      {"ramps", kMaxPlaced, [&](std::size_t i) { return json{{"at", 400.0 + 5.0 * double(i % 80)}, {"length", 4}, {"height", 1}}; }},
      {"gaps", kMaxPlaced, [&](std::size_t i) { return json{{"at", 200.0 + 7.0 * double(i)}, {"length", 1}, {"kind", "drop"}}; }},
      {"extra_opponents", kMaxCars, [&](std::size_t i) { return json{{"at", 500.0 + 7.0 * double(i)}, {"template", 1}}; }},
      {"handovers", kMaxCars, [&](std::size_t i) { return json{{"at", along(i)}, {"car", 0}}; }},
      {"route", kMaxRoutePoints, [&](std::size_t i) { return json::array({0, -0.5 * double(i)}); }},
  };
  for (const ListCase& c : cases) {
    // Testing both sides of the limit catches a cap that is off by one: the cap itself must load,
    // and one more must fail.
    for (const std::size_t n : {c.cap, c.cap + 1}) {
      SCOPED_TRACE(testing::Message() << c.field << " with " << n << " entries");
      json j = base_level();
      // The other lists are cleared so they cannot cause an error of their own. A checkpoint
      // placed by the base level, for example, could end up inside one of the many gaps.
      for (const char* other : {"checkpoints", "ramps", "gaps", "xp", "extra_opponents", "handovers"}) j.erase(other);
      // A handover names a car by its index in extra_opponents, so car 0 must exist or each entry
      // would fail for that reason instead.
      if (std::string_view(c.field) == "handovers") j["extra_opponents"] = json::array({json{{"at", 500}, {"template", 1}}});
      json list = json::array();
      for (std::size_t i = 0; i < n; ++i) list.push_back(c.entry(i));
      j[c.field] = list;
      const LoadResult r = parse(j);
      if (n == c.cap) {
        EXPECT_TRUE(r.ok()) << r.message();
      } else {
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.field, c.field) << r.message();
        // The message has to give the cap as a number, so whoever edits the level knows how many
        // entries to remove.
        EXPECT_NE(r.reason.find("more than " + std::to_string(c.cap)), std::string::npos) << r.message();
      }
    }
  }
  json j = base_level();
  json pts = json::array();
  // The loop runs up to and including the cap and so makes one point too many. The points lie 1 m
  // apart, so none repeats the place of the one before.
  for (std::size_t i = 0; i <= kMaxTrackPoints; ++i) pts.push_back(json::array({0, -1.0 * double(i), 0}));
  j["track"]["points"] = pts;
  const LoadResult r = parse(j);
  EXPECT_EQ(r.field, "track.points") << r.message();
  EXPECT_NE(r.reason.find("more than " + std::to_string(kMaxTrackPoints)), std::string::npos) << r.message();
}

TEST(LevelLoader, ClosedTracksWrapAndRejectTheirLengthItself) {
  json j = base_level();
  // The corners of a 400 m square, with the first not repeated at the end: the closed flag joins
  // the last corner back to it.
  j["track"]["points"] = json::parse("[[0,0,0],[400,0,0],[400,-400,0],[0,-400,0]]");
  j["track"]["closed"] = true;
  j["laps"] = 2;
  // The base level's gap and ramp were placed for the straight track, so they are dropped to leave
  // only the circuit rules under test.
  j["gaps"] = json::array();
  j["ramps"] = json::array();
  j["finish"]["at"] = 10;  // on a circuit the finish may lie before the start
  LoadResult r = parse(j);
  // The accepted load comes first. It shows that the circuit is valid as it stands, so the later
  // rejection can only come from the moved checkpoint.
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.level->laps, 2);
  // The length is measured on the loaded track, not worked out from the corners, so the checkpoint
  // sits exactly at the loop's end as the loader sees it.
  const float len = TrackPath(r.level->track).length();
  j["checkpoints"][0] = len;  // the end of a loop is its start, not a place of its own
  r = parse(j);
  EXPECT_EQ(r.field, "checkpoints[0]");
}

TEST(LevelLoader, NotJsonAtAllIsRejectedForTheWholeFile) {
  // The text breaks off in the middle of the object, so no field can be blamed and the field stays
  // empty.
  const LoadResult r = parse_level("{ \"env\": 1, ", "level_02.json");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.field, "");
  EXPECT_NE(r.reason.find("not valid JSON"), std::string::npos);
  // With an empty field the message goes straight from the file name to the reason. Searching at
  // position 0 makes this a test of how it begins, as the JSON library's own words may follow.
  EXPECT_EQ(r.message().rfind("level_02.json: not valid JSON", 0), 0u) << r.message();
}

TEST(LevelLoader, MessageCarriesFileFieldAndReason) {
  json j = base_level();
  j["checkpoints"][1] = 5000;
  const LoadResult r = parse(j);
  // The one place where the whole line is compared, so it fixes the order, the separators and the
  // way distances are written.
  EXPECT_EQ(r.message(), "level_05.json: checkpoints[1]: 5000 m is beyond the track length (1000 m)");
}

TEST(LevelLoader, LevelNumbersComeFromFileNames) {
  const std::vector<std::pair<const char*, int>> names = {
      {"level_01.json", 1}, {"level_7.json", 7}, {"level_30.json", 30}, {"level_.json", 0},
      {"level_1a.json", 0}, {"level_01.txt", 0}, {"stage_01.json", 0}, {"level_01.json.bak", 0}};
  // Zero stands for "not a level file". Leading zeros are fine, but there must be digits and
  // nothing else between "level_" and a final ".json".
  for (const auto& [name, n] : names) EXPECT_EQ(level_number_from_name(name), n) << name;
}

// Gives each test an empty folder of its own to fill with level files, and removes it afterwards.
class LevelFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so different tests running at the same time do not
    // write into each other's folder.
    dir = std::filesystem::temp_directory_path() /
          ("rf_levels_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that was cut short may have left behind, since a stray level file would
    // change what load_all finds.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the test calls the loader.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::filesystem::path dir;
};

TEST_F(LevelFolder, GivesTheGoodTemplatesAndLogsEachRejectedFile) {
  test::LogCapture logs;
  write("level_01.json", base_level().dump());
  json bad = base_level();
  bad["opponent"] = 9;
  write("level_02.json", bad.dump());
  write("level_03.json", "not json");
  write("level_4.json", base_level().dump());
  // The content is valid but the name holds no level number, so this file must be logged and left
  // out. The text file after it is passed over without a word, as it is not JSON by its name.
  write("notes.json", base_level().dump());
  write("readme.txt", "ignored");
  const auto levels = load_all(dir);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels.begin()->first, 1);
  // The map is ordered by level number, so its first and last keys together with its size prove
  // that exactly levels 1 and 4 were kept.
  EXPECT_EQ(levels.rbegin()->first, 4);
  EXPECT_EQ(levels.at(4).file, "level_4.json");
  EXPECT_TRUE(logs.contains("level_02.json: opponent: 9 is outside 1..4"));
  EXPECT_TRUE(logs.contains("level_03.json"));
  EXPECT_TRUE(logs.contains("notes.json"));
  EXPECT_FALSE(logs.contains("readme.txt"));
}

TEST_F(LevelFolder, TheSameLevelNumberTwiceKeepsTheFirst) {
  test::LogCapture logs;
  write("level_01.json", base_level().dump());
  json other = base_level();
  other["name"] = "Second";
  // Both names give the number 1. The kept level must be the one from level_01.json, which comes
  // first by name, whatever order the file system lists the folder in.
  write("level_1.json", other.dump());
  const auto levels = load_all(dir);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels.at(1).name, "Test strip");
  // The file that lost is named in the log, so a level that fails to show up can be traced to its
  // double.
  EXPECT_TRUE(logs.contains("level_1.json"));
}

TEST_F(LevelFolder, AMissingFolderOrFileLogsAndGivesNothing) {
  test::LogCapture logs;
  // A folder that does not exist gives an empty map and a log line instead of an exception from
  // the file system.
  EXPECT_TRUE(load_all(dir / "nowhere").empty());
  EXPECT_TRUE(logs.contains("nowhere"));
  // Loading a single file reports a failure twice over: in the result for the caller and in the
  // log.
  const LoadResult r = load_level_file(dir / "level_09.json");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(logs.contains("level_09.json"));
}

// A level missing from the game is an error in a release build too, so the
// run's report counts it.
TEST_F(LevelFolder, ARejectedFileIsAnErrorInEveryBuild) {
  log::set_development(false);
  // The counters are shared by the whole process, so errors from earlier tests must be cleared
  // before the exact count below means anything.
  log::reset_counts();
  write("level_01.json", base_level().dump());
  write("level_02.json", "not json");
  EXPECT_EQ(load_all(dir).size(), 1u);
  // Exactly one: the rejected file counts once, and the good one adds nothing.
  EXPECT_EQ(log::error_count(), 1);
}

TEST_F(LevelFolder, ALevelByNumberIsItsOwnFileOrAFailureSayingWhy) {
  write("level_01.json", base_level().dump());
  json bad = base_level();
  bad["env"] = 9;
  // The name has no leading zero, so finding it as level 2 shows that the lookup goes by the
  // number in the name and not by a fixed spelling.
  write("level_2.json", bad.dump());
  EXPECT_TRUE(load_level_number(dir, 1).ok());
  const LoadResult broken = load_level_number(dir, 2);
  EXPECT_FALSE(broken.ok());
  // A broken file must be told apart from an absent one: here the result carries the file's own
  // error, while level 3 below gets "no such level file".
  EXPECT_EQ(broken.message(), "level_2.json: env: 9 is outside 1..4");
  const LoadResult missing = load_level_number(dir, 3);
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("no such level file"), std::string::npos) << missing.message();
}

// The shipped levels -------------------------------------------------------

TEST(ShippedLevels, AllLoadOnePerEnvironmentAsRealRaces) {
  test::LogCapture logs;
  const auto levels = load_all(shipped_dir());
  // load_all drops a bad file and carries on, so without this check a broken shipped level would
  // show only as a smaller map.
  EXPECT_EQ(logs.errors(), 0);
  ASSERT_GE(levels.size(), 4u);
  std::set<int> envs;
  for (const auto& [n, lt] : levels) {
    SCOPED_TRACE(lt.file);
    envs.insert(lt.env);
    const TrackPath path(lt.track);
    // Only a closed track may have laps, so a lap count above zero marks a circuit. An open track
    // runs once from start to finish.
    const bool circuit = lt.laps > 0;
    // A circuit's finish is its start line just behind the grid: the race is
    // every lap but the bit of the first one the grid stands past the line.
    const float race = circuit ? static_cast<float>(lt.laps) * path.length() - (lt.start.at - lt.finish)
                               : lt.finish - lt.start.at;
    // 60..120 s for a good driver at 100..150 km/h.
    EXPECT_GE(race, 2000.0f);
    EXPECT_LE(race, 4000.0f);
    // 100 km/h is about 27.8 m/s, so a race of 2000 m takes 72 s. With a 90 s clock the limit is
    // 115 s, which allows a race of up to about 3190 m.
    EXPECT_LE(race / (100.0f / 3.6f), lt.clock_seconds + 25.0f) << "the clock should suit the race";
    EXPECT_GE(lt.checkpoints.size(), 3u);
    EXPECT_GE(lt.ramps.size(), 2u);
    EXPECT_FALSE(lt.gaps.empty());
    EXPECT_FALSE(lt.xp.empty());
    if (circuit) {
      // The whole field races every lap: nobody is parked by a handover, and
      // every car starts on the grid past the line.
      EXPECT_TRUE(lt.handovers.empty());
      EXPECT_GE(lt.extra_opponents.size(), 2u);
      // With the finish behind the grid, a car starting the race does not cross the line at once
      // and have that taken for a lap.
      EXPECT_LT(lt.finish, lt.start.at);
      EXPECT_LT(lt.finish, lt.opponent_start.at);
      for (const ExtraOpponent& o : lt.extra_opponents) EXPECT_LT(lt.finish, o.at);
    } else {
      EXPECT_GE(lt.handovers.size(), 1u);
      EXPECT_GE(lt.extra_opponents.size(), 1u);
    }
    EXPECT_GE(path.tightest_corner().first, 40.0f);
    // Every gap can be jumped: a full-width ramp ends where it starts.
    for (const Gap& g : lt.gaps) {
      // A width of zero or less means a ramp across the whole road. It must end within half a
      // metre of the gap's start: one at 286 m of length 14 ends at 300 m and serves a gap at 300
      // m.
      bool ramp_before = false;
      for (const Ramp& r : lt.ramps)
        ramp_before |= r.width <= 0.0f && std::abs(r.at + r.length - g.at) < 0.5f;
      EXPECT_TRUE(ramp_before) << "gap at " << g.at;
    }
    // Checkpoints lie between start and finish (once round a circuit), in driving order.
    const float last = circuit ? path.length() : lt.finish;
    for (std::size_t i = 0; i < lt.checkpoints.size(); ++i) {
      EXPECT_GT(lt.checkpoints[i], lt.start.at);
      EXPECT_LT(lt.checkpoints[i], last);
      if (i > 0) {
        // Strictly greater, so two checkpoints at the same distance fail as well.
        EXPECT_GT(lt.checkpoints[i], lt.checkpoints[i - 1]);
      }
    }
  }
  // Compared as a whole set: there may be more than four levels, but their environments must be
  // exactly these four.
  EXPECT_EQ(envs, (std::set<int>{1, 2, 3, 4}));
  EXPECT_TRUE(levels.at(1).track.barriers) << "the first level is the gentle one";
}

TEST(ShippedLevels, FarApartPartsOfATrackNeverComeClose) {
  // The ground beside the road reaches ~60 m each side; parts of the track
  // that are far apart along it must not share that ground.
  for (const auto& [n, lt] : load_all(shipped_dir())) {
    SCOPED_TRACE(lt.file);
    const TrackPath path(lt.track);
    // Starts far above any real distance, so the first pair compared replaces it.
    float closest = 1e9f;
    const float len = path.length();
    for (float a = 0.0f; a < len; a += 10.0f)
      for (float b = a + 400.0f; b < len; b += 10.0f) {
        // On a loop two points also have a way round through the join. On a loop of 1600 m, points
        // at 0 and 1300 m are 1300 m apart one way but only 300 m the other, so they are
        // neighbours and are left out.
        if (path.closed() && len - (b - a) < 400.0f) continue;  // near again round the join
        const glm::vec3 d = path.position(a) - path.position(b);
        // Height is ignored, so a track passing over itself counts as touching, however high the
        // upper part runs.
        closest = std::min(closest, std::hypot(d.x, d.z));
      }
    // Two strips of about 60 m each need 120 m between the road lines. The other 10 m leave room
    // for what falls between samples taken every 10 m.
    EXPECT_GT(closest, 130.0f);
  }
}

}  // namespace
}  // namespace rf::level
