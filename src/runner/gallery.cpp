// The screen gallery (see gallery.h). It plays the game through its own
// buttons, as a player would, from a fresh data folder: consent, the loading
// bar, the menus, then races (the countdown, driving, the helicopter, the
// pause, a crash and its revive offer, a loss and a win) and the carousel.
#include "runner/gallery.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/heli_controller.h"
#include "hud/InGameGUI.h"
#include "persistence/prefs_keys.h"
#include "persistence/run_fields.h"
#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "runner/game_run.h"
#include "scenes/scenes.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// Room a phone's rounded corners, notch and gesture bar may take: 24 px at
// 720 px of height, in proportion elsewhere.
constexpr float kMarginAt720 = 24.0f;

class Gallery {
 public:
  Gallery(GameRun& run, fs::path dir, glm::ivec2 size) : run_(run), dir_(std::move(dir)), size_(size) {}

  Engine& engine() { return run_.engine(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  /// Frames until `done` holds, at most `seconds` of game frames. `fast`:
  /// inside a built race, the frames are not drawn (a race to its finish
  /// would take minutes of software rendering); a scene built meanwhile gets
  /// no drawing meshes, so pictures come only after a scene built with drawing on.
  bool until(const std::function<bool()>& done, double seconds, bool fast = false) {
    run_.render().set_drawing(!fast);
    bool ok = false;
    for (int i = 0; i < static_cast<int>(seconds * 60.0) && !ok; ++i) {
      ok = done();
      if (!ok) step();
    }
    run_.render().set_drawing(true);
    return ok || done();
  }
  bool click(std::string_view key) {
    const bool ok = ui::click_by_label(engine(), key);
    frames(2);
    if (!ok) note_missing(std::string("button ") + std::string(key));
    return ok;
  }
  bool shown(std::string_view name) {
    for (GameObject* o : engine().all_objects())
      if (o->name() == name && !o->destroyed() && o->active_in_hierarchy()) return true;
    return false;
  }
  InGameGUI* gui() { return engine().find_object_of_type<InGameGUI>(); }
  std::string panel() {
    InGameGUI* g = gui();
    return g ? g->panel_showing() : std::string();
  }

  /// Draws one more frame and saves it as NAME.png, with its margin check.
  void shot(const std::string& name) {
    run_.frame(1.0 / 60.0);
    const fs::path file = dir_ / (name + ".png");
    run_.render().renderer().save_screenshot(file.string());
    if (run_.window()) run_.window()->swap();
    nlohmann::json screen = {{"name", name}, {"file", file.filename().string()}, {"scene", engine().scenes().active()}};
    screen["in_margin"] = widgets_in_margin();
    std::printf("gallery: %-16s %zu widget(s) inside the safe margin\n", name.c_str(), screen["in_margin"].size());
    screens_.push_back(std::move(screen));
  }
  void note_missing(const std::string& what) {
    std::fprintf(stderr, "gallery: %s not reached\n", what.c_str());
    missing_.push_back(what);
  }

  bool write_index() const {
    nlohmann::json j = {{"size", {size_.x, size_.y}}, {"margin_px", margin()}, {"screens", screens_},
                        {"not_reached", missing_}};
    std::ofstream f(dir_ / "gallery.json");
    f << j.dump(2) << "\n";
    return bool(f);
  }
  bool complete() const { return missing_.empty(); }

 private:
  void step() {
    run_.frame(1.0 / 60.0);
    if (run_.window() && run_.render().drawing()) run_.window()->swap();
  }
  float margin() const { return kMarginAt720 * static_cast<float>(size_.y) / 720.0f; }

  // Every drawn widget whose box reaches into the margin, in window pixels.
  // Boxes that cover the whole window (dimmers) and painted backdrops are meant to.
  nlohmann::json widgets_in_margin() {
    ui::layout_all(engine());
    nlohmann::json out = nlohmann::json::array();
    const float m = margin();
    const auto w = static_cast<float>(size_.x), h = static_cast<float>(size_.y);
    for (ui::Canvas* canvas : ui::Canvas::all(engine())) {
      const float k = canvas->scale();
      std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!o.active_in_hierarchy() || o.get<ui::FullBleed>()) return;
        const auto* rt = o.get<ui::RectTransform>();
        const auto* g = o.get<ui::Graphic>();
        if (rt && g && g->is_active_and_enabled() && g->color.a > 0.02f) {
          const ui::Rect r = rt->canvas_rect();
          const float x0 = r.x * k, y0 = r.y * k, x1 = (r.x + r.w) * k, y1 = (r.y + r.h) * k;
          const bool whole_window = x0 <= 0.5f && y0 <= 0.5f && x1 >= w - 0.5f && y1 >= h - 0.5f;
          const bool off_screen = x1 <= 0 || y1 <= 0 || x0 >= w || y0 >= h;
          if (!whole_window && !off_screen && (x0 < m || y0 < m || x1 > w - m || y1 > h - m))
            out.push_back({{"name", o.name()}, {"rect", {x0, y0, x1 - x0, y1 - y0}}});
        }
        for (GameObject* c : o.children()) visit(*c);
      };
      visit(canvas->object());
    }
    return out;
  }

  GameRun& run_;
  fs::path dir_;
  glm::ivec2 size_;
  nlohmann::json screens_ = nlohmann::json::array();
  std::vector<std::string> missing_;
};

// The menus, from the first start of a fresh game.
void menus(Gallery& g) {
  g.frames(20);
  g.shot("startup");
  if (g.until([&] { return g.shown("Agree"); }, 5.0)) g.shot("consent");
  g.click("Agree");
  g.frames(30);
  g.shot("loading");
  if (!g.until([&] { return g.engine().scenes().active() == "main_menu"; }, 20.0)) g.note_missing("main menu");
  g.frames(40);
  if (g.shown("languages_panel")) {
    g.shot("first_run_languages");
    g.click(std::string("Language") + std::to_string(std::max(1, keys::get(g.engine().player_prefs(), keys::language_selected))));
  }
  g.frames(20);
  g.shot("main_menu");
  if (g.click("Settings")) {
    g.frames(20);
    g.shot("settings");
    g.click("Back");
  }
  if (g.click("Language")) {
    g.frames(20);
    g.shot("languages");
    // Choosing a language closes the panel; the one in use keeps the gallery's language.
    g.click(std::string("Language") + std::to_string(std::max(1, keys::get(g.engine().player_prefs(), keys::language_selected))));
  }
  if (g.click("Store")) {
    g.frames(30);
    g.shot("store");
    g.click("Back");
  }
  if (g.click("Play")) {
    g.frames(60);
    g.shot("car_selection");
    if (g.click("Upgrade")) {
      g.frames(30);
      g.shot("upgrades");
      g.click("Back");
    }
    if (g.click("NextLevel")) {
      g.frames(30);
      g.shot("level_selection");
    }
  }
}

// Races: level 1 from the level panel (countdown, driving, pause), a crash
// with no coins to pay (the revive offer, then the loss), a win, and the
// helicopter on level 2.
void races(Gallery& g, GameRun& run) {
  if (!g.click("LevelBtn1") || !g.until([&] { return g.engine().scenes().active() == "2"; }, 10.0)) {
    g.note_missing("race scene");
    return;
  }
  g.frames(30);
  g.shot("ready");
  g.click("Start");
  g.frames(50);
  g.shot("countdown");
  if (!g.until([] { return GameStarterRunFields::is_Race_Begin; }, 10.0)) g.note_missing("GO");
  run.enable_autopilot(false);
  g.frames(240);
  g.shot("race");
  run.disable_autopilot();  // it would resume at once
  if (g.click("Pause")) {
    g.shot("pause");
    g.click("Resume");
  }
  // A crash with nothing to pay the revive with: the offer, then the loss.
  keys::set(run.engine().player_prefs(), keys::total_coins, 0);
  run.enable_autopilot(true);
  if (g.until([&] { return g.panel() == "revive"; }, 90.0, true)) {
    g.frames(20);
    g.shot("revive_offer");
  } else {
    g.note_missing("revive offer");
  }
  if (g.until([&] { return g.panel() == "fail"; }, 30.0, true)) {
    g.frames(60);
    g.shot("lost");
  } else {
    g.note_missing("lost panel");
  }

  // A win, from a fresh start of the level.
  GameManagerRunFields::level_no = 1;
  g.engine().set_time_scale(1.0f);  // as the level end's buttons do before they load a race
  if (run.start("2")) {
    run.enable_autopilot(false);
    if (g.until([&] { return g.panel() == "success"; }, 300.0, true)) {
      g.frames(120);
      g.shot("won");
    } else {
      g.note_missing("won panel");
    }
  }

  GameManagerRunFields::level_no = 2;
  g.engine().set_time_scale(1.0f);
  if (run.start("2")) {
    // The bot presses START; the helicopter comes after some seconds of racing.
    run.enable_autopilot(false);
    if (!g.until([] { return GameStarterRunFields::is_Race_Begin; }, 15.0)) g.note_missing("GO on level 2");
    g.until([] { return false; }, 20.0, true);
    g.frames(60);
    g.shot("helicopter_race");
    if (!g.engine().find_object_of_type<heli_controller>()) g.note_missing("helicopter");
  }
}

}  // namespace

int run_gallery(const Options& opt) {
  const char* x = std::getenv("DISPLAY");
  if (!x || !*x) {
    std::fprintf(stderr, "roadfire: --gallery needs a display (run it under xvfb-run)\n");
    return 2;
  }
  const fs::path dir = opt.gallery;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    std::fprintf(stderr, "roadfire: the gallery folder '%s' cannot be made\n", dir.string().c_str());
    return 2;
  }
  // A fresh player: consent and the first-run screens come up as for a new player.
  const fs::path data = dir / ".player-data";
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  log::set_quiet(true);
  std::shared_ptr<prefs::Store> store = prefs::SqliteStore::open(prefs::store_path(data));
  for (const auto& p : opt.prefs) store->set(p.key, p.value);

  int code = 0;
  {
    RunConfig rc;
    rc.window = true;
    rc.seed = opt.seed;
    rc.ads = true;
    rc.network = false;
    rc.data_dir = data.string();
    rc.prefs = std::move(store);
    rc.window_width = opt.window_width;
    rc.window_height = opt.window_height;
    GameRun run(rc);
    if (!run.window()) {
      std::fprintf(stderr, "roadfire: --gallery could not open a window\n");
      return 2;
    }
    Gallery g(run, dir, {opt.window_width, opt.window_height});
    if (!run.start(startup_scene_name)) return 2;
    menus(g);
    races(g, run);
    run.engine().set_time_scale(1.0f);
    if (run.start("1")) {
      g.frames(240);
      g.shot("carousel");
    } else {
      g.note_missing("carousel scene");
    }
    if (!g.write_index()) code = 1;
    if (!g.complete()) code = 1;
  }
  fs::remove_all(data, ec);
  return code;
}

}  // namespace rf
