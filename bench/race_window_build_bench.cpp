// The race scene built with a window, level by level: the scene's build with
// its GL uploads, then its first frame drawn and finished on the GPU. Each run
// is a fresh game with a fresh window and renderer, as a race started from a
// new process meets it, so the first frame also makes the shaders. Prints per
// level min / median / max of the runs (scene + first frame), and the slowest
// level's median against the 50 ms goal; the process's CPU time beside it
// tells a slow build from a busy machine. Needs a display: run it under
// xvfb-run.
//   bench_race_window_build_bench [--runs N] [--level N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/resource.h>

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
  double scene_ms = 0, first_frame_ms = 0;
  double cpu_ms = 0;  // the process's CPU time over both
  [[nodiscard]] double total() const { return scene_ms + first_frame_ms; }
};

// One race scene built and drawn once in a new window; false when it did not build.
bool build_once(int level, Build& out) {
  rf::GameManager::level_no = level;
  rf::RunConfig rc;
  rc.window = true;
  rf::GameRun run(rc);
  if (!run.window()) return false;
  const double cpu0 = process_cpu_ms();
  const auto t0 = Clock::now();
  if (!run.start("2")) return false;
  const auto t1 = Clock::now();
  run.frame(1.0 / 60.0);
  run.render().renderer().finish();
  const auto t2 = Clock::now();
  out = {ms_between(t0, t1), ms_between(t1, t2), process_cpu_ms() - cpu0};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, only = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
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
  std::printf("race scene build with a window (GL uploads, first frame finished), %d runs per level\n", runs);
  std::printf("%-6s %8s %8s %8s   %10s %10s %10s\n", "level", "min ms", "median", "max", "scene med", "frame med",
              "cpu med");
  bool all_built = true;
  int worst_level = 0;
  double worst_median = 0;
  for (const auto& [n, tmpl] : levels) {
    if (only && n != only) continue;
    std::vector<Build> got;
    for (int r = 0; r < runs; ++r) {
      Build b;
      if (!build_once(n, b)) {
        std::printf("%-6d the race scene did not build\n", n);
        all_built = false;
        break;
      }
      got.push_back(b);
    }
    if (got.empty()) continue;
    auto by_total = [](const Build& a, const Build& b) { return a.total() < b.total(); };
    std::sort(got.begin(), got.end(), by_total);
    const Build& med = got[got.size() / 2];
    std::vector<double> cpu;
    for (const Build& b : got) cpu.push_back(b.cpu_ms);
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-6d %8.1f %8.1f %8.1f   %10.1f %10.1f %10.1f\n", n, got.front().total(), med.total(),
                got.back().total(), med.scene_ms, med.first_frame_ms, cpu[cpu.size() / 2]);
    if (med.total() > worst_median) worst_median = med.total(), worst_level = n;
  }
  std::printf("slowest windowed race build: level %d, median %.1f ms (goal <= 50 ms: %s)\n", worst_level, worst_median,
              worst_median <= 50.0 ? "met" : "NOT met");
  return all_built ? 0 : 1;
}
