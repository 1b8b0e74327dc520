// The start-up and menu screens drawn in a real window (under a virtual
// display): what must be on screen is checked, not exact pixels. With
// RF_MENU_PNG_DIR set, each screen is also saved there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "persistence/prefs_keys.h"
#include "platform/ads/consent.h"
#include "platform/ui/canvas.h"
#include "support/menu_run.h"

namespace rf::test {
namespace {

struct Shot {
  std::vector<std::uint8_t> rgba;
  glm::ivec2 size{0};
  glm::vec3 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * size.x + x) * 4;
    return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]);
  }
  glm::vec3 mean(int x0, int y0, int x1, int y1) const {
    glm::vec3 s(0.0f);
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) s += at(x, y);
    return s / float(std::max(1, n));
  }
  int light(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        glm::vec3 c = at(x, y);
        n += c.r > 200 && c.g > 200 && c.b > 200;
      }
    return n;
  }
};

class MenuWindow : public MenuRun {
 protected:
  void SetUp() override {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display (run under a virtual one)";
  }
  // A development run with English chosen: offline, the country lookup's
  // failure value would shut the language choice of a release build.
  void open_window() {
    launch(true, "");
    keys::set(store(), keys::language_selected, 1);
    run.reset();
    RunConfig config;
    config.window = true;
    config.development = true;
    config.prefs = store_;
    config.data_dir = data_dir.string();
    run = std::make_unique<GameRun>(config);
    if (!run->window()) GTEST_SKIP() << "no window could be opened here";
  }
  /// The window's pixels now; saved as `name`.png when asked to.
  Shot shot(const char* name) {
    run->frame(1.0 / 60.0);
    Shot s;
    run->render().renderer().read_pixels(s.rgba, s.size);
    if (const char* dir = std::getenv("RF_MENU_PNG_DIR"))
      run->render().renderer().save_screenshot((std::filesystem::path(dir) / (std::string(name) + ".png")).string());
    return s;
  }
  /// A widget's box in window pixels.
  ui::Rect box(const char* name) {
    GameObject* o = object(name);
    ui::layout_all(engine());
    ui::Rect r = o->get<ui::RectTransform>()->canvas_rect();
    const float k = ui::canvas_of(*o)->scale();
    return {r.x * k, r.y * k, r.w * k, r.h * k};
  }
  /// A panel's box; for a dialog, the box of the panel on its dimmed layer.
  ui::Rect panel_box(const char* name) {
    GameObject* o = object(name);
    if (GameObject* d = o->find_child("Dialog")) o = d;
    ui::layout_all(engine());
    ui::Rect r = o->get<ui::RectTransform>()->canvas_rect();
    const float k = ui::canvas_of(*o)->scale();
    return {r.x * k, r.y * k, r.w * k, r.h * k};
  }
  static bool greenish(glm::vec3 c) { return c.g > c.r + 40 && c.g > c.b + 20; }
  static bool orange(glm::vec3 c) { return c.r > 180 && c.g > 90 && c.g < 190 && c.b < 80; }  // title bars under a dim layer read a little darker
};

TEST_F(MenuWindow, StartUpMenuSettingsAndArabic) {
  open_window();
  ASSERT_TRUE(run->start("startup"));
  run->frames(20);
  Shot consent = shot("consent");
  ASSERT_EQ(consent.size, glm::ivec2(1280, 720));
  ui::Rect agree = box("Agree");
  EXPECT_TRUE(greenish(consent.mean(int(agree.x) + 20, int(agree.y) + 10, int(agree.x) + 60, int(agree.y) + 30)));
  EXPECT_GT(consent.light(int(agree.x), int(agree.y), int(agree.right()), int(agree.bottom())), 100);  // its word

  ASSERT_TRUE(click("Agree"));
  run->seconds(3.5);
  Shot loading = shot("loading_bar");
  ui::Rect bar = box("Bar");
  EXPECT_TRUE(orange(loading.mean(int(bar.x) + 10, int(bar.y) + 8, int(bar.x) + 200, int(bar.bottom()) - 8)));
  const glm::vec3 rest = loading.mean(int(bar.right()) - 120, int(bar.y) + 8, int(bar.right()) - 10, int(bar.bottom()) - 8);
  EXPECT_FALSE(orange(rest));  // half full

  ASSERT_TRUE(run_until_scene("main_menu", 5.0));
  run->frames(30);
  Shot menu = shot("menu_english");
  ui::Rect play = box("Play");
  EXPECT_TRUE(greenish(menu.mean(int(play.x) + 10, int(play.y) + 10, int(play.x) + 80, int(play.y) + 30)));
  EXPECT_GT(menu.light(int(play.x), int(play.y), int(play.right()), int(play.bottom())), 200);

  ASSERT_TRUE(click("Settings"));
  run->frames(30);
  Shot settings = shot("settings");
  ui::Rect panel = box("setting_menu_panel");
  EXPECT_TRUE(orange(settings.mean(int(panel.x) + 40, int(panel.y) + 10, int(panel.x) + 200, int(panel.y) + 60)));
  ui::Rect slider = box("MusicSlider");
  EXPECT_GT(settings.light(int(slider.x), int(slider.y) - 10, int(slider.right()), int(slider.bottom()) + 10), 50);

  ASSERT_TRUE(click("Controls"));
  ASSERT_TRUE(click("Layout2"));
  run->frames(30);
  Shot controls = shot("controls");
  ui::Rect wheel = box("Layout2");
  EXPECT_GT(controls.light(int(wheel.right()) - 80, int(wheel.y), int(wheel.right()), int(wheel.bottom())), 300);  // its tick
  ASSERT_TRUE(click("Back"));
  ASSERT_TRUE(click("Back"));

  // The other panels, each with its bright title bar.
  struct Panel {
    const char* open;
    const char* panel;
    const char* close;
  } panels[] = {{"Play", "character_Selection", "Back"},
                {"Quit", "want_to_rate", "No"},
                {"RateUs", "rate_us_panel", "Later"},
                {"Store", "store_penel_play", "Back"},
                {"Language", "languages_panel", ""}};
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.panel);
    if (std::string(p.panel) == "want_to_rate") keys::set(store(), keys::yes_no_rate_us, -1);
    ASSERT_TRUE(click(p.open));
    run->frames(30);
    Shot s = shot(p.panel);
    ui::Rect r = panel_box(p.panel);
    const glm::vec3 top = s.mean(int(r.x) + 60, int(r.y) + 10, int(r.x) + 200, int(r.y) + 60);
    EXPECT_TRUE(orange(top) || (top.r > 200 && top.g > 150 && top.b < 90)) << top.r << "," << top.g << "," << top.b;
    if (*p.close) {
      if (std::string(p.panel) == "want_to_rate") {
        object("want_to_rate")->set_active(false);  // "No" would quit
      } else {
        ASSERT_TRUE(click(p.close));
      }
    }
    if (std::string(p.panel) == "character_Selection") {
      ASSERT_TRUE(shown("main_menu_panel"));
    }
  }
  ASSERT_TRUE(click("Language5"));
  run->frames(30);
  Shot arabic = shot("menu_arabic");
  EXPECT_GT(arabic.light(int(play.x), int(play.y), int(play.right()), int(play.bottom())), 150);
  EXPECT_EQ(keys::get(store(), keys::language_selected), 5);
}

}  // namespace
}  // namespace rf::test
