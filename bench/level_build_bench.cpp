// Level building cost: loads the shipped level templates, prints what each one
// is (length, tightest corner, climb, features), then times building level 1
// into a fresh scene with physics and a null renderer, colliders included.
// Set RF_LEVEL_POINTS=1 to also print where each control point falls along
// the track (for authoring).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "race/level/level_builder.h"
#include "race/level/level_loader.h"
#include "race/level/track_geometry.h"

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort a measurement.
double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

// Prints the table of all levels first, then times the build. Exits with 1 when there are no
// templates or a build returns no root.
int main() {
  using namespace rf;
  const std::string dir = std::string(RF_SOURCE_DIR) + "/assets/levels";
  const auto levels = level::load_all(dir);
  if (levels.empty()) {
    std::printf("no level templates in %s\n", dir.c_str());
    return 1;
  }
  // Only the variable's presence counts: RF_LEVEL_POINTS=0 turns the listing on too.
  const bool points = std::getenv("RF_LEVEL_POINTS") != nullptr;
  std::printf("%-4s %-22s %3s %8s %9s %11s %3s %3s %3s %3s %3s %4s\n", "lvl", "name", "env", "length", "min_r",
              "climb", "cp", "rmp", "gap", "xp", "ho", "bar");
  for (const auto& [n, lt] : levels) {
    const level::TrackPath path(lt.track);
    const auto [radius, where] = path.tightest_corner();
    const auto [lo, hi] = path.height_range();
    std::printf("%-4d %-22s %3d %7.0fm %6.0fm@%-5.0f %4.0f..%-4.0fm %3zu %3zu %3zu %3zu %3zu %4s\n", n, lt.name.c_str(),
                lt.env, path.length(), radius, where, lo, hi, lt.checkpoints.size(), lt.ramps.size(), lt.gaps.size(),
                lt.xp.size(), lt.handovers.size(), lt.track.barriers ? "yes" : "no");
    if (points) {
      for (std::size_t i = 0; i < lt.track.points.size(); ++i)
        std::printf("    point %2zu at %7.1f m\n", i, path.nearest(lt.track.points[i]));
      // Samples the corner radius every 50 m as 1 / curvature. The floor of 1e-5 keeps a straight
      // from dividing by zero and prints it as 100000.
      for (float s = 0.0f; s < path.length(); s += 50.0f)
        std::printf("    s %6.0f  r %7.0f\n", s, 1.0f / std::max(1e-5f, std::abs(path.curvature(s))));
    }
  }

  // Times the first entry of the loaded levels, whatever its number; the last line prints which
  // one it was.
  const auto first = levels.begin();
  std::vector<double> times, sync_times;
  std::size_t objects = 0;
  // Each run gets its own engine, physics and renderer, so no run builds into objects left by the
  // one before.
  for (int run = 0; run < 12; ++run) {
    log::set_quiet(true);
    Engine engine;
    PhysicsSystem physics(engine);
    RenderSystem render(engine, render::create_null_renderer());
    const auto t0 = Clock::now();
    GameObject* root = level::build_level(engine, first->second);
    const double build = ms_since(t0);
    const auto t1 = Clock::now();
    // Timed apart from the build to show the colliders' share, then added to it, so the total
    // covers both.
    physics.sync_now();
    sync_times.push_back(ms_since(t1));
    times.push_back(build + sync_times.back());
    objects = engine.object_count();
    if (!root) return 1;
  }
  log::set_quiet(false);
  // With 12 runs the median is index 6, the upper of the two middle values. The two lists are
  // sorted separately, so the total and the collider figure may come from different runs.
  std::sort(times.begin(), times.end());
  std::sort(sync_times.begin(), sync_times.end());
  std::printf("\nbuild level %d (%s): median %.1f ms, best %.1f ms (of which colliders %.1f ms), %zu objects; target <= 150 ms\n",
              first->first, first->second.name.c_str(), times[times.size() / 2], times.front(),
              sync_times[sync_times.size() / 2], objects);
  return 0;
}
