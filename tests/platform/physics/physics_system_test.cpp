/*
 * Drives engine objects through PhysicsSystem and checks what reaches them: positions, trigger and
 * collision callbacks, and ray hits. The fixture pairs a harness with a physics system built on
 * its engine; helpers make trigger zones and balls, and a ContactLog component turns callbacks
 * into strings. A test sets up its objects, advances frames or seconds through the harness, then
 * reads the log or casts a ray. Contacts come from those frames, so the logs mean nothing until
 * time has been advanced. The still-collider test builds its own harness for each way of moving,
 * so no state leaks between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/physics_system.h"
#include "support/harness.h"

namespace rf {
namespace {

// Entries keep arrival order, so front() is the first contact and back() the latest. The tag is
// copied when the callback runs, so an entry stays readable after the partner is gone.
struct ContactLog : Component {
  std::vector<std::string> seen;
  void on_trigger_enter(GameObject& o) override { seen.push_back("enter " + o.tag()); }
  void on_trigger_stay(GameObject& o) override {
    // Repeated stays with one partner collapse into a single entry; a pass through one zone logs
    // enter, stay, exit however many steps it takes.
    if (seen.empty() || seen.back() != "stay " + o.tag()) seen.push_back("stay " + o.tag());
  }
  void on_trigger_exit(GameObject& o) override { seen.push_back("exit " + o.tag()); }
  void on_collision_enter(const Collision& c) override { seen.push_back("hit " + c.other->tag()); }
};

class PhysicsGlue : public ::testing::Test {
 protected:
  test::Harness h;
  // Declared after h: it is built on an engine that already exists and is destroyed before that
  // engine.
  PhysicsSystem physics{h.engine};

  GameObject* zone(const std::string& tag, glm::vec3 at, glm::vec3 size) {
    GameObject* z = h.engine.create("zone");
    z->set_tag(tag);
    z->set_position(at);
    auto* c = z->add<BoxCollider>();
    c->size = size;
    c->is_trigger = true;
    return z;
  }
  GameObject* ball(glm::vec3 at, const std::string& tag = "car") {
    // The scope closes on return, when the tag, position, collider and body are all in place.
    Engine::BuildScope scope(h.engine);
    GameObject* b = h.engine.create("ball");
    b->set_tag(tag);
    b->set_position(at);
    b->add<SphereCollider>()->radius = 0.5f;
    b->add<RigidBody>()->mass = 1.0f;
    return b;
  }
};

TEST_F(PhysicsGlue, ABodyFallingThroughAZoneEntersStaysAndExits) {
  // The zone spans y 4 to 6. The ball of radius 0.5 touches it with its centre between 6.5 and
  // 3.5, so starting at 8 it begins outside.
  zone("ramp", {0, 5, 0}, {4, 2, 4});
  GameObject* b = ball({0, 8, 0});
  auto* log = b->add<ContactLog>();
  h.seconds(2.0);
  ASSERT_GE(log->seen.size(), 3u);
  EXPECT_EQ(log->seen.front(), "enter ramp");
  EXPECT_EQ(log->seen[1], "stay ramp");
  EXPECT_EQ(log->seen.back(), "exit ramp");
  EXPECT_LT(b->position().y, 0.0f);  // nothing below: it keeps falling
}

TEST_F(PhysicsGlue, ObjectsFollowTheirBodiesAndLandOnStaticColliders) {
  GameObject* ground = h.engine.create("ground");
  ground->set_tag("Ground");
  ground->add<BoxCollider>()->size = {20, 1, 20};
  GameObject* b = ball({0, 3, 0});
  auto* log = b->add<ContactLog>();
  h.seconds(2.0);
  // The ground is 1 thick and centred on 0, so its top is 0.5; the ball's radius adds another 0.5.
  EXPECT_NEAR(b->position().y, 1.0f, 0.05f);
  EXPECT_EQ(log->seen.front(), "hit Ground");
}

TEST_F(PhysicsGlue, DisablingAColliderInsideAZoneSendsExit) {
  GameObject* z = zone("win", {0, 0, 0}, {4, 4, 4});
  auto* zlog = z->add<ContactLog>();
  GameObject* b = ball({0, 0, 0});
  // Without gravity the ball cannot fall out of the zone, so the exit has to come from the
  // disabled collider.
  b->get<RigidBody>()->set_gravity(false);
  h.frames(5);
  ASSERT_EQ(zlog->seen.front(), "enter car");
  b->get<SphereCollider>()->set_enabled(false);
  h.frames(3);
  EXPECT_EQ(zlog->seen.back(), "exit car");
}

TEST_F(PhysicsGlue, ADestroyedPartnerStillSendsItsExitWithItsTag) {
  GameObject* z = zone("lose", {0, 0, 0}, {4, 4, 4});
  auto* zlog = z->add<ContactLog>();
  GameObject* b = ball({0, 0, 0}, "car");
  b->get<RigidBody>()->set_gravity(false);
  h.frames(5);
  h.engine.destroy(b);
  h.frames(3);
  ASSERT_FALSE(zlog->seen.empty());
  // The exit arrives in frames after destroy(), yet the tag is still read through the partner
  // object in the callback.
  EXPECT_EQ(zlog->seen.back(), "exit car");
}

TEST_F(PhysicsGlue, IgnoredLayersNeitherTriggerNorCollide) {
  physics.ignore_layer_collision(8, 16);
  GameObject* z = zone("ramp", {0, 0, 0}, {4, 4, 4});
  z->set_layer(16);
  auto* zlog = z->add<ContactLog>();
  Engine::BuildScope scope(h.engine);
  GameObject* b = ball({0, 0, 0});
  b->set_layer(8);
  (void)scope;
  h.frames(5);
  // The ball sits in the middle of the zone; without the ignored pair an enter would be logged
  // here.
  EXPECT_TRUE(zlog->seen.empty());
}

TEST_F(PhysicsGlue, TriggerChildFollowsItsRigidBodyAndReportsToItsOwnObject) {
  GameObject* z = zone("Ground", {10, 0, 0}, {2, 2, 2});
  (void)z;
  GameObject* car;
  ContactLog* sensor_log;
  {
    Engine::BuildScope scope(h.engine);
    car = ball({0, 0, 0});
    GameObject* sensor = h.engine.create("sensor", car);
    auto* c = sensor->add<BoxCollider>();
    c->is_trigger = true;
    c->size = {1, 1, 1};
    sensor_log = sensor->add<ContactLog>();
  }
  auto* rb = car->get<RigidBody>();
  rb->set_gravity(false);
  rb->set_velocity({10, 0, 0});
  h.seconds(1.2);
  // At 10 m/s for 1.2 s the car covers about 12 m, past the zone that spans x 9 to 11.
  EXPECT_GT(car->position().x, 10.0f);
  EXPECT_FALSE(sensor_log->seen.empty());
  // The sensor overlaps its own car's sphere from the start, so a first entry naming the zone also
  // shows that the car is not reported to it.
  EXPECT_EQ(sensor_log->seen.front(), "enter Ground");
}

TEST_F(PhysicsGlue, RaysReturnTheHitObjectAndRespectTheMask) {
  GameObject* ground = h.engine.create("ground");
  ground->set_layer(9);
  ground->add<BoxCollider>()->size = {20, 1, 20};
  auto hit = physics.raycast({0, 5, 0}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, ground);
  // From y 5 down to the ground's top at 0.5.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3);
  // The ground is on layer 9, so a mask of layer 3 alone passes it; in the next check the ray ends
  // at y 3, above it.
  EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, 10.0f, physics::layer_bit(3)));
  EXPECT_FALSE(physics.raycast({0, 5, 0}, {0, -1, 0}, 2.0f));
}

TEST_F(PhysicsGlue, EachEngineSimulatesOnlyItsOwnObjects) {
  // A second run made after this one, as a test or a tool may do: its
  // physics must not take this engine's colliders, nor this one its.
  Engine other_engine;
  PhysicsSystem other{other_engine};
  EXPECT_EQ(h.engine.physics(), &physics);
  EXPECT_EQ(other_engine.physics(), &other);
  GameObject* ground = h.engine.create("ground");
  ground->set_tag("Ground");
  ground->add<BoxCollider>()->size = {20, 1, 20};
  GameObject* b = ball({0, 3, 0});
  GameObject* far_ball = other_engine.create("ball");
  far_ball->set_position({0, 3, 0});
  far_ball->add<SphereCollider>()->radius = 0.5f;
  far_ball->add<RigidBody>()->mass = 1.0f;
  h.seconds(2.0);
  EXPECT_NEAR(b->position().y, 1.0f, 0.05f) << "it lands on its own engine's ground";
  // Exact equality holds because nothing has advanced this engine yet; its 120 frames of 1/60 s
  // come below.
  EXPECT_EQ(far_ball->position().y, 3.0f) << "the other engine has not stepped";
  // Beside the balls, straight down onto where the ground is.
  ASSERT_TRUE(physics.raycast({5, 5, 0}, {0, -1, 0}, 10.0f));
  EXPECT_FALSE(other.raycast({5, 5, 0}, {0, -1, 0}, 10.0f)) << "the ground is not in the other world";
  for (int i = 0; i < 120; ++i) other_engine.frame(1.0 / 60.0);
  EXPECT_LT(far_ball->position().y, 0.0f) << "nothing below it in its own world: it falls";
}

// The step leaves still colliders alone until one of them may have moved (a
// level is hundreds of them): every way of moving one late must still carry
// its body along, a second move too, and the ones left alone stay put.
TEST(StillColliders, OneMovedLateIsFoundWhereItWentAndTheOthersStay) {
  enum class How { itself, by_its_parent, while_switched_off };
  for (How how : {How::itself, How::by_its_parent, How::while_switched_off}) {
    SCOPED_TRACE(static_cast<int>(how));
    test::Harness h;
    PhysicsSystem physics{h.engine};
    GameObject* block = h.engine.create("block");
    GameObject* wall = h.engine.create("wall");
    wall->set_parent(block, false);
    wall->add<BoxCollider>()->size = {2, 2, 2};
    GameObject* other = h.engine.create("other");
    other->set_position({10, 0, 0});
    other->add<BoxCollider>()->size = {2, 2, 2};
    auto found_at = [&](float x) -> GameObject* {
      auto hit = physics.raycast({x, 5, 0}, {0, -1, 0}, 10.0f);
      return hit ? hit->object : nullptr;
    };
    // Idle frames first, so the move comes after steps in which nothing moved.
    h.frames(30);
    ASSERT_EQ(found_at(0), wall);

    for (float x : {5.0f, -5.0f}) {
      switch (how) {
        case How::itself: wall->set_position({x, 0, 0}); break;
        case How::by_its_parent: block->set_position({x, 0, 0}); break;
        case How::while_switched_off:
          wall->set_active(false);
          // Frames run on both sides of the move, so steps are taken while the wall is off and its
          // position changes unseen.
          h.frames(3);
          wall->set_position({x, 0, 0});
          h.frames(3);
          wall->set_active(true);
          break;
      }
      h.frames(3);  // at least one physics step
      EXPECT_EQ(found_at(x), wall) << "moved to " << x;
      // At x 5 or -5 the wall reaches no nearer than 4 to the origin, so a hit here would mean its
      // body was left behind.
      EXPECT_EQ(found_at(0), nullptr) << "moved to " << x;
      EXPECT_EQ(found_at(10), other);
      h.frames(30);
    }
  }
}

TEST_F(PhysicsGlue, TimeScaleZeroFreezesBodies) {
  GameObject* b = ball({0, 10, 0});
  h.frames(10);
  float y = b->position().y;
  h.engine.set_time_scale(0.0f);
  h.frames(30);
  EXPECT_FLOAT_EQ(b->position().y, y);
}

}  // namespace
}  // namespace rf
