// The selection screens drawn in a real window (under a virtual display):
// the car selection with its showroom, the upgrade panel, the store and the
// level panel with locked and unlocked levels. What must be on screen is
// checked, not exact pixels. With RF_SEL_PNG_DIR set, each screen is also
// saved there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "persistence/Language_Changer_Manager.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/canvas.h"
#include "race/GameManager.h"
#include "race/game_starter.h"
#include "scenes/selection_run.h"

namespace rf::test {
namespace {

struct Shot {
  std::vector<std::uint8_t> rgba;
  glm::ivec2 size{0};
  glm::vec3 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * size.x + x) * 4;
    return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]);
  }
  glm::vec3 mean(const ui::Rect& r) const {
    glm::vec3 s(0.0f);
    int n = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
      for (int x = int(r.x); x < int(r.right()); ++x, ++n) s += at(x, y);
    return s / float(std::max(1, n));
  }
  /// Pixels in the rect for which `pred` holds.
  template <class P>
  int count(const ui::Rect& r, P pred) const {
    int n = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
      for (int x = int(r.x); x < int(r.right()); ++x) n += pred(at(x, y));
    return n;
  }
};

bool red(glm::vec3 c) { return c.r > 150 && c.g < 90 && c.b < 90; }
bool green(glm::vec3 c) { return c.g > c.r + 40 && c.g > c.b + 20; }
bool grey(glm::vec3 c) { return std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 22 && c.r > 40 && c.r < 120; }
bool gold(glm::vec3 c) { return c.r > 200 && c.g > 150 && c.b < 90; }
bool orange(glm::vec3 c) { return c.r > 200 && c.g > 90 && c.g < 190 && c.b < 80; }

class SelectionWindow : public SelectionRun {
 protected:
  void SetUp() override {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display (run under a virtual one)";
    launch(false, "");
    keys::set(store(), keys::language_selected, 1);
    keys::set(store(), keys::total_coins, 2400);
    keys::set(store(), keys::levels_unlocked, 7);
    run.reset();
    RunConfig config;
    config.window = true;
    config.prefs = store_;
    config.data_dir = data_dir.string();
    run = std::make_unique<GameRun>(config);
    if (!run->window()) GTEST_SKIP() << "no window could be opened here";
    ASSERT_TRUE(run->start("main_menu"));
    run->frames(30);
  }
  Shot shot(const char* name) {
    run->frame(1.0 / 60.0);
    Shot s;
    run->render().renderer().read_pixels(s.rgba, s.size);
    if (const char* dir = std::getenv("RF_SEL_PNG_DIR"))
      run->render().renderer().save_screenshot((std::filesystem::path(dir) / (std::string(name) + ".png")).string());
    return s;
  }
  /// The box of the shown object of that name, in window pixels.
  ui::Rect box(const char* name) {
    GameObject* o = object(name);
    for (GameObject* x : engine().all_objects())
      if (x->name() == name && x->active_in_hierarchy()) o = x;
    ui::layout_all(engine());
    ui::Rect r = o->get<ui::RectTransform>()->canvas_rect();
    const float k = ui::canvas_of(*o)->scale();
    return {r.x * k, r.y * k, r.w * k, r.h * k};
  }
  static ui::Rect inset(ui::Rect r, float m) { return {r.x + m, r.y + m, r.w - 2 * m, r.h - 2 * m}; }
  /// A mouse drag through the window system, as a player's would arrive.
  void drag(glm::vec2 from, glm::vec2 by, int frames) {
    auto push_button = [](Uint32 type, glm::vec2 at) {
      SDL_Event ev{};
      ev.type = type;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      ev.button.x = static_cast<int>(at.x);
      ev.button.y = static_cast<int>(at.y);
      SDL_PushEvent(&ev);
    };
    push_button(SDL_MOUSEBUTTONDOWN, from);
    run->frame(1.0 / 60.0);
    for (int i = 1; i <= frames; ++i) {
      const glm::vec2 at = from + by * (static_cast<float>(i) / static_cast<float>(frames));
      SDL_Event ev{};
      ev.type = SDL_MOUSEMOTION;
      ev.motion.x = static_cast<int>(at.x);
      ev.motion.y = static_cast<int>(at.y);
      SDL_PushEvent(&ev);
      run->frame(1.0 / 60.0);
    }
    push_button(SDL_MOUSEBUTTONUP, from + by);
    run->frame(1.0 / 60.0);
  }
  /// Share of the pixels in `r` that differ clearly between two shots.
  static double changed(const Shot& a, const Shot& b, const ui::Rect& r) {
    int n = 0, total = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
      for (int x = int(r.x); x < int(r.right()); ++x, ++total) {
        const glm::vec3 d = glm::abs(a.at(x, y) - b.at(x, y));
        n += d.r + d.g + d.b > 60.0f;
      }
    return total ? double(n) / total : 0.0;
  }
};

TEST_F(SelectionWindow, CarsUpgradesStoreAndLevels) {
  // The car selection: the red hatchback on its stand in the showroom window.
  ASSERT_TRUE(click("Play"));
  run->frames(90);
  Shot cars = shot("car_selection");
  const ui::Rect window = inset(box("ShowroomWindow"), 8);
  EXPECT_GT(cars.count(window, red), 1500) << "car 1 is red";
  const ui::Rect title = box("TitleBar");
  EXPECT_GT(cars.count({title.x + 700, title.y + 10, 150, 50}, orange), 5000);
  EXPECT_LT(cars.count({0, 0, 30, 720}, [](glm::vec3 c) { return c.r + c.g + c.b < 60; }), 100)
      << "only the showroom camera draws the showroom";
  // The next car, still locked: its price and the buy button.
  ASSERT_TRUE(click("NextCar"));
  run->frames(60);
  Shot locked = shot("car_selection_locked");
  const ui::Rect under_ribbon{window.x, window.y + 80, window.w, window.h - 80};
  EXPECT_LT(locked.count(under_ribbon, red), 200) << "the blue car replaced the red one";
  EXPECT_GT(locked.count(under_ribbon, [](glm::vec3 c) { return c.b > 150 && c.r < 90; }), 1500);
  EXPECT_GT(locked.count(box("Buy"), green), 20000);
  EXPECT_GT(locked.count(box("LockedRibbon"), red), 4000);
  ASSERT_TRUE(click("PrevCar"));

  // The upgrade panel of car 1.
  ASSERT_TRUE(click("Upgrade"));
  run->frames(30);
  Shot up = shot("upgrade_panel");
  EXPECT_GT(up.count(box("Upgrade_clipsize"), green), 6000);
  EXPECT_GT(up.count(box("LevelBar"), orange), 1000);  // level 1 of 5
  ASSERT_TRUE(click("Back"));
  // Back on the car panel, a banner of our other games across the showroom's sky.
  run->frames(10);
  Shot back = shot("car_selection_banner");
  const ui::Rect strip = box("BannerSet");
  int changed = 0;
  for (int y = int(strip.y); y < int(strip.bottom()); ++y)
    for (int x = int(strip.x); x < int(strip.right()); ++x) {
      const glm::vec3 d = glm::abs(back.at(x, y) - cars.at(x, y));
      changed += d.r + d.g + d.b > 60.0f;
    }
  EXPECT_GT(changed, int(strip.w * strip.h / 2)) << "the banner's picture is drawn where the plain sky was";
  ASSERT_TRUE(click("Back"));

  // The store.
  ASSERT_TRUE(click("Store"));
  run->frames(30);
  Shot store = shot("store");
  EXPECT_GT(store.count(box("MedicPack1"), green), 6000);
  EXPECT_GT(store.count(box("store_penel_play"), gold), 2000);
  ASSERT_TRUE(click("Back"));

  // The level panel: seven levels open, the rest locked.
  ASSERT_TRUE(click("Play"));
  ASSERT_TRUE(click("NextLevel"));
  run->frames(40);
  Shot levels = shot("level_panel");
  EXPECT_GT(levels.count(box("LevelBtn7"), green), 12000);
  EXPECT_GT(levels.count(box("LevelLocked8"), grey), 8000);
  EXPECT_LT(levels.count(box("LevelLocked8"), green), 100);
}

TEST_F(SelectionWindow, TheCarPanelInArabic) {
  keys::set(store(), keys::language_selected, 5);
  if (Language_Changer_Manager* m = Language_Changer_Manager::get(engine())) m->language_has_been_changed();
  ASSERT_TRUE(run->start("main_menu"));
  run->frames(30);
  ASSERT_TRUE(click("Play"));
  ASSERT_TRUE(click("NextCar"));
  run->frames(60);
  Shot s = shot("car_selection_arabic");
  EXPECT_NE(text_of("Buy"), "BUY");
  EXPECT_GT(s.count(box("Buy"), green), 20000);
  EXPECT_FALSE(visible("Upgrade"));  // car 2 is not owned
  ASSERT_TRUE(click("PrevCar"));
  ASSERT_TRUE(click("Upgrade"));
  run->frames(30);
  shot("upgrade_panel_arabic");
}

TEST_F(SelectionWindow, TheCarouselAndTheRacesItems) {
  // The carousel: the selected car stops in the middle of the road.
  ASSERT_TRUE(run->start("1"));
  run->frames(240);  // in, and its turn in the middle
  Shot parade = shot("carousel");
  ui::Rect middle{440, 250, 400, 260};
  EXPECT_GT(parade.count(middle, red), 1500) << "car 1 stands in the middle";

  // The race: the item buttons with their counts, then the store over the paused race.
  keys::set(store(), keys::air_strike_count, 0);
  keys::set(store(), keys::grenade_count, 3);
  GameManager::level_no = 1;
  ASSERT_TRUE(run->start("2"));
  run->frames(5);
  ASSERT_TRUE(click("Start"));
  for (int i = 0; i < 600 && !game_starter::is_Race_Begin; ++i) run->frames(1);
  ASSERT_TRUE(game_starter::is_Race_Begin);
  run->frames(60);
  Shot hud = shot("race_items");
  EXPECT_GT(hud.count(box("Item0"), red), 2000);
  EXPECT_GT(hud.count(box("Badge"), gold), 300);
  ASSERT_TRUE(click("Item2"));  // a grenade thrown
  run->frames(20);
  shot("race_grenade");
  ASSERT_TRUE(click("Item0"));  // no air strike left: the store
  run->frames(40);
  Shot store = shot("race_store");
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_GT(store.count(box("AirStrikePack1"), red), 6000);
}


TEST_F(SelectionWindow, ADragCirclesTheCarInTheShowroomAndInTheCarousel) {
  // The showroom: the camera goes round the red hatchback and keeps it in view.
  ASSERT_TRUE(click("Play"));
  run->frames(120);
  GameObject* cam = object("ShowroomCamera");
  const ui::Rect window = inset(box("ShowroomWindow"), 8);
  Shot before = shot("showroom_orbit_before");
  const glm::vec3 was = cam->position();
  drag({window.x + window.w * 0.3f, window.y + window.h * 0.5f}, {260, -60}, 30);
  run->frames(60);
  Shot after = shot("showroom_orbit_after");
  EXPECT_GT(glm::distance(cam->position(), was), 1.5f) << "the camera moved round the stand";
  EXPECT_NEAR(glm::distance(cam->position(), object("CamFocus")->position()), glm::distance(was, object("CamFocus")->position()),
              0.3f);
  EXPECT_GT(changed(before, after, window), 0.2);
  EXPECT_GT(after.count(window, red), 1500) << "the car is still in view";
  // Back in the garage later, the camera starts from the front again.
  ASSERT_TRUE(click("Back"));
  ASSERT_TRUE(click("Play"));
  run->frames(30);
  EXPECT_LT(glm::distance(cam->position(), was), 0.05f);
  ASSERT_TRUE(click("Back"));

  // The carousel: the camera leaves its place facing the road and circles the car in the middle.
  ASSERT_TRUE(run->start("1"));
  run->frames(240);
  GameObject* parade = engine().find_with_tag("MainCamera");
  Shot front = shot("carousel_orbit_before");
  const glm::vec3 at = parade->position();
  drag({900, 300}, {-300, 40}, 30);
  run->frames(60);
  Shot round = shot("carousel_orbit_after");
  EXPECT_GT(glm::distance(parade->position(), at), 2.0f);
  EXPECT_GT(changed(front, round, {0, 0, 1280, 720}), 0.2);
  EXPECT_GT(round.count({240, 150, 800, 450}, red), 1500) << "car 1 is still in view";
}

}  // namespace
}  // namespace rf::test
