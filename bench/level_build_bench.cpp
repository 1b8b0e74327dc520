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

#include "combat/combat_templates.h"
#include "effects/level_dressing.h"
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

int main() {
  using namespace rf;
  const std::string dir = std::string(RF_SOURCE_DIR) + "/assets/levels";
  const auto levels = level::load_all(dir);
  if (levels.empty()) {
    std::printf("no level templates in %s\n", dir.c_str());
    return 1;
  }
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
      for (float s = 0.0f; s < path.length(); s += 50.0f)
        std::printf("    s %6.0f  r %7.0f\n", s, 1.0f / std::max(1e-5f, std::abs(path.curvature(s))));
    }
  }

  const auto first = levels.begin();
  std::vector<double> times, sync_times;
  std::size_t objects = 0;
  for (int run = 0; run < 12; ++run) {
    log::set_quiet(true);
    Engine engine;
    PhysicsSystem physics(engine);
    RenderSystem render(engine, render::create_null_renderer());
    const auto t0 = Clock::now();
    level::LevelBuildOptions dressed;
    rf::dress_level(dressed);
    GameObject* root = level::build_level(engine, first->second, dressed);
    const double build = ms_since(t0);
    const auto t1 = Clock::now();
    physics.sync_now();
    sync_times.push_back(ms_since(t1));
    times.push_back(build + sync_times.back());
    objects = engine.object_count();
    if (!root) return 1;
  }
  log::set_quiet(false);
  std::sort(times.begin(), times.end());
  std::sort(sync_times.begin(), sync_times.end());
  std::printf("\nbuild level %d (%s): median %.1f ms, best %.1f ms (of which colliders %.1f ms), %zu objects; target <= 150 ms\n",
              first->first, first->second.name.c_str(), times[times.size() / 2], times.front(),
              sync_times[sync_times.size() / 2], objects);

  // The most a level file may ask for: every placed list at its cap, turrets
  // with their guns. Half the entries give half the cost when the build is
  // linear in what the file holds.
  for (const std::size_t n : {level::kMaxPlaced / 2, level::kMaxPlaced}) {
    level::LevelTemplate lt = first->second;
    const float len = level::TrackPath(lt.track).length();
    for (std::size_t i = 0; i < n; ++i) {
      const float at = len * 0.05f + len * 0.9f * static_cast<float>(i) / static_cast<float>(n);
      lt.turrets.push_back({at, i % 2 ? 1 : -1});
      lt.arrows.push_back({at, i % 2 ? -1 : 1});
      lt.xp.push_back({at, 0.0f});
      lt.time_zones.push_back({at, level::TimeKind::time1, 2.0f});
    }
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
      log::set_quiet(true);
      Engine engine;
      PhysicsSystem physics(engine);
      RenderSystem render(engine, render::create_null_renderer());
      level::LevelBuildOptions opt;
      opt.turret = combat::turret();
      rf::dress_level(opt);
      const auto t0 = Clock::now();
      level::build_level(engine, lt, opt);
      physics.sync_now();
      for (int f = 0; f < 60; ++f) engine.frame(1.0 / 60.0);  // a second of play: the turrets fire
      runs.push_back(ms_since(t0));
      objects = engine.object_count();
    }
    log::set_quiet(false);
    std::sort(runs.begin(), runs.end());
    std::printf("level %d with %zu turrets, arrows, pick-ups and time zones: build and 1 s of play median %.1f ms, "
                "%zu objects\n",
                first->first, n, runs[runs.size() / 2], objects);
  }
  return 0;
}
