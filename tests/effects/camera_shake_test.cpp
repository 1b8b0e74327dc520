// The camera shake: a hard hit of the player's car hands the view to the
// shaking second camera for 0.8 s, then back; opponents' hits shake nothing;
// the shake itself jolts and dies away.
#include <gtest/gtest.h>

#include "effects/CameraShake.h"
#include "effects/shake_Camera.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "support/harness.h"

namespace rf {
namespace {

// Puts a shake_Camera on a main camera and an inactive second camera with a CameraShake beneath
// it, then steps the harness through hits and checks which of the two holds the view. shakeCam,
// called directly or through the static CarController::on_hard_hit hook, switches the main camera
// and its listener off and the child on; passing time reverses that. The child's local position
// and rotation show the jolt apart from the main camera's own pose.
class Shake : public ::testing::Test {
 protected:
  void SetUp() override {
    main = h.engine.create("MainCamera");
    main->set_tag("MainCamera");
    main->set_position({0, 3, 8});
    main_cam = main->add<Camera>();
    ears = main->add<AudioListener>();
    shaking = h.engine.create("ShakingCamera", main);
    shaking->add<Camera>();
    fx = shaking->add<CameraShake>();
    shaking->set_active(false);
    shaker = main->add<shake_Camera>();
    shaker->shakingCam = shaking;
    h.frames(1);
  }
  // The hook is static and outlives the fixture, so a handler installed by one test would still be
  // set when the next one starts.
  void TearDown() override { CarController::on_hard_hit = nullptr; }
  test::Harness h;
  GameObject* main = nullptr;
  GameObject* shaking = nullptr;
  Camera* main_cam = nullptr;
  AudioListener* ears = nullptr;
  CameraShake* fx = nullptr;
  shake_Camera* shaker = nullptr;
};

TEST_F(Shake, TheSecondCameraTakesOverForEightTenthsOfASecond) {
  shaker->shakeCam();
  EXPECT_TRUE(shaking->active_in_hierarchy());
  EXPECT_FALSE(main_cam->enabled());
  EXPECT_FALSE(ears->enabled());
  EXPECT_TRUE(fx->is_active_and_enabled());
  EXPECT_EQ(Camera::main(h.engine), shaking->get<Camera>());
  h.frames(3);
  EXPECT_GT(glm::length(shaking->local_position()), 0.0f) << "it jolts";
  h.seconds(0.7);
  EXPECT_FALSE(main_cam->enabled());
  h.seconds(0.2);
  EXPECT_TRUE(main_cam->enabled());
  EXPECT_TRUE(ears->enabled());
  EXPECT_FALSE(shaking->active_in_hierarchy());
  EXPECT_EQ(shaking->position(), main->position());
  EXPECT_EQ(Camera::main(h.engine), main_cam);
}

TEST_F(Shake, AHitDuringAShakeShakesOnFromThere) {
  shaker->shakeCam();
  h.seconds(0.6);
  shaker->shakeCam();
  // Now 1.2 s after the first hit but only 0.6 s after the second; the 0.3 s further down makes
  // that 0.9 s, past the 0.8 s.
  h.seconds(0.6);
  EXPECT_FALSE(main_cam->enabled()) << "the second hit started the 0.8 s again";
  EXPECT_GT(fx->strength(), 0.0f);
  h.seconds(0.3);
  EXPECT_TRUE(main_cam->enabled());
  EXPECT_EQ(shaker->shakes, 2);
}

TEST_F(Shake, TheJoltDiesAwayAndLeavesTheCameraWhereItWas) {
  shaker->shakeCam();
  float first = 0.0f;
  for (int i = 0; i < 6; ++i) {
    h.frames(1);
    // Keeps the largest offset of six frames, since a single frame may catch the jolt near its
    // rest point.
    first = std::max(first, glm::length(shaking->local_position()));
  }
  EXPECT_LE(first, fx->amplitude * 1.25f);
  EXPECT_GT(fx->strength(), 0.5f);
  // Shortened so that the jolt runs out while the second camera still holds the view. The offset
  // then only has to be tiny; after the further 0.5 s the view is back and the pose must be
  // exactly at rest.
  fx->duration = 0.3f;
  h.seconds(0.4);
  EXPECT_FLOAT_EQ(fx->strength(), 0.0f);
  EXPECT_LT(glm::length(shaking->local_position()), 1e-4f);
  h.seconds(0.5);
  EXPECT_EQ(shaking->local_position(), glm::vec3(0.0f));
  EXPECT_EQ(shaking->local_rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(Shake, OnlyThePlayersCarShakesTheCamera) {
  PhysicsSystem physics(h.engine);
  shake_Camera::install_hard_hit_shake();
  ASSERT_TRUE(CarController::on_hard_hit);
  auto make_car = [&](bool ai) {
    Engine::BuildScope scope(h.engine);
    GameObject* car = h.engine.create(ai ? "Opponent" : "Player");
    car->add<CarController>();
    car->add<CarStatus>()->Is_AiCar = ai;
    return car->get<CarController>();
  };
  CarController* opponent = make_car(true);
  CarController* player = make_car(false);
  h.frames(1);
  // Both cars are hit with the same 20, so the strength cannot explain why only one of them shakes
  // the view.
  CarController::on_hard_hit(*opponent, 20.0f);
  EXPECT_EQ(shaker->shakes, 0);
  EXPECT_TRUE(main_cam->enabled());
  CarController::on_hard_hit(*player, 20.0f);
  EXPECT_EQ(shaker->shakes, 1);
  EXPECT_FALSE(main_cam->enabled());
  // Without a shake_Camera on the main camera nothing happens.
  h.engine.destroy(shaker);
  // The player's first hit left main_cam off, so the last check also needs the view to return
  // after its shake_Camera is destroyed.
  h.seconds(1.0);
  CarController::on_hard_hit(*player, 20.0f);
  EXPECT_TRUE(main_cam->enabled());
}

TEST_F(Shake, WithoutASecondCameraItSaysSoAndKeepsTheView) {
  test::LogCapture logs;
  shaker->shakingCam = nullptr;
  shaker->shakeCam();
  EXPECT_TRUE(main_cam->enabled());
  EXPECT_TRUE(logs.contains("no shaking camera"));
}

}  // namespace
}  // namespace rf
