// The orbit cameras on a small fixture: what they circle when they start,
// drags, zoom limits, the idle turn, the glide to a tapped target and the
// obstacle that fades while it blocks the view.
#include <gtest/gtest.h>

#include <memory>

#include "effects/MyCamera.h"
#include "effects/SmoothCameraOrbit.h"
#include "effects/orbit_math.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "support/harness.h"

namespace rf {
namespace {

// Sets up orbit cameras in a small engine scene with scripted mouse input and physics, steps
// frames, and compares the cameras' angles, distances and targets with what each situation should
// give. Most tests work on MyCamera, whose Rotation part holds the orbit state and whose
// RaysCaster part picks tapped objects; SmoothCameraOrbit and the orbit angle helpers are checked
// beside it. A test places its objects first, runs a frame or two so that the camera finds or
// makes its target, and only then changes state or sends input.
class Orbit : public ::testing::Test {
 protected:
  Orbit() { h.engine.set_input(&input); }
  // Members are destroyed in reverse order, so input goes before the harness and its engine;
  // detaching it here keeps the engine from holding a dead pointer.
  ~Orbit() override { h.engine.set_input(nullptr); }
  // Takes yaw before pitch, while orbit::rotation_from takes pitch first, so the two are swapped
  // in the call. Angles are in degrees, and yaw 0 looks along -Z.
  GameObject* camera_at(glm::vec3 at, float yaw, float pitch) {
    GameObject* c = h.engine.create("Camera");
    c->set_tag("MainCamera");
    c->set_position(at);
    c->set_rotation(orbit::rotation_from(pitch, yaw));
    c->add<Camera>();
    return c;
  }
  // Returns the first live object of that name, or null. Destroyed objects are skipped because
  // they can still be in the engine's list.
  GameObject* find_named(const char* name) {
    for (GameObject* o : h.engine.all_objects())
      if (o->name() == name && !o->destroyed()) return o;
    return nullptr;
  }
  test::Harness h;
  Input input;
  // Declared after the harness because it is built on the harness's engine and must be destroyed
  // before it.
  PhysicsSystem physics{h.engine};
};

TEST(OrbitMath, YawAndPitchComeBackFromTheRotationTheyMake) {
  // Each pair is yaw, then pitch, which is why yp.y is passed first.
  for (glm::vec2 yp : {glm::vec2(0, 0), glm::vec2(47, 10.4f), glm::vec2(-120, -3), glm::vec2(170, 25)}) {
    const glm::vec2 back = orbit::yaw_pitch_of(orbit::rotation_from(yp.y, yp.x));
    EXPECT_NEAR(back.x, yp.x, 1e-3f);
    EXPECT_NEAR(back.y, yp.y, 1e-3f);
  }
  // Positive yaw turns right, positive pitch looks down.
  const glm::vec3 f = orbit::rotation_from(20.0f, 30.0f) * glm::vec3(0, 0, -1);
  EXPECT_GT(f.x, 0.0f);
  EXPECT_LT(f.y, 0.0f);
  // The angle is wrapped before it is limited: -370 becomes -10 and is raised to -3, while 380
  // becomes 20, which already lies within -3 to 25.
  EXPECT_FLOAT_EQ(orbit::clamp_angle(-370.0f, -3.0f, 25.0f), -3.0f);
  EXPECT_FLOAT_EQ(orbit::clamp_angle(380.0f, -3.0f, 25.0f), 20.0f);
}

TEST_F(Orbit, WithoutAPlayerTheCameraMakesACamTargetInFrontOfItself) {
  // Looking along -Z from z = 10, a point 8 ahead lies at z = 2. The second camera, at yaw 90,
  // looks along +X, so 5 ahead of x = 20 is x = 25.
  GameObject* cam = camera_at({0, 3, 10}, 0.0f, 0.0f);
  auto* my = cam->add<MyCamera>();
  h.frames(1);
  GameObject* target = my->Rotation.targetObject.get();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->name(), "Cam Target");
  EXPECT_LT(glm::distance(target->position(), glm::vec3(0, 3, 2)), 1e-3f) << "average distance (8) ahead";

  GameObject* cam2 = camera_at({20, 2, 0}, 90.0f, 0.0f);
  auto* smooth = cam2->add<SmoothCameraOrbit>();
  h.frames(1);
  ASSERT_TRUE(smooth->target);
  EXPECT_EQ(smooth->target->name(), "Cam Target");
  EXPECT_LT(glm::distance(smooth->target->position(), glm::vec3(25, 2, 0)), 1e-3f) << "its distance (5) ahead";
}

TEST_F(Orbit, APlayerIsTheTargetAndTheStartingAnglesKeepTheirSign) {
  GameObject* player = h.engine.create("Player");
  player->set_tag("Player");
  // A yaw of -40 is the same direction as 320, so this start shows whether the sign survives being
  // read back from the rotation.
  GameObject* cam = camera_at({0, 3, 10}, -40.0f, 12.0f);
  auto* my = cam->add<MyCamera>();
  // The idle turn would change the yaw during the four seconds below.
  my->Rotation.idleRotation = false;
  h.frames(1);
  EXPECT_EQ(my->Rotation.targetObject.get(), player);
  EXPECT_EQ(find_named("Cam Target"), nullptr);
  EXPECT_NEAR(my->Rotation.RoationMinMax.x, -40.0f, 1e-3f) << "a camera placed to the left stays on the left";
  EXPECT_NEAR(my->Rotation.RoationMinMax.y, 12.0f, 1e-3f);
  // It glides into place behind the player at the average distance, then holds.
  h.seconds(4.0);
  EXPECT_FALSE(my->Rotation.Arrange);
  EXPECT_NEAR(glm::distance(cam->position(), player->position() - my->Rotation.targetOffset), 8.0f, 0.6f);
}

TEST_F(Orbit, ADragTurnsTheCameraAndTheWheelZoomsWithinItsLimits) {
  GameObject* player = h.engine.create("Player");
  player->set_tag("Player");
  GameObject* cam = camera_at({0, 2, 8}, 0.0f, 5.0f);
  auto* my = cam->add<MyCamera>();
  my->Rotation.Arrange = false;
  h.frames(2);
  // Cleared again after the start-up frames, so that no glide moves the camera while the drag is
  // measured.
  my->Rotation.Arrange = false;
  const float yaw0 = my->Rotation.RoationMinMax.x;
  input.set_mouse_position({400, 300});
  input.set_mouse_button(0, true);
  // Moves the pointer from 400 to 600 in steps of 10 pixels. Each move sits between begin_frame
  // and end_frame and is followed by one engine frame, so the camera sees a steady drag and not
  // one jump.
  for (int i = 0; i < 20; ++i) {
    input.begin_frame();
    input.set_mouse_position({400.0f + 10.0f * static_cast<float>(i + 1), 300});
    input.end_frame(1.0f / 60.0f);
    h.frames(1);
  }
  EXPECT_GT(my->Rotation.RoationMinMax.x, yaw0 + 5.0f) << "dragging right turns it right";
  EXPECT_EQ(my->Rotation.idleTimer, 0.0f);
  input.begin_frame();
  input.set_mouse_button(0, false);
  input.end_frame(1.0f / 60.0f);
  // Scroll far out: the distance stops at the upper limit.
  for (int i = 0; i < 120; ++i) {
    input.begin_frame();
    input.add_wheel({0, -3});
    input.end_frame(1.0f / 60.0f);
    h.frames(1);
  }
  // The wanted distance is cut off exactly at the limit, while the current one follows it smoothly
  // and is therefore given a tolerance.
  EXPECT_FLOAT_EQ(my->Rotation.desiredDistance, my->Rotation.DistanceMinMax.y);
  EXPECT_NEAR(my->Rotation.currentDistance, my->Rotation.DistanceMinMax.y, 0.2f);
  EXPECT_GE(my->Rotation.RoationMinMax.y, my->Rotation.YLimit.x);
  EXPECT_LE(my->Rotation.RoationMinMax.y, my->Rotation.YLimit.y);
}

TEST_F(Orbit, LeftAloneItStartsTurningAfterItsIdleWait) {
  GameObject* cam = camera_at({0, 2, 8}, 10.0f, 5.0f);
  auto* my = cam->add<MyCamera>();
  h.frames(2);
  const float yaw0 = my->Rotation.RoationMinMax.x;
  h.seconds(0.8);  // 40 ticks of 0.02: still inside the idle wait of 1
  EXPECT_FLOAT_EQ(my->Rotation.RoationMinMax.x, yaw0);
  // Takes the total well past the idle wait, so the yaw has begun to grow. Clearing idleRotation
  // afterwards must stop it at once, hence the exact comparison.
  h.seconds(3.0);
  EXPECT_GT(my->Rotation.RoationMinMax.x, yaw0);
  my->Rotation.idleRotation = false;
  const float held = my->Rotation.RoationMinMax.x;
  h.seconds(1.0);
  EXPECT_FLOAT_EQ(my->Rotation.RoationMinMax.x, held);
}

TEST_F(Orbit, SwitchedOffItOnlyWaitsToArrange) {
  GameObject* cam = camera_at({0, 2, 8}, 0.0f, 5.0f);
  auto* my = cam->add<MyCamera>();
  h.frames(2);
  my->Rotation.SetEnable(false);
  // Cleared by hand so that finding it true a second later shows that the switched-off camera set
  // it itself.
  my->Rotation.Arrange = false;
  const glm::vec3 at = cam->position();
  h.seconds(1.0);
  EXPECT_EQ(cam->position(), at);
  EXPECT_TRUE(my->Rotation.Arrange);
  my->Rotation.ToggleEnable();
  my->Rotation.ToggleInput();
  EXPECT_TRUE(my->Rotation.Enable);
  EXPECT_FALSE(my->Rotation.GetInput);
}

// A ray layer of 0 leaves the layer out of the match. When both a layer and a tag are asked for,
// one of them is not enough: layer 8 with the tag "Car" fails against layer 8 with "Player".
TEST(Rays, WhatQualifiesAsATarget) {
  test::Harness h;
  struct Case {
    int ray_layer;
    const char* ray_tag;
    int layer;
    const char* tag;
    bool qualifies;
  };
  const Case cases[] = {
      {0, "Player", 3, "Player", true},    // any layer, by tag
      {0, "Player", 3, "Car", false},
      {8, "", 8, "Untagged", true},        // no tag, by layer
      {8, "", 9, "Untagged", false},
      {8, "Player", 8, "Player", true},    // both
      {8, "Player", 9, "Player", false},
      {8, "Player", 8, "Car", false},
      {0, "", 0, "Untagged", false},       // nothing asked, nothing qualifies
  };
  for (const Case& c : cases) {
    Rays r;
    r.layer = c.ray_layer;
    r.Tag = c.ray_tag;
    GameObject* o = h.engine.create("Thing");
    o->set_layer(c.layer);
    o->set_tag(c.tag);
    EXPECT_EQ(r.qualifies(*o), c.qualifies) << c.ray_layer << " '" << c.ray_tag << "' vs " << c.layer << " " << c.tag;
  }
}

TEST_F(Orbit, ATapOnAQualifyingObjectMakesItTheTargetToGlideTo) {
  GameObject* cam = camera_at({0, 2, 10}, 0.0f, 0.0f);
  auto* my = cam->add<MyCamera>();
  my->RaysCaster.Tag = "Player";
  my->RaysCaster.layer = 8;
  GameObject* car = h.engine.create("Car");
  car->set_tag("Player");
  car->set_layer(8);
  car->set_position({0, 2, -5});
  car->add<BoxCollider>()->size = glm::vec3(2.0f);
  GameObject* rock = h.engine.create("Rock");
  rock->set_layer(3);
  rock->set_position({6, 2, -5});
  rock->add<BoxCollider>()->size = glm::vec3(2.0f);
  h.frames(2);
  ASSERT_EQ(my->Rotation.targetObject.get(), car) << "the player is the first target";
  // Start-up already chose the car by its tag, so the target is emptied to make the tap alone
  // responsible for setting it again.
  my->Rotation.targetObject = nullptr;
  my->Rotation.Arrange = false;

  // Presses for two engine frames and releases for one, so the next tap starts from a button that
  // is up.
  auto tap = [&](glm::vec2 at) {
    input.begin_frame();
    input.set_mouse_position(at);
    input.set_mouse_button(0, true);
    input.end_frame(1.0f / 60.0f);
    h.frames(2);
    input.begin_frame();
    input.set_mouse_button(0, false);
    input.end_frame(1.0f / 60.0f);
    h.frames(1);
  };
  const glm::vec2 screen(input.window_size());
  tap(screen * 0.5f);  // straight ahead: the car
  EXPECT_EQ(my->Rotation.targetObject.get(), car);
  EXPECT_TRUE(my->Rotation.Arrange);
  EXPECT_EQ(my->RaysCaster.hitted.get(), car);
  // The rock is hit but does not qualify.
  glm::vec2 rock_px;
  render::Camera rc;
  // Uses the camera's pose of this moment, because the first tap started a glide that may have
  // moved it since it was placed.
  rc.position = cam->position();
  rc.rotation = cam->rotation();
  ASSERT_TRUE(render::world_to_screen(rc, rock->position(), input.window_size(), rock_px));
  tap(rock_px);
  // hitted records whatever the ray struck, while targetObject changes only for an object that
  // qualifies, so here the two differ.
  EXPECT_EQ(my->RaysCaster.hitted.get(), rock);
  EXPECT_EQ(my->Rotation.targetObject.get(), car);
}

TEST_F(Orbit, AnObstacleInTheViewFadesAndComesBackWhenClear) {
  RenderSystem rs(h.engine, render::create_null_renderer());
  const render::MaterialHandle wall_material = rs.renderer().create_material("Transparent");
  GameObject* cam = camera_at({0, 2, 10}, 0.0f, 0.0f);
  auto* my = cam->add<MyCamera>();
  my->Rotation.SetEnable(false);  // hold still
  my->RaysCaster.refreshrate = 0.1f;
  GameObject* wall = h.engine.create("Wall");
  wall->set_tag("obstacle");
  // Stands on the line of sight, 6 units in front of the camera.
  wall->set_position({0, 2, 4});
  wall->add<BoxCollider>()->size = glm::vec3(4, 4, 0.5f);
  auto* mr = wall->add<MeshRenderer>();
  mr->material = wall_material;
  h.seconds(3.0);
  ASSERT_EQ(my->obstacle.get(), wall);
  // Reads mr->material anew at each call, because fading swaps the wall's material for a copy;
  // wall_material would not show the change.
  const auto fade = [&] { return rs.renderer().get_float(mr->material, "_Transparency", 1.0f); };
  EXPECT_LT(fade(), 0.1f);
  EXPECT_NE(mr->material, wall_material) << "the wall fades on its own copy";
  wall->set_position({30, 2, 4});  // out of the view
  h.seconds(3.0);
  EXPECT_GT(fade(), 0.9f);
}

TEST_F(Orbit, TheSmoothOrbitTurnsByItselfAfterItsIdleTime) {
  GameObject* target = h.engine.create("Statue");
  GameObject* cam = camera_at({0, 2, 6}, 0.0f, 10.0f);
  auto* orbit_cam = cam->add<SmoothCameraOrbit>();
  // Set before the first frame, so the camera circles the statue and has no need to make a target
  // of its own.
  orbit_cam->target = target;
  orbit_cam->autoRotate = 1.0f;
  h.frames(2);
  const float x0 = orbit_cam->xDeg;
  // Still inside the idle time, so the angle must not have moved at all; the 4 s that follow go
  // beyond it.
  h.seconds(0.5);
  EXPECT_FLOAT_EQ(orbit_cam->xDeg, x0);
  h.seconds(4.0);
  EXPECT_GT(orbit_cam->xDeg, x0);
  // The turn changes the angle only: the camera stays at its set distance from the statue.
  EXPECT_NEAR(glm::distance(cam->position(), target->position()), orbit_cam->distance, 0.05f);
  orbit_cam->autoRotate = 0.0f;  // switched off
  const float held = orbit_cam->xDeg;
  h.seconds(1.0);
  EXPECT_FLOAT_EQ(orbit_cam->xDeg, held);
}

}  // namespace
}  // namespace rf
