// Window benchmark of the game's own race: level 1 in a 1280x720 window with
// the player bot driving, drawn by the game's render system and interface.
// Prints the game thread's CPU time to build and submit each frame, split by
// stage, the draw calls, and the whole frame to the swapped picture. Frames
// follow one another unpaced, at a fixed render scale (the player's paced
// race, with the automatic scale, is in the run report: roadfire --autoplay
// --report FILE, its "frame_pacing").
// Needs a display: run it under xvfb-run.
//   bench_race_window_bench [--level N] [--frames N] [--render-scale S]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "platform/core/log.h"
#include "platform/render/window.h"
#include "race/GameManager.h"
#include "runner/game_run.h"

using Clock = std::chrono::steady_clock;

namespace {

struct Stats {
  double median = 0, p95 = 0, p99 = 0, max = 0;
};
Stats summarise(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)],
          v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

// CPU time of every thread of the process (the game's, the driver's, the
// rasteriser's): what a frame costs the machine, whoever else is running.
double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  int level = 1, frames = 600;
  float scale = 1.0f;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--render-scale") && i + 1 < argc) scale = std::strtof(argv[++i], nullptr);
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(60, std::atoi(argv[++i]));
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("race window bench: no display (run it under xvfb-run); nothing measured\n");
    return 0;
  }
  rf::log::set_quiet(true);
  rf::GameManager::level_no = level;
  rf::RunConfig rc;
  rc.window = true;
  rf::GameRun run(rc);
  rf::render::Window* window = run.window();
  if (!window) {
    std::printf("race window bench: no window could be opened\n");
    return 1;
  }
  if (!run.start("2")) {
    std::printf("race window bench: the race scene did not build\n");
    return 1;
  }
  run.enable_autopilot();
  // The run keeps the render scale it is given: the automatic one is the paced loop's.
  run.engine().player_prefs().set_float(rf::keys::render_scale.name, scale);
  std::vector<double> collect, interface, submit, render_total, logic, whole, process, swap;
  rf::render::FrameStats fs;
  int most_calls = 0;
  // The first seconds compile the shaders' variants and start the race.
  const int warmup = 120;
  for (int f = 0; f < frames + warmup; ++f) {
    const auto t0 = Clock::now();
    const double p0 = process_cpu_ms();
    run.frame(1.0 / 60.0);
    run.render().renderer().finish();
    const auto drawn = Clock::now();
    window->swap();
    const auto t1 = Clock::now();
    const double p1 = process_cpu_ms();
    if (f < warmup) continue;
    const rf::RenderSystem::FrameTimes& t = run.render().frame_times();
    collect.push_back(t.collect_ms);
    interface.push_back(t.immediate_ms + t.interface_ms);
    submit.push_back(t.submit_ms);
    render_total.push_back(t.total_ms);
    logic.push_back(run.last_frame_ms() - t.total_ms);
    whole.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    process.push_back(p1 - p0);
    swap.push_back(std::chrono::duration<double, std::milli>(t1 - drawn).count());
    fs = run.render().renderer().stats();
    most_calls = std::max(most_calls, fs.draw_calls);
  }
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  const glm::ivec2 size = window->drawable_size();
  const Stats c = summarise(collect), i = summarise(interface), s = summarise(submit), r = summarise(render_total),
              l = summarise(logic), w = summarise(whole), pc = summarise(process), sw = summarise(swap);
  auto verdict = [](bool ok) { return ok ? "met" : "NOT met"; };
  std::printf("race window bench: level %d, %dx%d at render scale %.3g, %d unpaced frames after %d warm-up frames, "
              "%u cores, load average %.1f\n",
              level, size.x, size.y, run.render().renderer().render_scale(), frames, warmup,
              std::thread::hardware_concurrency(), load);
  {
    // With Mesa's submission thread the driver's vertex work runs beside the
    // game's thread; the figures below are the game thread's share.
    const char* gt = std::getenv("mesa_glthread");
    std::printf("  GL submission thread (mesa_glthread): %s\n", gt && std::string(gt) == "true" ? "on" : "off");
  }
  std::printf("  draw calls: last frame %d (mesh %d, particles %d, 2D %d), most in a frame %d (goal <= 300: %s)\n",
              fs.draw_calls, fs.mesh_draws, fs.particle_draws, fs.ui_draws, most_calls, verdict(most_calls <= 300));
  std::printf("  last frame: %d cameras, %d instances drawn / %d culled, %d triangles, %d particles\n", fs.cameras,
              fs.instances_drawn, fs.instances_culled, fs.triangles, fs.particles);
  std::printf("  build+submit, CPU time of the game's thread: median %.3f ms, p95 %.3f ms, max %.3f ms (goal <= 2 ms: %s)\n",
              r.median, r.p95, r.max, verdict(r.median <= 2.0));
  std::printf("    collecting the scene %.3f ms, the interface %.3f ms, the renderer and its GL calls %.3f ms (medians)\n",
              c.median, i.median, s.median);
  std::printf("  the rest of the frame (logic, physics, sound; CPU): median %.3f ms\n", l.median);
  const double missed =
      double(std::count_if(whole.begin(), whole.end(), [](double ms) { return ms > 1000.0 / 60.0; })) /
      double(std::max<std::size_t>(1, whole.size()));
  std::printf("  whole frame (logic, build, submit, GL finished, swapped; wall): median %.3f ms, p95 %.3f ms, "
              "p99 %.3f ms, %.1f %% over 16.7 ms\n"
              "    = %.1f fps by the median (goal >= 60: %s)\n",
              w.median, w.p95, w.p99, 100.0 * missed, 1000.0 / w.median, verdict(1000.0 / w.median >= 60.0));
  std::printf("    of which the swap after the driver finished (the picture to the display): median %.3f ms, p95 %.3f ms\n",
              sw.median, sw.p95);
  std::printf("  CPU time of the whole process a frame (game, driver and rasteriser threads): median %.3f ms, p95 %.3f ms\n",
              pc.median, pc.p95);
  return 0;
}
