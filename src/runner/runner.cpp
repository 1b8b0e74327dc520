#include "runner/runner.h"

#include <time.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "hud/InGameGUI.h"
#include "race/CarStatus.h"
#endif

#include "persistence/prefs_keys.h"
#include "ads/ads_services.h"
#include "ads/ads_settings.h"
#include "platform/app/asset_folder.h"
#include "platform/app/report.h"
#include "platform/app/services.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_renderer.h"
#include "persistence/run_fields.h"
#include "runner/level_check.h"
#include "race/level/level_loader.h"
#include "runner/bench_mode.h"
#include "runner/frame_pacer.h"
#include "runner/gallery.h"
#include "runner/game_run.h"
#include "runner/options.h"
#include "scenes/scenes.h"

namespace rf {
namespace {

// Visiting the stored variant keeps the type of a value, so numbers become JSON numbers and text
// becomes JSON strings.
nlohmann::json prefs_json(const prefs::Store& store) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& e : store.entries()) std::visit([&](const auto& v) { out[e.key] = v; }, e.value);
  return out;
}

// Takes the list by value because it sorts it, leaving the caller's frame order alone.
nlohmann::json frame_stats(std::vector<double> ms) {
  if (ms.empty()) return {{"p50", 0.0}, {"p99", 0.0}, {"max", 0.0}};
  std::sort(ms.begin(), ms.end());
  // Picks the nearest sample, with no interpolation: for 100 frames, p99 is index 0.99 * 99 + 0.5
  // = 98.51, cut to 98. The early return for an empty list matters here, as size() - 1 would wrap
  // around.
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

// A folder the player's progress cannot live in stops the run before
// anything is opened: a file of that name, or a folder that cannot be made
// or written to. A folder that already holds a save is left to the store to
// open, whatever it can still write.
std::string data_dir_problem(const std::filesystem::path& dir) {
  std::error_code ec;
  const auto st = std::filesystem::status(dir, ec);
  if (std::filesystem::exists(st) && !std::filesystem::is_directory(st)) return "is not a folder";
  if (!std::filesystem::exists(st)) {
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot be made: " + ec.message();
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0 && !std::filesystem::exists(prefs::store_path(dir), ec))
    return std::string("cannot be written to: ") + std::strerror(errno);
  return {};
}

// "1:05": the race clock as the level end shows it.
std::string clock_text(double seconds) {
  const long s = std::max(0L, std::lround(seconds));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

// A few lines a person reads before the report: what the last race was and
// how it went.
std::string summary_text(const nlohmann::json& j) {
  const nlohmann::json coins = j.value("prefs", nlohmann::json::object()).value("total_coins", nlohmann::json(0));
  const std::string total = coins.is_number() ? coins.dump() : "?";
  const nlohmann::json r = j.value("race", nlohmann::json::object());
  if (r.value("races", 0) == 0)
    return "No race was played: the run ended on '" + j.value("scene", std::string()) + "' after " +
           clock_text(j.value("real_seconds", 0.0)) + ". Coins: " + total + ".\n";
  const std::string outcome = r.value("outcome", std::string("none"));
  std::string out = "Level " + std::to_string(r.value("level", 0)) + ": " +
                    (outcome == "won" ? "won" : outcome == "lost" ? "lost" : "not finished") + "\n";
  out += "  time    " + clock_text(r.value("race_seconds", 0.0)) + "\n";
  out += "  coins   +" + std::to_string(r.value("coins_awarded", 0)) + " (" + total + " in all)\n";
  out += "  kills   " + std::to_string(r.value("opponents_destroyed", 0)) + " opponent cars destroyed\n";
  if (const int races = r.value("races", 0); races > 1)
    out += "  races   " + std::to_string(races) + " (" + std::to_string(r.value("wins", 0)) + " won)\n";
  return out;
}

bool display_available() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// One run driven frame by frame: by the loop below on the desktop, by the
// browser's frame callback on the web.
struct Loop {
  Loop(const Options& o, const RunConfig& rc, std::chrono::steady_clock::time_point started_at)
      : opt(o), run(rc), started(started_at) {
    // The first run shows the game in the system's language when it is one of ours.
    run.engine().app().locale = system_locale();
    if (opt.autoplay) run.enable_autopilot(opt.autoplay_mode == "crash", opt.autoplay_levels);
    if (!opt.keys.empty()) {
      std::string why;
      auto script = KeyScript::load(opt.keys, why);
      if (!script) {
        std::fprintf(stderr, "roadfire: --keys %s\n", why.c_str());
        exit_code = 2;
        return;
      }
      run.set_key_script(std::move(*script));
    }
    std::string first = opt.scene.empty() ? startup_scene_name : opt.scene;
    if (!run.start(first)) {
      std::fprintf(stderr, "roadfire: no scene named '%s'\n", first.c_str());
      exit_code = 2;
    }
#ifndef __EMSCRIPTEN__  // the browser's frame callback hides what its GPU process spends
    if (run.window()) run.enable_auto_render_scale();
#endif
    pacer.restart();  // the first frame's time starts after the first scene is built
  }

  bool finished() {
    Engine& engine = run.engine();
#ifdef __EMSCRIPTEN__
    // A page cannot close itself: the game stays where it is.
    if (engine.app().quit_requested) {
      log::info("quit: the page stays open (a browser tab is closed by the player)");
      engine.app().quit_requested = false;
    }
#endif
    if ((opt.frames && frames >= *opt.frames) || (opt.seconds && loop_real + 1e-9 >= *opt.seconds)) return true;
#ifdef __EMSCRIPTEN__
    return false;  // the page goes on after the bot's last level, as after a player's
#else
    return engine.app().quit_requested || (run.autopilot() && run.autopilot()->finished());
#endif
  }

  /// One frame; false once the run is over.
  bool frame() {
    if (finished()) return false;
    render::Window* window = run.window();
    double dt = 1.0 / 60.0;
    if (window) dt = pacer.begin_frame();
    run.frame(dt);
    frame_ms.push_back(run.last_frame_ms());
    loop_real += dt;
    ++frames;
    if (window) {
      if (finished() && !opt.screenshot.empty()) run.render().renderer().save_screenshot(opt.screenshot);
#ifndef __EMSCRIPTEN__
      if (window->synchronised()) {
        // The swap will wait for the display: the frame's own time ends when
        // the driver has drawn it, or a fast frame would look as slow as the refresh.
        run.render().renderer().finish();
        pacer.picture_ready();
      }
#endif
      window->swap();
#ifdef __EMSCRIPTEN__  // the browser paces its frame callback itself
      pacer.end_frame(0);
#else
      run.frame_shown(pacer.end_frame(run.engine().app().target_frame_rate));
#endif
    }
    return true;
  }

  nlohmann::json report() {
    Engine& engine = run.engine();
    nlohmann::json j = nlohmann::json::object();
    j["scene"] = engine.scenes().active();
    j["scenes"] = engine.scenes().history();
    j["frames"] = frames;
    // Wall-clock time of the whole run; a headless frame's 1/60 s is game time, not time spent.
    j["real_seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    j["game_seconds"] = engine.time().game;
    j["time_scale"] = engine.time().scale;
    j["prefs"] = prefs_json(engine.player_prefs());
    j["log_errors"] = log::error_count();
    j["frame_ms"] = frame_stats(frame_ms);
    j["window"] = run.window() != nullptr;
    if (run.window()) {
      nlohmann::json pacing = pacer.report(engine.app().target_frame_rate);
      const render::Renderer& r = run.render().renderer();
      const render::AutoRenderScale* a = run.auto_render_scale();
      pacing["render_scale"] = {{"last", r.render_scale()}, {"automatic", a != nullptr}};
      if (a)
        pacing["render_scale"].update({{"lowest", a->lowest()}, {"steps_down", a->steps_down()}, {"steps_up", a->steps_up()}});
      j["frame_pacing"] = std::move(pacing);
    }
    engine.own<report::Report>().fill(j);
    if (run.autopilot()) j["autopilot"] = run.autopilot()->report();
    if (const KeyScript* keys = run.key_script())
      j["key_script"] = {{"race_seconds", keys->race_seconds()}, {"events", keys->events().size()},
                         {"events_played", keys->played()}};
    return j;
  }

  Options opt;
  GameRun run;
  std::vector<double> frame_ms;
  double loop_real = 0.0;
  long frames = 0;
  std::chrono::steady_clock::time_point started;
  FramePacer pacer;
  int exit_code = 0;
};

#ifdef __EMSCRIPTEN__
Loop* web_loop = nullptr;
#endif

}  // namespace

int run_game(int argc, char** argv, const BuildInfo& build) {
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = parse_options(args, error);
  if (!parsed) {
    std::fprintf(stderr, "roadfire: %s (roadfire --help lists the flags)\n", error.c_str());
    return 2;
  }
  Options opt = *parsed;
  if (opt.help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("roadfire %s (commit %s)\n", build.version, build.commit);
    return 0;
  }
  // Without its data the game would start with no text, levels or sounds.
  const AssetSearch assets = find_asset_folder(program_asset_places());
  if (assets.root.empty()) {
    std::fprintf(stderr, "roadfire: %s\n", describe_missing_assets(assets).c_str());
    return 2;
  }
  set_assets_root(assets.root.string());
  if (!opt.bench.empty()) return run_bench(opt);
  if (!opt.gallery.empty()) return run_gallery(opt);
  if (opt.check_levels)
    return level::run_level_check({std::filesystem::path(assets_root()) / "levels", true, opt.level.value_or(0)}, stdout);

  log::set_development(opt.dev);

  std::filesystem::path data_dir = opt.data_dir.empty() ? prefs::default_data_dir() : std::filesystem::path(opt.data_dir);
  if (opt.analytics_dump) return promo::analytics_dump(data_dir);
  if (!opt.data_dir.empty())
    if (std::string why = data_dir_problem(data_dir); !why.empty()) {
      std::fprintf(stderr, "roadfire: --data-dir '%s' %s\n", opt.data_dir.c_str(), why.c_str());
      return 2;
    }
  std::string settings_problem;
  promo::Settings ads_settings;
  if (!promo::load_settings(ads_settings, opt.settings, &settings_problem)) {
    std::fprintf(stderr, "roadfire: --settings '%s': %s\n", opt.settings.c_str(), settings_problem.c_str());
    return 2;
  }
  std::shared_ptr<prefs::Store> store = prefs::SqliteStore::open(prefs::store_path(data_dir));
  for (const auto& p : opt.prefs) store->set(p.key, p.value);
  if (opt.level) {
    // The level asked for is the one played: not loading it is an error, not
    // a random other level in its place.
    const level::LoadResult asked = level::load_level_number(std::filesystem::path(assets_root()) / "levels", *opt.level);
    if (!asked.ok()) {
      std::fprintf(stderr, "roadfire: level %d cannot be played: %s\n", *opt.level, asked.message().c_str());
      return 2;
    }
    GameManagerRunFields::level_no = *opt.level;
  }

  if (!opt.headless && !display_available()) {
    log::info("no display found: running headless");
    opt.headless = true;
  }
  if (opt.headless && !opt.frames && !opt.seconds) opt.seconds = opt.autoplay ? 600.0 : 30.0;

  RunConfig rc;
  rc.window = !opt.headless;
  rc.seed = opt.seed;
  rc.development = opt.dev;
  rc.record = opt.record;
  rc.ads = true;
  rc.data_dir = data_dir.string();
  rc.prefs = std::move(store);
  rc.ads_settings = std::move(ads_settings);
  auto loop = std::make_unique<Loop>(opt, rc, started);
  if (loop->exit_code != 0) return loop->exit_code;
#ifdef __EMSCRIPTEN__
  // The browser calls each frame; the run lives as long as the page.
  web_loop = loop.release();
  emscripten_set_main_loop_arg(
      [](void* l) {
        if (!static_cast<Loop*>(l)->frame()) emscripten_cancel_main_loop();
      },
      web_loop, 0, 0);
  return 0;
#else
  while (loop->frame()) {
  }
  if (!opt.screenshot.empty() && !loop->run.window()) log::warn("no window: --screenshot needs a display");
  if (!opt.report.empty() || opt.summary) {
    const nlohmann::json j = loop->report();
    if (opt.summary) {
      const std::string text = summary_text(j);
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
    }
    if (!opt.report.empty() && !write_report(opt.report, j)) return 1;
  }
  return 0;
#endif
}

}  // namespace rf

#ifdef __EMSCRIPTEN__
// The run report, as the page reads it (the desktop writes it at the end).
extern "C" EMSCRIPTEN_KEEPALIVE const char* rf_report() {
  static std::string text;
  if (!rf::web_loop) return "{}";
  nlohmann::json j = rf::web_loop->report();
  // Where the player's car is, so the page can tell that it moves.
  for (rf::GameObject* c : rf::web_loop->run.engine().find_all_with_tag(rf::tags::car))
    if (auto* st = c->get<rf::CarStatus>(); st && !st->Is_AiCar) {
      const glm::vec3 p = c->position();
      const glm::vec3 f = c->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
      j["player"] = {{"position", {p.x, p.y, p.z}}, {"forward", {f.x, f.y, f.z}}};
    }
  j["audio_device"] = rf::web_loop->run.audio().device().name();
  // The race clock as the HUD shows it.
  if (rf::GameObject* hud = rf::web_loop->run.engine().find_with_tag(rf::tags::ingamegui))
    if (auto* gui = hud->get<rf::InGameGUI>(); gui && gui->timerText.get()) j["hud_clock"] = gui->timerText->text;
  text = j.dump();
  return text.c_str();
}

// Where a visible widget (by label or object name) is on the canvas, in
// canvas pixels, so a page script can tap it as a player would: {"x", "y",
// "width", "height"} (the canvas size), or null when none is shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rf_widget(const char* key) {
  static std::string text;
  nlohmann::json j;
  if (rf::web_loop) {
    rf::Engine& engine = rf::web_loop->run.engine();
    if (const rf::ui::Selectable* w = rf::ui::find_selectable(engine, key)) {
      const glm::vec2 c = rf::ui::window_center(w->object());
      const glm::ivec2 size = rf::web_loop->run.render().size();
      j = {{"x", c.x}, {"y", c.y}, {"width", size.x}, {"height", size.y}};
    }
  }
  text = j.dump();
  return text.c_str();
}

// Gravity in g along the screen's axes from the browser's device orientation.
extern "C" EMSCRIPTEN_KEEPALIVE void rf_set_tilt(float x, float y, float z) {
  if (rf::web_loop) rf::web_loop->run.input().set_accelerometer({x, y, z});
}
#endif
