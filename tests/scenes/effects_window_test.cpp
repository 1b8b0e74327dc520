// The effects in a real window (Xvfb when there is no display): the depth of
// field blurs what lies off the focus and keeps what lies on it sharp, on a
// desktop and an OpenGL ES context; and in the race scene a hard hit hands
// the view to the shaking camera and a destroyed opponent slows time while
// its wreck bursts. Screenshots go to RF_SCREENSHOT_DIR (or the temporary
// folder) for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "support/virtual_display.h"
#include "effects/SlowMotion.h"
#include "effects/shake_Camera.h"
#include "hud/InGameGUI.h"
#include "persistence/game_data.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/render/renderer.h"
#include "platform/render/shapes.h"
#include "platform/render/window.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/game_starter.h"
#include "race/race_messages.h"
#include "runner/game_run.h"

namespace rf {
namespace render {
// Readable test names in ctest.
void PrintTo(GlApi api, std::ostream* os) { *os << (api == GlApi::es3 ? "es3" : "desktop"); }
}  // namespace render

namespace {

std::string shot_path(const std::string& name) {
  const char* dir = std::getenv("RF_SCREENSHOT_DIR");
  const std::filesystem::path d = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  return (d / name).string();
}

struct Frame {
  std::vector<std::uint8_t> px;
  glm::ivec2 size{0};
  int luma(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * size.x + x) * 4;
    return (px[i] * 3 + px[i + 1] * 6 + px[i + 2]) / 10;
  }
  // Spread of brightness over a box: stripes in focus swing from black to
  // white, blurred ones only a little either side of grey.
  double spread(int x0, int y0, int x1, int y1) const {
    double sum = 0.0, sq = 0.0;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; ++x, ++n) {
        const double l = luma(x, y);
        sum += l;
        sq += l * l;
      }
    if (n == 0) return 0.0;
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, sq / n - mean * mean));
  }
};

class DepthOfFieldWindow : public ::testing::TestWithParam<render::GlApi> {
 protected:
  void SetUp() override {
    std::string why;
    if (!test_display::ensure_display(why)) GTEST_SKIP() << "window test skipped: " << why;
    render::WindowConfig wc;
    wc.vsync = false;
    wc.gles = GetParam() == render::GlApi::es3;
    window_ = render::open_window(wc);
    if (!window_) GTEST_SKIP() << "window test skipped: no window could be opened";
    renderer_ = render::create_gl_renderer(GetParam());
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }
  // Black and white stripes `width` apart across a panel facing the camera.
  render::MeshData stripes(float width, int count) {
    render::MeshBuilder b;
    for (int i = 0; i < count; ++i)
      b.box(glm::vec3((static_cast<float>(i) - count * 0.5f) * width, 0, 0), glm::vec3(width, width * 30, 0.01f),
            i % 2 ? render::rgb255(250, 250, 250) : render::rgb255(10, 10, 10));
    return b.finish();
  }
  Frame draw(bool blur) {
    render::Renderer& r = *renderer_;
    render::DrawList list;
    const render::MaterialHandle flat = r.create_material("Unlit");
    // Near on the left at 5 m, far on the right at 60 m: the same size on screen.
    list.add(glm::translate(glm::mat4(1.0f), glm::vec3(-1.6f, 0.0f, -5.0f)), r.create_mesh(stripes(0.1f, 24)), flat);
    list.add(glm::translate(glm::mat4(1.0f), glm::vec3(19.2f, 0.0f, -60.0f)), r.create_mesh(stripes(1.2f, 24)), flat);
    render::Camera cam;
    cam.clear = render::ClearMode::colour;
    cam.clear_colour = render::rgb255(90, 90, 90);
    cam.dof.enabled = blur;
    cam.dof.focal_length = 5.0f;
    cam.dof.aperture = 0.8f;
    cam.dof.max_blur = 10.0f;
    list.add_camera(cam);
    r.render(list, window_->drawable_size());
    Frame f;
    EXPECT_TRUE(r.read_pixels(f.px, f.size));
    return f;
  }
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
};

TEST_P(DepthOfFieldWindow, WhatLiesOffTheFocusIsBlurredAndTheFocusStaysSharp) {
  const Frame sharp = draw(false);
  const Frame soft = draw(true);
  const std::string suffix = GetParam() == render::GlApi::es3 ? "_es3" : "";
  render::write_png(shot_path("effects_dof_off" + suffix + ".png"), sharp.size, sharp.px);
  render::write_png(shot_path("effects_dof_on" + suffix + ".png"), soft.size, soft.px);
  std::cout << "screenshots: " << shot_path("effects_dof_on" + suffix + ".png") << "\n";
  // Inside the panels: the near one left of the middle, the far one right of it.
  const int w = sharp.size.x, h = sharp.size.y;
  const int y0 = h * 35 / 100, y1 = h * 65 / 100;
  const double near_sharp = sharp.spread(w * 25 / 100, y0, w * 43 / 100, y1);
  const double near_soft = soft.spread(w * 25 / 100, y0, w * 43 / 100, y1);
  const double far_sharp = sharp.spread(w * 56 / 100, y0, w * 74 / 100, y1);
  const double far_soft = soft.spread(w * 56 / 100, y0, w * 74 / 100, y1);
  ASSERT_GT(far_sharp, 80.0) << "the far stripes show without the effect";
  EXPECT_LT(far_soft, far_sharp * 0.6) << "the far stripes are blurred";
  EXPECT_GT(near_soft, near_sharp * 0.9) << "the stripes in focus stay sharp";
  EXPECT_GT(renderer_->stats().draw_calls, 0);
}

// A blurred camera drawn after a plain one in the same frame (a picture in
// picture over the race): its meshes show in their colour, and the driver
// reports no error, whether the blur is made in that frame or was made before.
TEST_P(DepthOfFieldWindow, ABlurredCameraAfterAPlainOneDrawsItsMeshes) {
  render::Renderer& r = *renderer_;
  const render::MaterialHandle red = r.create_material("Unlit", render::rgb255(230, 30, 30));
  const render::MeshHandle panel = r.create_mesh(render::shapes::box(glm::vec3(40.0f, 40.0f, 0.1f)));
  for (int frame = 0; frame < 3; ++frame) {
    const int errors = log::error_count();
    render::DrawList list;
    list.add(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -10.0f)), panel, red);
    render::Camera plain;
    plain.clear = render::ClearMode::colour;
    plain.clear_colour = render::rgb255(90, 90, 90);
    list.add_camera(plain);
    render::Camera blurred = plain;
    blurred.depth = 1;
    blurred.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    blurred.clear_colour = render::rgb255(20, 20, 120);
    blurred.dof.enabled = true;
    blurred.dof.focal_length = 10.0f;
    list.add_camera(blurred);
    r.render(list, window_->drawable_size());
    Frame f;
    ASSERT_TRUE(r.read_pixels(f.px, f.size));
    window_->swap();
    EXPECT_EQ(log::error_count(), errors) << "frame " << frame;
    for (const int x : {f.size.x / 4, f.size.x * 3 / 4}) {
      const std::size_t i = (static_cast<std::size_t>(f.size.y / 2) * f.size.x + x) * 4;
      EXPECT_GT(f.px[i], 180) << "frame " << frame << ", the panel at x " << x;
      EXPECT_LT(f.px[i + 2], 80) << "frame " << frame << ", the panel at x " << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, DepthOfFieldWindow, ::testing::Values(render::GlApi::desktop_core, render::GlApi::es3));

// The race scene in a window -----------------------------------------------------

void reset_statics() {
  GameManager::level_no = 0;
  GameManager::level_start_count = 0;
  game_starter::is_Race_Begin = false;
  game_starter::is_level_restart = false;
  InGameGUI::is_Waiting = false;
  game_data::is_game_end = false;
}

class RaceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test_display::ensure_display(why)) GTEST_SKIP() << "window test skipped: " << why;
    log::set_quiet(true);
    reset_statics();
    GameManager::level_no = 7;
    RunConfig rc;
    rc.window = true;
    run = std::make_unique<GameRun>(rc);
    if (!run->window()) GTEST_SKIP() << "window test skipped: no window could be opened";
    ASSERT_TRUE(run->start("2"));
  }
  void TearDown() override {
    run.reset();
    reset_statics();
    log::set_quiet(false);
  }
  void frame() {
    run->frame(1.0 / 60.0);
    run->window()->swap();
  }
  Frame grab(const std::string& name) {
    Frame f;
    run->frame(1.0 / 60.0);
    EXPECT_TRUE(run->render().renderer().read_pixels(f.px, f.size));
    run->window()->swap();
    render::write_png(shot_path(name), f.size, f.px);
    std::cout << "screenshot: " << shot_path(name) << "\n";
    return f;
  }
  std::unique_ptr<GameRun> run;
};

TEST_F(RaceWindow, AHardHitShakesTheViewAndADestroyedOpponentSlowsTime) {
  Engine& e = run->engine();
  run->enable_autopilot();
  for (int i = 0; i < 60 * 14 && !game_starter::is_Race_Begin; ++i) frame();
  ASSERT_TRUE(game_starter::is_Race_Begin);
  for (int i = 0; i < 90; ++i) frame();  // the field is still in sight
  const Frame calm = grab("effects_race_laps.png");

  GameObject* main = e.find_with_tag("MainCamera");
  auto* shaker = main->get<shake_Camera>();
  ASSERT_NE(shaker, nullptr);
  GameObject* player = nullptr;
  for (GameObject* c : e.find_all_with_tag("car"))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) player = c;
  ASSERT_NE(player, nullptr);
  CarController::on_hard_hit(*player->get<CarController>(), 20.0f);  // as the vehicle package reports a crash
  for (int i = 0; i < 5; ++i) frame();
  const Frame shaken = grab("effects_race_shake.png");
  EXPECT_TRUE(shaker->shakingCam->active_in_hierarchy());
  EXPECT_FALSE(main->get<Camera>()->enabled());

  // An opponent right ahead is shot to pieces: its wreck bursts and time slows.
  for (int i = 0; i < 50; ++i) frame();  // the shake is over
  GameObject* victim = nullptr;
  for (GameObject* c : e.find_all_with_tag("car"))
    if (auto* st = c->get<CarStatus>(); st && st->Is_AiCar && st->enabled()) victim = c;
  ASSERT_NE(victim, nullptr);
  if (auto* rb = victim->get<RigidBody>()) {
    rb->teleport(player->position() + player->forward() * 24.0f + glm::vec3(0, 0.4f, 0), player->rotation());
    if (auto* mine = player->get<RigidBody>()) rb->set_velocity(mine->velocity());
  }
  for (int i = 0; i < 20; ++i) frame();
  grab("effects_race_marker.png");  // the car ahead shows its place above it
  for (int i = 0; i < 10; ++i) e.send(victim, msg::make_damage, 10);
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_FLOAT_EQ(e.time_scale(), SlowMotion::slow_time_scale);
  const Frame slow = grab("effects_race_slow_motion.png");
  int changed = 0;
  for (std::size_t i = 0; i < calm.px.size() && i < shaken.px.size(); i += 4 * 97) changed += calm.px[i] != shaken.px[i];
  EXPECT_GT(changed, 100) << "the frames show different moments";
  EXPECT_EQ(slow.size, calm.size);
}

}  // namespace
}  // namespace rf
