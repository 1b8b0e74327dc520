// The measuring modes of the runner (--bench) and the pieces the benchmark
// programs and the quality tests share with them: a headless autopilot race
// with extra computer cars and its frame, physics and build times; the start-up
// timeline of a fresh process.
//
// Modes:
//   race     frame times of a headless race (logic, physics, routines, UI; no GPU)
//   physics  the physics step of that same race, beside its whole frame
//   startup  process start to the first start-up frame and the first menu frame,
//            the start-up scene's timed bar reported on its own line
// Modes the tools start, not listed in --help:
//   startup-child  the timed process of "startup" (prints its marks on stdout)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runner/options.h"

namespace rf {

class Engine;

/// Runs the --bench mode of `opt`; returns the process exit code.
int run_bench(const Options& opt);

namespace bench {

/// Order statistics of a series of durations in milliseconds.
struct Stats {
  std::size_t count = 0;
  double p50 = 0, p95 = 0, p99 = 0, max = 0;
  double mean = 0;
  double share_over_1ms = 0;  ///< 0..1
  std::size_t max_at = 0;     ///< index of the longest sample
  static Stats of(const std::vector<double>& ms);
};

struct RaceConfig {
  int level = 1;
  int cars = 1;             ///< computer cars: the level's opponent plus cars-1 extra ones
  double seconds = 0.0;     ///< loop seconds to run; 0: until the race is over (at most 600)
  std::uint64_t seed = 1;
  std::string data_dir;     ///< store folder; empty: an in-memory store
  /// Time Bullet's own stepSimulation calls too (two more clock reads a step,
  /// paid by the loop): only for the figures that divide by it.
  bool time_bullet = false;
  /// Time every physics step for the step statistics (two clock reads a step,
  /// paid by the loop); off, those statistics stay empty.
  bool time_steps = true;
};

/// Where every car is at the end of a race, and the HUD's view of it.
struct RaceEnd {
  struct Car {
    std::string name;
    bool ai = false;
    float x = 0, y = 0, z = 0;     ///< position, m
    float qw = 1, qx = 0, qy = 0, qz = 0;
    float speed_kmh = 0;
    bool destroyed = false;        ///< blown up during the race: the pose it had last
    long destroyed_frame = -1;     ///< loop frame it was first missed at
  };
  std::vector<Car> cars;           ///< the cars still on the road, then the destroyed ones
  std::string hud;                 ///< HUD texts and panels, one line each
  std::uint64_t hash = 0;          ///< of every car pose (destroyed ones too) and the HUD text
};

struct RaceResult {
  bool ok = false;          ///< the scene was built and frames ran
  double build_ms = 0;      ///< wall time of building the race scene and its first frame
  double scene_ms = 0;      ///< of that, the scene's build
  double first_frame_ms = 0;  ///< and the first frame (start callbacks, the level's bodies)
  long frames = 0;
  double game_seconds = 0;  ///< simulated
  double wall_seconds = 0;  ///< of the frame loop
  double speed_ratio = 0;   ///< game seconds per wall second
  double cpu_seconds = 0;   ///< the frame loop's thread CPU time (what one core spent, waits for the CPU left out)
  double cpu_speed_ratio = 0;  ///< game seconds per second of that CPU time
  double bullet_seconds = 0;   ///< of that CPU time, inside Bullet's own stepSimulation
  double per_bullet = 0;       ///< the loop's CPU time over bare stepSimulation's (1 would be Bullet alone)
  double bullet_loop_cpu_seconds = 0;  ///< the loop's CPU time in the run that timed stepSimulation
  int computer_cars = 0;    ///< computer cars seen during the race
  int cars_woken = 0;       ///< of them, those that drove at least 20 m
  Stats frame;              ///< CPU ms per whole frame
  Stats physics_step;       ///< CPU ms per physics step
  Stats physics_per_frame;  ///< CPU ms of the physics steps of each frame
  std::string outcome;      ///< the race report's outcome ("won", "lost", "" when still on)
  int log_errors = 0;
  int bullets_max = 0;      ///< most bullets and rockets in flight at once (sampled)
  std::string race_report;  ///< the run report's "race" section (JSON)
  std::string autopilot;    ///< the player bot's report (JSON)
  RaceEnd end;
};

/// Races `config.level` headless with the autopilot, spreading the extra
/// computer cars along the route ahead of the start and waking them when the
/// race begins. The frame loop is the game's own (GameRun).
RaceResult race(const RaceConfig& config);

/// Hashes every car pose and the HUD state of the running race scene, and
/// the cars `destroyed` during it (their last pose and when).
RaceEnd capture_race_end(Engine& engine, const std::vector<RaceEnd::Car>& destroyed = {});

/// Resident memory of this process now, and its peak, in kB.
long resident_kb();
long peak_resident_kb();

}  // namespace bench
}  // namespace rf
