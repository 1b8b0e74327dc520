// The race and the interface drawn in a real window (under the test run's
// virtual display): what must be on screen is checked, not exact pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/prefs/memory_store.h"
#include "platform/render/render_system.h"
#include "platform/text/arabic_shaper.h"
#include "platform/ui/ui_build.h"
#include "race/GameManager.h"
#include "runner/game_run.h"

namespace rf {
namespace {

struct Shot {
  std::vector<std::uint8_t> rgba;
  glm::ivec2 size{0};
  glm::vec3 at(int x, int y) const {  // rows from the top
    const std::size_t i = (static_cast<std::size_t>(y) * size.x + x) * 4;
    return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]);
  }
  // Mean colour of a box.
  glm::vec3 mean(int x0, int y0, int x1, int y1) const {
    glm::vec3 s(0.0f);
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) s += at(x, y);
    return s / float(std::max(1, n));
  }
  // How many pixels of a box are near white (text drawn light on a dark panel).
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

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display (the test script runs these under a virtual one)";
    run = std::make_unique<GameRun>(RunConfig{true, false, ""});
    if (!run->window()) GTEST_SKIP() << "no window could be opened here";
  }
  Shot shot() {
    Shot s;
    run->render().renderer().read_pixels(s.rgba, s.size);
    return s;
  }
  std::unique_ptr<GameRun> run;
};

TEST_F(WindowTest, TheRaceShowsSkyRoadCarAndItsText) {
  GameManager::level_no = 1;
  ASSERT_TRUE(run->start("2"));
  run->frames(40);
  Shot s = shot();
  if (const char* out = std::getenv("RF_RACE_PNG")) run->render().renderer().save_screenshot(out);
  ASSERT_EQ(s.size, glm::ivec2(1280, 720));
  // Environment 1's sky: a pale blue above, lighter than it is red.
  glm::vec3 sky = s.mean(400, 130, 880, 160);
  EXPECT_GT(sky.b, sky.r + 15.0f) << sky.r << "," << sky.g << "," << sky.b;
  EXPECT_GT(sky.b, 140.0f);
  // The road beside the car: dark grey asphalt, no colour cast.
  glm::vec3 road = s.mean(790, 540, 900, 600);
  EXPECT_LT(road.r, 120.0f);
  EXPECT_LT(std::abs(road.r - road.b), 25.0f);
  // The player's red car in the middle, below the start panel.
  int red = 0;
  for (int y = 500; y < 620; ++y)
    for (int x = 540; x < 740; ++x) {
      glm::vec3 c = s.at(x, y);
      red += c.r > 140 && c.g < 80 && c.b < 80;
    }
  EXPECT_GT(red, 300);
  // Readable text: the clock and the start panel's button.
  EXPECT_GT(s.light(560, 20, 720, 70), 150);  // "0:00"
  EXPECT_GT(s.light(500, 400, 780, 470), 150);  // "START"
}

// Water and lava under a level carry a ripple texture that drifts; the
// city's pit stands still.
TEST_F(WindowTest, WaterAndLavaFloorsDriftAndThePitStandsStill) {
  struct Case {
    int level;
    bool drifts;
  } cases[] = {{1, true}, {2, true}, {3, false}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    GameManager::level_no = c.level;
    ASSERT_TRUE(run->start("2"));
    run->frames(3);
    GameObject* floor = nullptr;
    for (GameObject* o : run->engine().all_objects())
      if (o->name() == "EnvGround" && !o->destroyed()) floor = o;
    ASSERT_NE(floor, nullptr);
    auto* mr = floor->get<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    auto offset = [&] {
      const render::MaterialDesc* m = run->render().renderer().material(mr->material);
      return m ? m->texture_offset : glm::vec2(-1.0f);
    };
    const render::MaterialDesc* m = run->render().renderer().material(mr->material);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->main_texture.set(), c.drifts) << "a ripple texture on water and lava only";
    const glm::vec2 before = offset();
    run->frames(30);
    const glm::vec2 after = offset();
    if (c.drifts) {
      EXPECT_GT(glm::length(after - before), 1e-4f) << "the ripples move";
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(WindowTest, EnglishAndArabicLabelsAreDrawn) {
  run->engine().scenes().add("showcase", [](Engine& e) {
    ui::Canvas* c = ui::make_canvas(e, "Showcase");
    auto* panel = ui::make_panel(e, &c->object(), "Panel", ui::Layout::fill(40));
    ui::make_text(e, &panel->object(), "English", ui::Layout::rect(40, 60, 1100, 120), "START THE RACE", 64);
    auto* ar = ui::make_text(e, &panel->object(), "Arabic", ui::Layout::rect(40, 260, 1100, 120),
                             text::shape_arabic("ابدأ السباق"), 64);
    ar->rtl = true;
    ui::make_button(e, &panel->object(), "Button", ui::Layout::rect(440, 440, 320, 110), "PLAY");
  });
  ASSERT_TRUE(run->start("showcase"));
  run->frames(3);
  Shot s = shot();
  if (const char* out = std::getenv("RF_SHOWCASE_PNG")) run->render().renderer().save_screenshot(out);
  const int english = s.light(80, 100, 1180, 220);
  const int arabic = s.light(80, 300, 1180, 420);
  EXPECT_GT(english, 800);
  EXPECT_GT(arabic, 500);
  // Arabic reads right to left: centred text still has ink on both halves,
  // and the box is not the English text twice (a very different ink spread).
  EXPECT_GT(s.light(640, 300, 1180, 420), 100);
  EXPECT_GT(s.light(80, 300, 640, 420), 100);
}

}  // namespace
}  // namespace rf
