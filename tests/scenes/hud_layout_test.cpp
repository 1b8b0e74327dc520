// The race interface drawn in a real window at 1280x720 (under the test
// run's virtual display): on the running HUD, the pause menu, the success
// panel and the revive offer, every shown button lies on the screen and
// clear of the others, and every shown text fits its box in the font it is
// drawn with; the pause menu darkens the race behind it. With
// RF_SCREENSHOT_DIR set, each screen is also saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/draw_list.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "race/HitText.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

struct Box {
  std::string name;
  ui::Rect r;
};

ui::Rect bounds(const GameObject& o) {
  auto* rt = o.get<ui::RectTransform>();
  return rt ? rt->placement().bounds() : ui::Rect{};
}

std::string path_of(const GameObject& o) {
  std::string p = o.name();
  for (const GameObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

class HudLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display (the test script runs these under a virtual one)";
    r = std::make_unique<RaceRun>(1, test::with_ints({{"levels_unlocked", 1}, {"total_coins", 1250}}),
                                  RunConfig{true, false, ""});
    if (!r->run->window()) GTEST_SKIP() << "no window could be opened here";
    ASSERT_TRUE(r->started);
  }

  // Every shown button under `root` (or every canvas when null): on screen,
  // not on top of another; every shown text: inside its box.
  void check_screen(const std::string& name, GameObject* root, std::vector<GameObject*> panels = {}) {
    r->frames(2);
    ui::layout_all(r->engine());
    std::vector<Box> buttons;
    for (ui::Button* b : r->engine().find_objects_of_type<ui::Button>()) {
      GameObject& o = b->object();
      if (!o.active_in_hierarchy() || (root && !is_under(o, *root))) continue;
      buttons.push_back({path_of(o), bounds(o)});
    }
    EXPECT_FALSE(buttons.empty()) << name;
    for (const Box& b : buttons) {
      EXPECT_GE(b.r.x, -0.5f) << name << ": " << b.name << " leaves the screen";
      EXPECT_GE(b.r.y, -0.5f) << name << ": " << b.name << " leaves the screen";
      EXPECT_LE(b.r.right(), 1280.5f) << name << ": " << b.name << " leaves the screen";
      EXPECT_LE(b.r.bottom(), 720.5f) << name << ": " << b.name << " leaves the screen";
    }
    // Shown pop-ups and boxes of the HUD count like buttons: nothing may cover them.
    for (GameObject* p : panels)
      if (p && p->active_in_hierarchy()) buttons.push_back({path_of(*p), bounds(*p)});
    for (std::size_t i = 0; i < buttons.size(); ++i)
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        const ui::Rect& a = buttons[i].r;
        const ui::Rect& b = buttons[j].r;
        const float w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
        const float h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
        EXPECT_FALSE(w > 1.0f && h > 1.0f) << name << ": " << buttons[i].name << " overlaps " << buttons[j].name;
      }
    const ui::TextMeasurer& m = ui::text_measurer();
    for (ui::Text* t : r->engine().find_objects_of_type<ui::Text>()) {
      GameObject& o = t->object();
      if (!o.active_in_hierarchy() || t->text.empty() || (root && !is_under(o, *root))) continue;
      auto* rt = o.get<ui::RectTransform>();
      if (!rt) continue;
      const glm::vec2 box = rt->placement().local.size();
      const float size = t->resolved_size(box);
      const glm::vec2 need = m.measure(t->text, t->font, size, t->wrap ? box.x : 0.0f, t->line_spacing);
      EXPECT_LE(need.x, box.x + 2.0f) << name << ": \"" << t->text << "\" is wider than " << path_of(o);
      EXPECT_LE(need.y, box.y + 2.0f) << name << ": \"" << t->text << "\" is taller than " << path_of(o);
      // Wrapping may break between words only: no word wider than its box.
      std::string word;
      for (char c : t->text + " ") {
        if (c != ' ' && c != '\n') {
          word += c;
          continue;
        }
        if (!word.empty()) {
          EXPECT_LE(m.measure(word, t->font, size, 0.0f, t->line_spacing).x, box.x)
              << name << ": the word \"" << word << "\" is broken in " << path_of(o);
        }
        word.clear();
      }
    }
    if (const char* dir = std::getenv("RF_SCREENSHOT_DIR"); dir && *dir) {
      std::filesystem::create_directories(dir);
      r->run->render().renderer().save_screenshot((std::filesystem::path(dir) / (name + ".png")).string());
    }
  }
  // The race under way at once (the countdown is not what these look at).
  void start() {
    r->frames(2);  // the scene's first frame starts the HUD (which hides the race-only objects)
    r->starter().start_the_game();
    r->frames(1);
  }
  static bool is_under(const GameObject& o, const GameObject& root) {
    for (const GameObject* a = &o; a; a = a->parent())
      if (a == &root) return true;
    return false;
  }

  std::unique_ptr<RaceRun> r;
};

TEST_F(HudLayout, RunningHud) {
  start();
  r->seconds(0.5);
  ASSERT_NE(r->player(), nullptr);
  // In the air off a ramp, with a pick-up: both pop-ups show.
  GameObject* start = r->level_script()->player_start_pos.get();
  ASSERT_TRUE(r->take_the_first_ramp());
  r->place(*r->player(), start->position() + glm::vec3(0, 40.0f, 0), start->rotation());
  r->contact(*r->player(), *r->engine().find_with_tag("XP"));
  r->seconds(1.0);
  ASSERT_TRUE(r->shown(r->gui().AirTime_Panel));
  ASSERT_TRUE(r->shown(r->gui().XP_Panel));
  InGameGUI& gui = r->gui();
  check_screen("hud_running", nullptr,
               {gui.AirTime_Panel.get(), gui.XP_Panel.get(), r->first_named("ClockBox"), r->first_named("CoinsBox"),
                r->first_named("MinimapFrame")});
}

TEST_F(HudLayout, PauseMenu) {
  start();
  r->seconds(0.3);
  ASSERT_TRUE(r->click("Pause"));
  r->seconds(0.5);
  ASSERT_TRUE(r->shown(r->gui().pause_panel));
  check_screen("pause_menu", r->gui().pause_panel.get());
}

// The pause menu stands over a darkened race: the picture beside the menu
// (between the minimap and the menu's left edge, where no widget is) loses
// a good part of its brightness, and gets it back on RESUME.
TEST_F(HudLayout, PauseDarkensTheRaceBehindTheMenu) {
  start();
  r->seconds(0.3);
  auto brightness = [&] {
    r->frames(2);
    std::vector<std::uint8_t> px;
    glm::ivec2 size{0};
    r->run->render().renderer().read_pixels(px, size);
    double sum = 0;
    int n = 0;
    // Window rows count from the top here, as the interface's do.
    for (int y = 130; y < 330; y += 2)
      for (int x = 270; x < 380; x += 2) {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size.x + x) * 4];
        sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        ++n;
      }
    return sum / n;
  };
  const double racing = brightness();
  ASSERT_GT(racing, 60.0) << "the sky and the hills beside the road";
  ASSERT_TRUE(r->click("Pause"));
  r->seconds(0.5);
  const double paused = brightness();
  EXPECT_LT(paused, racing * 0.6);
  ASSERT_TRUE(r->click("Resume"));
  r->seconds(0.2);
  EXPECT_GT(brightness(), racing * 0.85);
}

TEST_F(HudLayout, SuccessPanel) {
  start();
  r->contact(*r->player(), *r->engine().find_with_tag("win"));
  ASSERT_TRUE(r->until([&] { return r->shown(r->gui().level_success_panel); }, 3.0));
  r->seconds(1.0);
  check_screen("success_panel", r->gui().level_success_panel.get());
}

TEST_F(HudLayout, AHitOpponentShowsItsHealthOverIt) {
  start();
  r->seconds(0.3);
  GameObject* opponent = nullptr;
  for (auto& c : r->level_script()->Level_Ai_Cars)
    if (c && !c->destroyed()) opponent = c.get();
  ASSERT_NE(opponent, nullptr);
  r->engine().send(opponent->find_child("HitBox"), msg::make_damage, 20);
  r->seconds(0.4);
  HitText* h = nullptr;
  for (GameObject* c : opponent->children())
    if (auto* t = c->get<HitText>()) h = t;
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h->text, "");
  r->frames(1);
  std::vector<std::uint8_t> px;
  glm::ivec2 size{0};
  r->run->render().renderer().read_pixels(px, size);
  if (const char* dir = std::getenv("RF_SCREENSHOT_DIR"); dir && *dir) {
    std::filesystem::create_directories(dir);
    r->run->render().renderer().save_screenshot((std::filesystem::path(dir) / "hit_text.png").string());
  }
  // The figure's gold, drawn where the number stands in the view.
  Camera* cam = Camera::main(r->engine());
  ASSERT_NE(cam, nullptr);
  render::Camera rc;
  rc.position = cam->object().position();
  rc.rotation = cam->object().rotation();
  rc.fov_y_degrees = cam->fov;
  rc.viewport = cam->viewport;
  glm::vec2 at;
  ASSERT_TRUE(render::world_to_screen(rc, h->object().find_child("Rise")->position(), size, at));
  int gold = 0;
  for (int y = std::max(0, int(at.y) - 40); y < std::min(size.y, int(at.y) + 40); ++y)
    for (int x = std::max(0, int(at.x) - 60); x < std::min(size.x, int(at.x) + 60); ++x) {
      const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size.x + x) * 4];
      gold += p[0] > 200 && p[1] > 150 && p[1] < 235 && p[2] < 100;
    }
  EXPECT_GT(gold, 40);
}

TEST_F(HudLayout, ReviveOffer) {
  start();
  GameObject* gap = r->first_named("Gap_1");
  ASSERT_NE(gap, nullptr);
  r->place(*r->player(), gap->position() + glm::vec3(0, -2.0f, 0), gap->rotation());
  ASSERT_TRUE(r->until([&] { return r->shown(r->gui().get_A_Life); }, 3.0));
  r->seconds(1.2);
  check_screen("revive_offer", r->gui().get_A_Life.get());
}

}  // namespace
}  // namespace rf
