// The attack helicopter on a small scene: its health and the two ways down,
// the flight to its post, the turn to face the player's car and the gun that
// follows, and the hover between the container's waypoints.
#include <cmath>
#include <set>

#include "combat/StraightProjectile.h"
#include "combat/combat_templates.h"
#include "combat/heli_controller.h"
#include "combat/heli_moving.h"
#include "combat_fixture.h"
#include "race/CarStatus.h"
#include "support/harness.h"

namespace rf {
namespace {

using combat_test::CombatScene;

/// The player's car as the helicopter finds it: tagged "car", a status that is not an opponent's.
GameObject* player_car(CombatScene& s, glm::vec3 at) {
  GameObject* car = s.engine.create("PlayerCar");
  car->set_tag("car");
  car->set_position(at);
  car->add<CarStatus>()->Is_AiCar = false;
  // The child carries its own tag, "Player", apart from the car's. HoverScene gives that same tag
  // to the object the hover turns toward.
  s.engine.create("Player", car)->set_tag("Player");
  return car;
}

/// A helicopter with only its controller, and templates that mark where they were made.
heli_controller& bare_helicopter(CombatScene& s, glm::vec3 at) {
  GameObject* h = s.engine.create("Heli");
  h->set_position(at);
  // No hover, hit box or gun comes with it. A test that needs `weapon` has to set it itself.
  auto* c = h->add<heli_controller>();
  // The markers are told apart by name, which is how CombatScene::active counts them afterwards.
  c->air_strike_explosion = combat_test::marker_template("Boom");
  c->Destroyed_Heli_Prefab = combat_test::marker_template("HeliWreck");
  return *c;
}

TEST(Helicopter, TwoThousandDamageLeavesItFlyingAndOneMoreBringsItDown) {
  struct Case {
    std::vector<int> hits;
    bool destroyed;
  };
  // Health starts at 2000 and the helicopter falls when it drops below zero, not at zero: 2000
  // leaves 0 and it flies, 2001 leaves -1 and it falls. The split hits show that damage adds up:
  // 1990 + 10 leaves 0, and another 10 leaves -10.
  const Case cases[] = {
      {{2000}, false},
      {{2000, 1}, true},
      {{2001}, true},
      {{1990, 10}, false},
      {{1990, 10, 10}, true},
  };
  for (const Case& c : cases) {
    // A new scene for each case, because its constructor sets the shared heli_destroyed count back
    // to zero.
    CombatScene s;
    player_car(s, glm::vec3(0.0f));
    heli_controller& heli = bare_helicopter(s, glm::vec3(5, 20, -30));
    s.frame();
    ASSERT_EQ(heli.total_health, 2000);
    GameObject& h = heli.object();
    // Copied before the hits, since the object may be gone by the time the markers are compared
    // with it.
    const glm::vec3 at = h.position();
    for (int d : c.hits) s.engine.send(&h, msg::damage_is, d);
    // destroyed() is true as soon as the hit is handled, and the object can still be read until
    // the next frame. The check therefore comes before s.frame().
    EXPECT_EQ(h.destroyed(), c.destroyed) << "after " << c.hits.size() << " hits";
    EXPECT_EQ(GameManager::heli_destroyed, c.destroyed ? 1 : 0);
    EXPECT_EQ(s.sounds->barrel_shots, c.destroyed ? 1 : 0);
    s.frame();
    const auto booms = s.active("Boom"), wrecks = s.active("HeliWreck");
    EXPECT_EQ(booms.size(), c.destroyed ? 1u : 0u);
    EXPECT_EQ(wrecks.size(), c.destroyed ? 1u : 0u);
    for (GameObject* o : booms) EXPECT_LT(glm::distance(o->position(), at), 1e-3f);
    for (GameObject* o : wrecks) EXPECT_LT(glm::distance(o->position(), at), 1e-3f);
    // `heli` is read again just when the helicopter survived; after the frame above, a destroyed
    // one must not be touched.
    if (!c.destroyed) {
      EXPECT_GE(heli.total_health, 0);
    }
  }
}

TEST(Helicopter, ExplodeThenDamageCountsOnceAndLeavesNothing) {
  CombatScene s;
  player_car(s, glm::vec3(0.0f));
  heli_controller& heli = bare_helicopter(s, glm::vec3(0, 20, -30));
  s.frame();
  GameObject* h = &heli.object();
  s.engine.send(h, msg::explode);
  EXPECT_TRUE(h->destroyed());
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  // Called directly on a component whose object is already destroyed but not yet cleared away.
  // 5000 is more than the full health, so without a guard this would count a second helicopter and
  // leave a blast and a wreck.
  heli.damage_is(5000);
  heli.explode();
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  s.frame();
  EXPECT_TRUE(s.active("Boom").empty()) << "a rocket's explode takes it out with no blast of its own";
  EXPECT_TRUE(s.active("HeliWreck").empty());
  EXPECT_EQ(s.sounds->barrel_shots, 0);
}

TEST(Helicopter, TheHitBoxPassesDamageAndExplodeToTheHelicopter) {
  CombatScene s;
  player_car(s, glm::vec3(0.0f));
  // The full game template this time, because the hit box is a child object that the bare
  // helicopter does not have.
  GameObject* h = s.engine.instantiate(combat::helicopter(), glm::vec3(0, 30, -100));
  s.frame();
  auto* heli = h->get<heli_controller>();
  GameObject* box = h->find_child("HitBox");
  ASSERT_TRUE(heli && box);
  EXPECT_TRUE(box->compare_tag("Enemy"));
  // Sent to the box, not to the helicopter, so the drop from 2000 to 1990 can only come from the
  // box passing it on.
  s.engine.send(box, msg::damage_is, 10);
  EXPECT_EQ(heli->total_health, 1990);
  s.engine.send(box, msg::explode);
  EXPECT_TRUE(h->destroyed());
  EXPECT_EQ(GameManager::heli_destroyed, 1);
}

TEST(Helicopter, FliesToItsPostTurnsToFaceTheCarAndOpensFire) {
  CombatScene s;
  GameObject* car = player_car(s, glm::vec3(0.0f));
  // The post has to exist before the helicopter is made: temp_target is checked straight after
  // instantiate, before any frame has run.
  GameObject* post = s.engine.create("Post");
  post->set_tag("heli_post");
  post->set_position(glm::vec3(10, 15, -70));
  GameObject* h = s.engine.instantiate(combat::helicopter(), glm::vec3(60, 40, -200));
  auto* heli = h->get<heli_controller>();
  auto* hover = h->get<heli_moving>();
  ASSERT_TRUE(heli && hover);
  EXPECT_EQ(heli->temp_target.get(), post);
  auto* gun = heli->weapon->get<enemy_weapon_controller>();
  ASSERT_NE(gun, nullptr);

  // At 20 units a second it is there in about seven seconds.
  const float way = glm::distance(h->position(), post->position());
  // Counts on through both loops below, so the second limit of 40 seconds includes the flight. The
  // limits turn a helicopter that never arrives or never finishes turning into a failed check, not
  // an endless loop.
  int frames = 0;
  while (heli->flying && frames < 60 * 20) {
    s.frame();
    ++frames;
    ASSERT_FALSE(heli->start_moving) << "no tracking while on the way";
  }
  EXPECT_FALSE(heli->flying);
  // The way is about 141.5 units and the flight ends within 2 of the post: 139.5 / 20 is about
  // 6.98 seconds. The slack of 0.1 is six frames.
  EXPECT_NEAR(frames / 60.0, (way - 2.0f) / 20.0f, 0.1);
  EXPECT_LT(glm::distance(h->position(), post->position()), 2.0f);
  EXPECT_TRUE(heli->need_rotation);
  EXPECT_EQ(gun->shots, 0);
  EXPECT_FALSE(hover->enabled()) << "the hover waits until it is on station";

  // The turn: a share of 0.06 a frame until within five degrees, then the gun starts.
  float last = heli->angle_to_player();
  while (heli->need_rotation && frames < 60 * 40) {
    s.frame();
    ++frames;
    // The frame that ends the turn is left out, so `last` keeps the angle from just before it. The
    // check after the loop needs that value to show that the turn did not run on once inside five
    // degrees.
    if (heli->need_rotation) {
      EXPECT_LT(heli->angle_to_player(), last);
      last = heli->angle_to_player();
    }
  }
  EXPECT_TRUE(heli->start_moving);
  EXPECT_LE(heli->angle_to_player(), heli_controller::kFacingDegrees);
  EXPECT_GT(last, heli_controller::kFacingDegrees) << "the turn ends at the first frame within five degrees";
  EXPECT_GE(gun->shots, 1);
  EXPECT_TRUE(hover->enabled());

  // Tracking: it keeps its nose on the car and its gun firing as the rate allows.
  const int shots = gun->shots;
  for (int i = 0; i < 120; ++i) {
    // Moved before the frame, so the helicopter has to follow the new position within that same
    // frame. The car covers about 0.58 units a frame, roughly 35 a second.
    car->set_position(glm::vec3(0.3f * i, 0, -0.5f * i));
    s.frame();
    EXPECT_LT(heli->angle_to_player(), 0.1f);
  }
  EXPECT_GT(gun->shots - shots, 20);
  EXPECT_LT(glm::distance(gun->_target, car->position()), 1e-3f);
  // Either kind of projectile will do; the check fails just when neither is in the air.
  EXPECT_FALSE(s.active("Tracer").empty() && s.active("Rocket").empty());

  // Out of the gun's reach it holds its fire.
  car->set_position(glm::vec3(0, 0, 400));
  // Two frames let the new distance take effect before the shots are counted.
  s.frames(2);
  const int far_shots = gun->shots;
  // Five seconds. At the rate seen above, more than 20 shots in two seconds, a gun still firing
  // would show clearly.
  s.frames(300);
  EXPECT_EQ(gun->shots, far_shots);
}

TEST(Helicopter, ANewCarAfterARevivesIsFoundAndFacedAgain) {
  CombatScene s;
  GameObject* first = player_car(s, glm::vec3(0.0f));
  heli_controller& heli = bare_helicopter(s, glm::vec3(0, 20, -40));
  // An empty object is enough as the weapon here, since this test is about finding and facing the
  // car, not about shooting.
  heli.weapon = s.engine.create("Gun");
  s.frames(200);
  ASSERT_TRUE(heli.start_moving);
  s.engine.destroy(first);
  // Lets the old car go before the new one appears, so the two never stand in the scene together.
  s.frame();
  GameObject* second = player_car(s, glm::vec3(60, 0, -40));
  s.frames(2);
  EXPECT_EQ(heli.player.get(), second);
  // Seen from above, the new car lies a quarter turn away from the old one. The slow turn, at a
  // share of 0.06 a frame, could not close that in two frames, so this is the direct tracking at
  // work.
  EXPECT_LT(heli.angle_to_player(), 0.1f);
}

// The hover with waypoints A, B, C under the container.
struct HoverScene : CombatScene {
  HoverScene(int points) {
    GameObject* p = engine.create("Player");
    p->set_tag("Player");
    p->set_position(glm::vec3(0, 0, 40));
    container = engine.create("Container");
    container->set_tag("heli_moving_container");
    container->set_position(glm::vec3(0, 15, 0));
    // The points are local to the container at height 15. Three of them stand at (-4, 15, 0), (0,
    // 17, -3) and (4, 15, -6) in the world, all made before the helicopter that looks for them.
    for (int i = 0; i < points; ++i) {
      GameObject* w = engine.create("Waypoint", container);
      w->set_local_position(glm::vec3(-4.0f + 4.0f * i, 2.0f * (i % 2), -3.0f * i));
    }
    GameObject* h = engine.create("Heli");
    h->set_position(glm::vec3(20, 20, 0));
    hover = h->add<heli_moving>();
  }
  GameObject* container = nullptr;
  heli_moving* hover = nullptr;
};

TEST(Hover, NeverRepeatsAWaypointAndNeverFliesToTheContainer) {
  HoverScene s(3);
  // Every time it sets off is a pick, whether or not the point changed.
  std::vector<int> picks;
  bool moving = false;
  for (int i = 0; i < 60 * 300; ++i) {
    s.frame();
    // Catches the frame in which is_moving goes from false to true, so each flight is recorded
    // once however many frames it lasts.
    if (s.hover->is_moving && !moving) {
      const int pt = s.hover->current_pt;
      picks.push_back(pt);
      // Must stop the test on failure: a negative index cast to size_t would become huge and read
      // outside way_points on the next line.
      ASSERT_GE(pt, 0);
      EXPECT_EQ(s.hover->current_target, s.hover->way_points[static_cast<std::size_t>(pt)]->position());
    }
    moving = s.hover->is_moving;
  }
  ASSERT_EQ(s.hover->way_points.size(), 4u) << "the container first, then its three points";
  EXPECT_EQ(s.hover->way_points[0].get(), s.container);
  ASSERT_GT(picks.size(), 60u);
  // The last flight may still be under way when the five minutes end, so arrivals may be one
  // behind the picks.
  EXPECT_GE(s.hover->arrivals, static_cast<int>(picks.size()) - 1);
  std::set<int> seen(picks.begin(), picks.end());
  // Index 0 is the container, so the set shows both that it was never picked and that each real
  // waypoint was.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  for (std::size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << "pick " << i;
}

TEST(Hover, WaitsASecondAtEachWaypointAndTurnsTowardThePlayer) {
  HoverScene s(3);
  GameObject& h = s.hover->object();
  // One frame short of a second; the two frames after it step over the boundary, which leaves room
  // for rounding in the summed frame times.
  s.frames(59);
  EXPECT_FALSE(s.hover->is_moving) << "the first second is a wait";
  s.frames(2);
  ASSERT_TRUE(s.hover->is_moving);
  // Arrival, then a second standing still.
  ASSERT_TRUE([&] {
    // Runs until it arrives, for at most ten seconds. The lambda hands the outcome to ASSERT_TRUE,
    // so a flight that never ends stops the test here.
    for (int i = 0; i < 600 && s.hover->is_moving; ++i) s.frame();
    return !s.hover->is_moving;
  }());
  EXPECT_LE(glm::distance(h.position(), s.hover->current_target), 3.3f);
  const glm::vec3 rest = h.position();
  // Just under the second of waiting. The position is compared exactly, so even a slight drift
  // while it waits would fail.
  s.frames(58);
  EXPECT_EQ(h.position(), rest);
  s.frames(300);
  GameObject* player = s.engine.find_with_tag("Player");
  const glm::vec3 to = glm::normalize(player->position() - h.position());
  // Both vectors have length one, so their dot product is the cosine of the angle between them;
  // above about 0.966 means within 15 degrees.
  EXPECT_GT(glm::dot(h.forward(), to), std::cos(glm::radians(15.0f))) << "it has come round to face the player";
}

TEST(Hover, OneWaypointIsFlownToOnceAndNoContainerLeavesItWhereItIs) {
  {
    HoverScene s(1);
    s.frames(60 * 20);
    // The container takes index 0, so the single waypoint is 1.
    EXPECT_EQ(s.hover->current_pt, 1);
    EXPECT_EQ(s.hover->arrivals, 1) << "no other point to go to: it holds there";
    EXPECT_FALSE(s.hover->is_moving);
  }
  {
    CombatScene s;
    // Made after the scene and before the helicopter, so the message about the container falls
    // inside the capture.
    test::LogCapture logs;
    GameObject* h = s.engine.create("Heli");
    h->set_position(glm::vec3(3, 20, 0));
    auto* hover = h->add<heli_moving>();
    // Ten seconds in which it must neither move nor fail: a scene with no container is reported in
    // the log and the list stays empty.
    s.frames(600);
    EXPECT_TRUE(logs.contains("Heli Container Could not found"));
    EXPECT_TRUE(hover->way_points.empty());
    EXPECT_EQ(h->position(), glm::vec3(3, 20, 0));
  }
}

}  // namespace
}  // namespace rf
