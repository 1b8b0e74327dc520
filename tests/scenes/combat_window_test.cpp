// Combat drawn in a real window (Xvfb when there is no display), in a
// helicopter level driven by the player bot: the roof gun's burst at the
// opponent ahead, the opponent flashing under the hits, its explosion and the
// wreck left burning, and the helicopter on station over the road. Each
// moment is checked on screen where the thing stands (projected through the
// chase camera), and saved to RF_SCREENSHOT_DIR (or the temporary folder)
// for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "combat/enemy_weapon_controller.h"
#include "combat/heli_controller.h"
#include "hud/InGameGUI.h"
#include "persistence/game_data.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/Vehicle_LevelScript.h"
#include "race/game_starter.h"
#include "platform/ui/event_system.h"
#include "runner/game_run.h"
#include "scenes/car_templates.h"
#include "support/virtual_display.h"

namespace rf {
namespace {

std::string shot_path(const std::string& name) {
  const char* dir = std::getenv("RF_SCREENSHOT_DIR");
  const std::filesystem::path d = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  return (d / name).string();
}

struct Frame {
  std::vector<std::uint8_t> px;
  glm::ivec2 size{0};
  glm::vec3 at(int x, int y) const {  // rows from the top
    const std::size_t i = (static_cast<std::size_t>(y) * size.x + x) * 4;
    return glm::vec3(px[i], px[i + 1], px[i + 2]);
  }
  /// Pixels of a box around `c` (half size `r`) that pass `test`.
  template <class F>
  int count(glm::ivec2 c, int r, F test) const {
    int n = 0;
    for (int y = std::max(0, c.y - r); y < std::min(size.y, c.y + r); ++y)
      for (int x = std::max(0, c.x - r); x < std::min(size.x, c.x + r); ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }
  float mean_luma(glm::ivec2 c, int r) const {
    double s = 0.0;
    int n = 0;
    for (int y = std::max(0, c.y - r); y < std::min(size.y, c.y + r); ++y)
      for (int x = std::max(0, c.x - r); x < std::min(size.x, c.x + r); ++x, ++n) {
        const glm::vec3 p = at(x, y);
        s += 0.3 * p.r + 0.6 * p.g + 0.1 * p.b;
      }
    return n ? static_cast<float>(s / n) : 0.0f;
  }
};

bool fiery(glm::vec3 c) { return c.r > 200 && c.g > 110 && c.b < 150 && c.r > c.b + 80; }
bool bright(glm::vec3 c) { return c.r > 200 && c.g > 200; }

void reset_statics() {
  GameManager::level_no = 0;
  GameManager::level_start_count = 0;
  GameManager::heli_destroyed = 0;
  game_starter::is_Race_Begin = false;
  game_starter::is_level_restart = false;
  InGameGUI::is_Waiting = false;
  game_data::is_game_end = false;
}

class CombatWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test_display::ensure_display(why)) GTEST_SKIP() << "window test skipped: " << why;
    log::set_quiet(true);
    reset_statics();
    GameManager::level_no = 2;  // a helicopter level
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
  bool until(const std::function<bool()>& done, int max_frames) {
    for (int i = 0; i < max_frames && !done(); ++i) frame();
    return done();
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
  /// Where a world point shows in the window, through the camera that draws
  /// the race; x < 0 when it is behind the camera.
  glm::ivec2 on_screen(const glm::vec3& p, glm::ivec2 size) {
    Camera* cam = Camera::main(run->engine());
    if (!cam) return {-1, -1};
    const glm::mat4 view = glm::inverse(cam->object().world_matrix());
    const glm::mat4 proj = glm::perspective(glm::radians(cam->fov), float(size.x) / float(size.y), cam->near_clip,
                                            cam->far_clip);
    const glm::vec4 c = proj * view * glm::vec4(p, 1.0f);
    if (c.w <= 0.0f) return {-1, -1};
    const glm::vec2 ndc = glm::vec2(c) / c.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * size.x), static_cast<int>((0.5f - ndc.y * 0.5f) * size.y)};
  }
  GameObject* player() {
    for (GameObject* c : run->engine().find_all_with_tag("car"))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) return c;
    return nullptr;
  }
  std::unique_ptr<GameRun> run;
};

TEST_F(CombatWindow, GunfireAFlashingOpponentItsExplosionAndWreckAndTheHelicopter) {
  Engine& e = run->engine();
  // The start, with the car standing on the line (the bot drives later):
  // the level's own opponent is shot down at once, then the big "GO!" goes.
  ASSERT_TRUE(until(
      [&] {
        if (GameObject* sp = e.find_with_tag("gamestarter"))
          if (auto* st = sp->get<game_starter>(); st && st->start_panel && st->start_panel->active_in_hierarchy())
            ui::click_by_label(e, "Start");
        return game_starter::is_Race_Begin;
      },
      60 * 14));
  for (int i = 0; i < 150; ++i) frame();
  GameObject* car = player();
  ASSERT_NE(car, nullptr);
  auto* gun = car->find_descendant("Gun")->get<enemy_weapon_controller>();
  ASSERT_NE(gun, nullptr);

  // An opponent set down on the road 16 m ahead, inside the aiming zone.
  GameObject* victim = e.instantiate(scenes::opponent_car(2), car->position() + car->forward() * 16.0f + glm::vec3(0, 0.3f, 0),
                                     car->rotation());
  if (auto* ai = victim->get<AiDriver>()) ai->set_enabled(false);
  Handle<GameObject> alive(victim);
  auto* status = victim->get<CarStatus>();
  ASSERT_NE(status, nullptr);
  MeshRenderer* shell = status->Hit_Effect ? status->Hit_Effect->get<MeshRenderer>() : nullptr;
  ASSERT_NE(shell, nullptr);
  auto& renderer = run->render().renderer();
  const int shots_before = gun->shots;
  const int health = status->Ai_CarHealth;

  // The burst: bullets in the air between the car and the opponent, flashes at the muzzles.
  ASSERT_TRUE(until([&] { return gun->shots >= shots_before + 2; }, 60));
  int bullets = 0;
  for (GameObject* o : e.all_objects())
    if (o->name() == "Bullet" && o->active_in_hierarchy()) ++bullets;
  EXPECT_GT(bullets, 0);
  const Frame burst = grab("combat_gunfire.png");
  const glm::ivec2 muzzle = on_screen(gun->object().position(), burst.size);
  const glm::ivec2 target = on_screen(victim->position() + glm::vec3(0, 0.8f, 0), burst.size);
  ASSERT_TRUE(muzzle.x >= 0 && target.x >= 0);
  int tracer = 0;  // along the line of fire, between muzzle and target
  for (int k = 2; k < 9; ++k) tracer += burst.count(muzzle + (target - muzzle) * k / 10, 10, fiery);
  EXPECT_GT(burst.count(muzzle, 40, fiery) + burst.count(muzzle, 40, bright), 20) << "muzzle flashes on the roof";
  EXPECT_GT(tracer, 5) << "bullets in flight toward the opponent";

  // Hit: the body takes the bright ghost look for half a second.
  ASSERT_TRUE(until([&] { return !alive || status->Ai_CarHealth < health; }, 60)) << "no bullet reached it";
  ASSERT_TRUE(alive) << "it went down before a frame showed it hit";
  ASSERT_GT(renderer.get_float(shell->material, "_Brightness"), 1.0f);
  const Frame flash = grab("combat_opponent_flash.png");
  const glm::ivec2 vp = on_screen(victim->position() + glm::vec3(0, 0.8f, 0), flash.size);
  ASSERT_GE(vp.x, 0);
  EXPECT_GT(flash.count(vp, 60, bright), 400) << "the hit opponent shows bright";

  // Down: a fireball where it was, with the dark wreck in it, smoking on afterwards.
  ASSERT_TRUE(until([&] { return !alive; }, 240)) << "the opponent survived the burst";
  GameObject* wreck = nullptr;
  GameObject* boom = nullptr;
  for (GameObject* o : e.all_objects()) {
    if (o->destroyed()) continue;
    if (o->name() == "Wreck" && glm::distance(o->position(), car->position()) < 30.0f) wreck = o;
    if (o->name() == "Explosion" && glm::distance(o->position(), car->position()) < 30.0f) boom = o;
  }
  ASSERT_TRUE(wreck && boom);
  for (int i = 0; i < 10; ++i) frame();  // the fireball grows (time runs slow now)
  const Frame blast = grab("combat_explosion_and_wreck.png");
  const glm::ivec2 bp = on_screen(boom->position() + glm::vec3(0, 1.5f, 0), blast.size);
  ASSERT_GE(bp.x, 0);
  EXPECT_GT(blast.count(bp, 120, fiery), 1500) << "the fireball";
  for (int i = 0; i < 150; ++i) frame();
  const Frame smoking = grab("combat_wreck.png");
  const glm::ivec2 wp = on_screen(wreck->position() + glm::vec3(0, 0.6f, 0), smoking.size);
  ASSERT_GE(wp.x, 0);
  EXPECT_LT(smoking.mean_luma(wp, 20), 90.0f) << "the wreck is burnt dark";

  // On: the helicopter at its post over the road. Once it hovers there the
  // car is set down on the road 55 m short of it, where it stands and the
  // two guns trade fire (driving there would take half a minute of window).
  std::vector<heli_controller*> helis = e.find_objects_of_type<heli_controller>();
  ASSERT_EQ(helis.size(), 1u);
  heli_controller* heli = helis[0];
  Handle<GameObject> heli_alive(&heli->object());
  ASSERT_TRUE(until([&] { return !heli_alive || heli->start_moving; }, 60 * 40)) << "it never reached its post";
  ASSERT_TRUE(heli_alive);
  GameObject* level = e.find_with_tag("Car_Level");
  auto* ls = level ? level->get<Vehicle_LevelScript>() : nullptr;
  ASSERT_TRUE(ls && ls->route.size() > 2);
  const glm::vec3 post = heli->object().position();
  auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
  std::size_t near = 0;
  for (std::size_t i = 0; i < ls->route.size(); ++i)
    if (glm::distance(flat(ls->route[i]), flat(post)) < glm::distance(flat(ls->route[near]), flat(post))) near = i;
  std::size_t from = near;
  while (from > 0 && glm::distance(flat(ls->route[from]), flat(post)) < 55.0f) --from;
  const glm::vec3 dir = ls->route[from + 1] - ls->route[from];
  const glm::quat facing = glm::quatLookAt(glm::normalize(glm::vec3(dir.x, 0.0f, dir.z)), glm::vec3(0, 1, 0));
  if (auto* rb = player()->get<RigidBody>()) {
    rb->teleport(ls->route[from] + glm::vec3(0, 1.0f, 0), facing);
    rb->set_velocity(glm::vec3(0.0f));
    rb->set_angular_velocity(glm::vec3(0.0f));
  }
  auto* heli_gun = heli->weapon ? heli->weapon->get<enemy_weapon_controller>() : nullptr;
  ASSERT_NE(heli_gun, nullptr);
  const int heli_shots = heli_gun->shots;
  for (int i = 0; i < 150; ++i) frame();  // the chase camera catches up with the car
  glm::ivec2 hp{-1, -1};
  const bool in_view = until(
      [&] {
        if (!heli_alive || !player()) return false;
        hp = on_screen(heli->object().position(), glm::ivec2(1280, 720));
        return heli_gun->shots > heli_shots + 3 && hp.x > 200 && hp.x < 1080 && hp.y > 60 && hp.y < 500;
      },
      60 * 8);
  ASSERT_TRUE(in_view) << "the helicopter never came into view firing";
  const Frame shot = grab("combat_helicopter.png");
  hp = on_screen(heli->object().position(), shot.size);
  // The same view a frame later with the helicopter switched off: what it drew is what changed.
  heli->object().set_active(false);
  Frame without;
  run->frame(1.0 / 60.0);
  ASSERT_TRUE(run->render().renderer().read_pixels(without.px, without.size));
  run->window()->swap();
  heli->object().set_active(true);
  int drawn = 0;
  for (int y = std::max(0, hp.y - 30); y < std::min(shot.size.y, hp.y + 30); ++y)
    for (int x = std::max(0, hp.x - 30); x < std::min(shot.size.x, hp.x + 30); ++x)
      drawn += glm::length(shot.at(x, y) - without.at(x, y)) > 40.0f ? 1 : 0;
  EXPECT_GT(drawn, 150) << "the helicopter is drawn where it hovers";
}

}  // namespace
}  // namespace rf
