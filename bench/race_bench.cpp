// Races every shipped level headless with the player bot, one after the
// other in this process, and prints per level the speed against real time,
// the frame times, and the time to build the race scene. Goals: a whole race
// at least 1,000 times faster than real time, the scene built in 150 ms.
//
//   bench_race_bench [--cars K] [--seed N] [--repeat R]
// With --repeat, each level runs R times and the best speed and build are
// kept (a shared machine makes single runs noisy). Exits non-zero when a
// race scene could not be built; a lost race is only reported.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/app/services.h"
#include "platform/core/log.h"
#include "race/level/level_loader.h"
#include "runner/bench_mode.h"

int main(int argc, char** argv) {
  int cars = 1, repeat = 1;
  std::uint64_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--cars")) cars = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (!std::strcmp(argv[i], "--repeat")) repeat = std::max(1, std::atoi(argv[i + 1]));
  }
  rf::log::set_quiet(true);
  const auto levels = rf::level::load_all(std::filesystem::path(rf::assets_root()) / "levels");
  if (levels.empty()) {
    std::fprintf(stderr, "no levels found under %s/levels\n", rf::assets_root().c_str());
    return 1;
  }
  std::printf("%-6s %-6s %9s %9s %8s %8s %8s %8s %10s %8s %9s\n", "level", "result", "race s", "speed", "p50 ms",
              "p99 ms", "max ms", "build ms", "scene ms", "errors", "/bullet");
  bool all_built = true;
  double worst_speed = 1e9, worst_build = 0;
  for (const auto& [n, tmpl] : levels) {
    rf::bench::RaceResult best;
    for (int r = 0; r < repeat; ++r) {
      rf::bench::RaceConfig c;
      c.level = n;
      c.cars = cars;
      c.seed = seed;
      c.time_bullet = true;  // the /bullet column
      rf::bench::RaceResult got = rf::bench::race(c);
      if (r == 0 || got.speed_ratio > best.speed_ratio) {
        const double build = r == 0 ? got.build_ms : std::min(best.build_ms, got.build_ms);
        const double scene = r == 0 ? got.scene_ms : std::min(best.scene_ms, got.scene_ms);
        best = got;
        best.build_ms = build;
        best.scene_ms = scene;
      } else {
        best.build_ms = std::min(best.build_ms, got.build_ms);
        best.scene_ms = std::min(best.scene_ms, got.scene_ms);
      }
    }
    all_built &= best.ok;
    worst_speed = std::min(worst_speed, best.speed_ratio);
    worst_build = std::max(worst_build, best.build_ms);
    std::printf("%-6d %-6s %9.1f %8.0fx %8.3f %8.3f %8.3f %8.1f %10.1f %8d %8.2fx\n", n,
                best.outcome.empty() ? "-" : best.outcome.c_str(), best.game_seconds, best.speed_ratio, best.frame.p50,
                best.frame.p99, best.frame.max, best.build_ms, best.scene_ms, best.log_errors, best.per_bullet);
  }
  std::printf("slowest race %.0fx real time (goal 1000x); slowest build %.1f ms (goal 150 ms); peak resident %.1f MB\n",
              worst_speed, worst_build, double(rf::bench::peak_resident_kb()) / 1024.0);
  return all_built ? 0 : 1;
}
