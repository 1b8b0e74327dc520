// The race scene built with a window, level by level: the scene's build with
// its GL uploads, then its first frame drawn and finished on the GPU. Each run
// is a fresh game with a fresh window and renderer, measured two ways:
//   after the menu: the main menu is shown first for its first 30 frames at
//     60 fps (half a second, less than a player takes to press through to a
//     race), then the race is built, as a player meets it;
//   cold: the race is built as the window's very first scene, so its first
//     frame also makes every GL program and driver variant it draws with.
// Prints per level min / median / max of the runs (scene + first frame) for
// each, the medians of the phases (scene build, the first frame's logic and
// GL calls, the wait for the GPU to finish it) and of the process's CPU time,
// which tells a slow build from a busy machine; then the slowest level's
// median of each way, the goal beside the one a player meets, and one build of
// a first start (the driver's shader cache empty). Needs a display: run it
// under xvfb-run.
//   bench_race_window_build_bench [--runs N] [--level N] [--only-menu | --only-cold]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/app/services.h"
#include "platform/core/log.h"
#include "race/GameManager.h"
#include "race/level/level_loader.h"
#include "runner/game_run.h"

using Clock = std::chrono::steady_clock;

namespace {

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// CPU time of the whole process (the game's thread, the driver's and the
// rasteriser's), which a loaded machine stretches much less than wall time.
double process_cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Build {
  double scene_ms = 0;   // the scene's objects, level, cars and their uploads
  double frame_ms = 0;   // the first frame: logic, interface, GL calls
  double finish_ms = 0;  // waiting for the GPU to finish that frame
  double cpu_ms = 0;     // the process's CPU time over all three
  [[nodiscard]] double total() const { return scene_ms + frame_ms + finish_ms; }
};

constexpr int kMenuFrames = 30;

// Menu frames as the game's loop runs them: drawn, shown, paced to 60 fps.
void show_menu(rf::GameRun& run) {
  const auto period = std::chrono::duration<double>(1.0 / 60.0);
  for (int i = 0; i < kMenuFrames; ++i) {
    const auto t0 = Clock::now();
    run.frame(1.0 / 60.0);
    run.window()->swap();
    std::this_thread::sleep_until(t0 + std::chrono::duration_cast<Clock::duration>(period));
  }
}

// One race scene built and drawn once in a new window (after the menu, or as
// its first scene); false when it did not build.
bool build_once(int level, bool after_menu, Build& out) {
  rf::RunConfig rc;
  rc.window = true;
  rf::GameRun run(rc);
  if (!run.window()) return false;
  if (after_menu) {
    if (!run.start("main_menu")) return false;
    show_menu(run);
  }
  rf::GameManager::level_no = level;
  const double cpu0 = process_cpu_ms();
  const auto t0 = Clock::now();
  if (!(after_menu ? run.engine().load_scene_now("2") : run.start("2"))) return false;
  const auto t1 = Clock::now();
  run.frame(1.0 / 60.0);
  const auto t2 = Clock::now();
  run.render().renderer().finish();
  const auto t3 = Clock::now();
  out = {ms_between(t0, t1), ms_between(t1, t2), ms_between(t2, t3), process_cpu_ms() - cpu0};
  return true;
}

// The driver's on-disk cache of compiled programs (Mesa keeps one per user)
// is empty on a player's first start after installing and warm on every later
// one, which is what the runs above meet. One build after the menu with the
// cache pointed at an empty folder shows the first start.
bool first_start_build(int level, Build& out) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rf-shader-cache-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const char* was = std::getenv("MESA_SHADER_CACHE_DIR");
  const std::string kept = was ? was : "";
  setenv("MESA_SHADER_CACHE_DIR", dir.c_str(), 1);
  const bool ok = build_once(level, true, out);
  if (was)
    setenv("MESA_SHADER_CACHE_DIR", kept.c_str(), 1);
  else
    unsetenv("MESA_SHADER_CACHE_DIR");
  std::filesystem::remove_all(dir);
  return ok;
}

double median_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Slowest {
  int level = 0;
  double median = 0;
};

// Every level's runs one way; false when a scene did not build.
bool measure(const std::map<int, rf::level::LevelTemplate>& levels, int only, int runs, bool after_menu,
             Slowest& slowest) {
  std::printf("%s\n", after_menu ? "after the menu (as a player meets it):" : "cold (the race as the window's first scene):");
  std::printf("%-6s %8s %8s %8s   %10s %10s %10s %10s\n", "level", "min ms", "median", "max", "scene med",
              "frame med", "finish med", "cpu med");
  bool all_built = true;
  for (const auto& [n, tmpl] : levels) {
    if (only && n != only) continue;
    std::vector<Build> got;
    for (int r = 0; r < runs; ++r) {
      Build b;
      if (!build_once(n, after_menu, b)) {
        std::printf("%-6d the race scene did not build\n", n);
        all_built = false;
        break;
      }
      got.push_back(b);
    }
    if (got.empty()) continue;
    std::sort(got.begin(), got.end(), [](const Build& a, const Build& b) { return a.total() < b.total(); });
    const Build& med = got[got.size() / 2];
    auto phase = [&got](double Build::*field) {
      std::vector<double> v;
      for (const Build& b : got) v.push_back(b.*field);
      return median_of(v);
    };
    std::printf("%-6d %8.1f %8.1f %8.1f   %10.1f %10.1f %10.1f %10.1f\n", n, got.front().total(), med.total(),
                got.back().total(), phase(&Build::scene_ms), phase(&Build::frame_ms), phase(&Build::finish_ms),
                phase(&Build::cpu_ms));
    std::fflush(stdout);
    if (med.total() > slowest.median) slowest = {n, med.total()};
  }
  return all_built;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, only = 0;
  bool menu_way = true, cold_way = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--only-cold")) menu_way = false;
    if (!std::strcmp(argv[i], "--only-menu")) cold_way = false;
    if (i + 1 >= argc) continue;
    if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--level")) only = std::atoi(argv[i + 1]);
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("race window build bench: no display (run it under xvfb-run); nothing measured\n");
    return 0;
  }
  rf::log::set_quiet(true);
  const auto levels = rf::level::load_all(std::filesystem::path(rf::assets_root()) / "levels");
  if (levels.empty()) {
    std::fprintf(stderr, "no levels found under %s/levels\n", rf::assets_root().c_str());
    return 1;
  }
  std::printf("race scene build with a window (GL uploads, first frame finished), %d runs per level each way\n",
              runs);
  bool all_built = true;
  Slowest met, cold;
  if (menu_way) all_built = measure(levels, only, runs, true, met);
  if (cold_way) all_built = measure(levels, only, runs, false, cold) && all_built;
  if (menu_way)
    std::printf("slowest windowed race build after the menu: level %d, median %.1f ms (goal <= 50 ms: %s)\n", met.level,
                met.median, met.median <= 50.0 ? "met" : "NOT met");
  if (cold_way)
    std::printf("slowest windowed race build cold, as the first scene: level %d, median %.1f ms\n", cold.level,
                cold.median);
  if (menu_way) {
    const int level = only ? only : levels.begin()->first;
    Build b;
    if (first_start_build(level, b))
      std::printf("first start, the driver's shader cache empty: level %d after the menu %.1f ms (scene %.1f, frame "
                  "%.1f, finish %.1f)\n",
                  level, b.total(), b.scene_ms, b.frame_ms, b.finish_ms);
  }
  return all_built ? 0 : 1;
}
