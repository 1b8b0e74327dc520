#include "runner/runner.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/app/report.h"
#include "platform/app/services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/sqlite_store.h"
#include "race/GameManager.h"
#include "runner/options.h"
#include "scenes/scenes.h"

namespace rf {
namespace {

double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

nlohmann::json prefs_json(const prefs::Store& store) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& e : store.entries()) {
    std::visit([&](const auto& v) { out[e.key] = v; }, e.value);
  }
  return out;
}

nlohmann::json frame_stats(std::vector<double> ms) {
  nlohmann::json j = nlohmann::json::object();
  if (ms.empty()) return {{"p50", 0.0}, {"p99", 0.0}, {"max", 0.0}};
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size() - 1) + 0.5))]; };
  return {{"p50", at(0.5)}, {"p99", at(0.99)}, {"max", ms.back()}};
}

bool write_report(const std::string& where, const nlohmann::json& j) {
  std::string text = j.dump(2) + "\n";
  if (where == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return true;
  }
  std::ofstream f(where);
  if (!f) {
    log::error("cannot write the report to " + where);
    return false;
  }
  f << text;
  return bool(f);
}

}  // namespace

int run_game(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = parse_options(args, error);
  if (!parsed) {
    std::fprintf(stderr, "roadfire: %s\n%s", error.c_str(), usage_text());
    return 2;
  }
  Options opt = *parsed;
  if (opt.help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }

  log::set_development(opt.dev);
  random().seed(opt.seed);

  std::filesystem::path data_dir = opt.data_dir.empty() ? prefs::default_data_dir() : std::filesystem::path(opt.data_dir);
  set_prefs(prefs::SqliteStore::open(prefs::store_path(data_dir)));
  for (const auto& p : opt.prefs) player_prefs().set(p.key, p.value);
  if (opt.level) GameManager::level_no = *opt.level;

  if (!opt.headless) {
    // The window arrives with the renderer; until then every run is headless.
    log::info("no window in this build yet: running headless");
    opt.headless = true;
  }
  if (opt.headless && !opt.frames && !opt.seconds) opt.seconds = 30.0;

  Engine engine;
  engine.app().development = opt.dev;
  register_scenes(engine);
  std::string first = opt.scene.empty() ? startup_scene_name : opt.scene;
  if (!engine.load_scene_now(first)) {
    std::fprintf(stderr, "roadfire: no scene named '%s'\n", first.c_str());
    return 2;
  }

  std::vector<double> frame_ms;
  const double dt = 1.0 / 60.0;
  double loop_real = 0.0;
  long frames = 0;
  while (!engine.app().quit_requested) {
    if (opt.frames && frames >= *opt.frames) break;
    if (opt.seconds && loop_real + 1e-9 >= *opt.seconds) break;
    double c0 = thread_cpu_seconds();
    engine.frame(dt);
    frame_ms.push_back((thread_cpu_seconds() - c0) * 1000.0);
    loop_real += dt;
    ++frames;
  }

  if (!opt.report.empty()) {
    nlohmann::json j = nlohmann::json::object();
    j["scene"] = engine.scenes().active();
    j["scenes"] = engine.scenes().history();
    j["frames"] = frames;
    j["real_seconds"] = engine.time().real;
    j["game_seconds"] = engine.time().game;
    j["time_scale"] = engine.time().scale;
    j["prefs"] = prefs_json(player_prefs());
    j["log_errors"] = log::error_count();
    j["frame_ms"] = frame_stats(frame_ms);
    report::fill(j);
    if (!write_report(opt.report, j)) return 1;
  }
  return 0;
}

}  // namespace rf
