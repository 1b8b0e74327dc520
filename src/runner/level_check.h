// The level check (roadfire --check-levels): reads every level template,
// builds each one headless, then lets the player bot race it with car 1 at
// first-run upgrade levels, and prints one line per level. A file that does
// not load, a level whose build logs a problem, a race the bot loses and a
// win that takes longer than the level's clock all fail the check.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "race/level/level_template.h"

namespace rf::level {

struct LevelCheckRow {
  int number = 0;
  std::string file;
  std::string name;
  int env = 0;
  float race_metres = 0.0f;  ///< start to finish (laps times the loop on a circuit)
  std::string features;
  float clock_seconds = 0.0f;

  std::string load_error;                  ///< "file: field: reason" when the file is rejected
  std::vector<std::string> build_problems;  ///< lines logged while building and stepping it

  bool raced = false;
  std::string outcome;        ///< "won", "lost", or "none" when the race never ended
  double race_seconds = 0.0;  ///< game seconds from the start signal to the end
  int checkpoints_passed = 0;
  int checkpoints = 0;
  float furthest_metres = 0.0f;  ///< furthest point along the track the player's car reached
  /// As the player saw the race: share of frames with the car framed by the
  /// chase camera, share of race time with a living opponent up to 150 m ahead.
  double camera_framed_share = 0.0;
  double opponent_ahead_share = 0.0;
  int air_time_displays = 0;
  int fail_zone_touches = 0;
  bool helicopter_destroyed = false;
  /// Where the player's car was at the last look (every quarter second).
  struct Seen {
    float at = 0.0f, offset = 0.0f, height = 0.0f, speed_kmh = 0.0f;
  } last_seen;

  bool loaded() const { return load_error.empty(); }
  bool won_in_time() const { return outcome == "won" && race_seconds <= clock_seconds; }
  /// Loaded, built without problems and (when raced) won within the clock.
  bool passed() const { return loaded() && build_problems.empty() && (!raced || won_in_time()); }
};

struct LevelCheckOptions {
  std::filesystem::path dir;   ///< the folder of level files; the race reads the same one
  bool race = true;            ///< false: load and build only
  int only_level = 0;          ///< 0: every file; else just this level number
  double race_limit_seconds = 420.0;  ///< a race still on after this much game time counts as lost
};

struct LevelCheckResult {
  std::vector<LevelCheckRow> rows;  ///< in level number order; files without a number come first
  std::vector<int> missing;         ///< numbers from 1 to the highest present with no good file
  bool ok() const;
};

/// "barriers, 3 ramps, 2 gaps (lava, drop), 1 time2, 2 extra cars, 2 arrows".
std::string describe_features(const LevelTemplate& level);
/// Race distance in metres: finish minus start, or laps times the loop.
float race_distance(const LevelTemplate& level);

/// Loads every "*.json" file in `options.dir` (each rejection named by file,
/// field and reason), builds each good template in a headless run with
/// physics, and races it with the player bot unless `race` is off. Races use
/// the level files the race scene reads, which are those of the assets folder.
LevelCheckResult check_levels(const LevelCheckOptions& options);

/// One line for a row: number, name, environment, length, features, result, time.
std::string format_row(const LevelCheckRow& row);

/// Runs the check and prints a line per level and a summary to `out`;
/// returns 0 when every level passed, else 1.
int run_level_check(const LevelCheckOptions& options, std::FILE* out);

}  // namespace rf::level
