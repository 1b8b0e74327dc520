// The guns and their bullets on a small scene: fire rate, the race gate, the
// bursts and rockets of a rocket-capable gun, bullet flight, hits, lifetime,
// the pool, and the turrets.
#include <cmath>
#include <set>

#include "combat/GoForwardDirection.h"
#include "combat/PooledEffect.h"
#include "combat/StraightProjectile.h"
#include "combat/combat_templates.h"
#include "combat_fixture.h"

namespace rf {
namespace {

using combat_test::CombatScene;
using combat_test::DamageSpy;

// Guns, bullets, turrets and the projectile pool are driven by stepping an engine in fixed frames,
// mostly 1/60 s. A gun decides at each firing request whether the race flag and its fire rate
// allow a shot, then sets up a bullet with a target and switches its mover on. The bullet sweeps
// forward each frame, sends damage to a suitable box it meets, and ends inactive, ready for reuse
// from the engine's pool. Spies in the scene count the damage and sound messages that result. The
// scene sets the static race flag when built and clears it when destroyed, so each test needs its
// own scene before firing.
TEST(Gun, AShotNeedsMoreThanTheFireRateSinceTheLastOne) {
  struct Case {
    double step;                  // seconds between requests (and frames)
    std::vector<double> expected;  // shot times after the first request
  };
  const Case cases[] = {
      {0.02, {0.0, 0.06, 0.12, 0.18, 0.24}},      // a request exactly 0.04 after a shot does not fire
      {1.0 / 60.0, {0.0, 0.05, 0.10, 0.15, 0.20}},  // the race's frames: every third one
      {0.05, {0.0, 0.05, 0.10, 0.15, 0.20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("requests every " + std::to_string(c.step) + " s");
    CombatScene s;
    auto& gun = s.gun(glm::vec3(0.0f), combat_test::marker_template("Shot"));
    ASSERT_FLOAT_EQ(gun.fire_rate, 0.04f);
    // Idle frames move the clock away from zero, so the first shot cannot depend on the game
    // having just started; times are then taken relative to t0.
    s.frames(30, c.step);  // well into the game: the first request still fires at once
    const double t0 = s.engine.time().game;
    std::vector<double> shots;
    // The cap of 200 requests makes a gun that stops firing fail the size check below instead of
    // looping forever.
    for (int i = 0; shots.size() < c.expected.size() && i < 200; ++i) {
      // A request gives no answer used here; a change in the shot counter is what tells a shot
      // from a refusal.
      const int before = gun.shots;
      gun.start_firing();
      if (gun.shots != before) shots.push_back(s.engine.time().game - t0);
      s.frame(c.step);
    }
    ASSERT_EQ(shots.size(), c.expected.size());
    for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], c.expected[i], 1e-6) << "shot " << i;
  }
}

TEST(Gun, NothingFiresBeforeTheRaceBegins) {
  CombatScene s;
  auto& gun = s.gun(glm::vec3(0.0f), combat::bullet());
  gun._target = glm::vec3(0, 0, -50);
  game_starter::is_Race_Begin = false;
  for (int i = 0; i < 30; ++i) {
    gun.start_firing();
    s.frame();
  }
  EXPECT_EQ(gun.shots, 0);
  EXPECT_FALSE(gun.can_fire);
  EXPECT_TRUE(s.active("Bullet").empty());
  EXPECT_EQ(s.sounds->fires, 0);
  game_starter::is_Race_Begin = true;
  // No frame passes between setting the flag and this request, so the gate is read at the moment
  // of the request, and the refused ones before it have not used up the fire rate.
  gun.start_firing();
  EXPECT_EQ(gun.shots, 1);
  EXPECT_TRUE(gun.can_fire);
}

TEST(Gun, APlainShotAimsItsBulletAndFlashesAtTheMuzzle) {
  CombatScene s;
  auto& gun = s.gun(glm::vec3(0, 1, 0), combat::bullet());
  GameObject* outer = s.engine.create("Outer", &gun.object());
  outer->set_local_position(glm::vec3(0, 0, -1));
  gun.MuzzleOuter = outer;
  gun.muzzle = combat::muzzle_flash();
  // The turn points the gun about 65 degrees away from its target: its forward is near (-0.48, 0,
  // -0.88), while the target lies along (0.6, 0, -0.8). The bullet's aim and the flash's rotation
  // can therefore not be confused.
  gun.object().set_rotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  gun._target = glm::vec3(30, 1, -40);
  gun.start_firing();

  auto bullets = s.active("Bullet");
  ASSERT_EQ(bullets.size(), 1u);
  auto* mover = bullets[0]->get<enemy_bullet_mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_TRUE(mover->enabled()) << "the gun switches the bullet's mover on";
  EXPECT_EQ(mover->target, gun._target);
  const glm::vec3 to = glm::normalize(gun._target - bullets[0]->position());
  EXPECT_GT(glm::dot(bullets[0]->forward(), to), 0.9999f) << "the bullet looks at its target";
  EXPECT_EQ(s.sounds->fires, 1);
  auto flashes = s.active("MuzzleFlash");
  ASSERT_EQ(flashes.size(), 1u);
  EXPECT_EQ(flashes[0]->parent(), outer) << "the flash rides on the muzzle";
  EXPECT_GT(glm::dot(flashes[0]->forward(), gun.object().forward()), 0.9999f) << "with the gun's rotation";
  s.frames(12);
  EXPECT_TRUE(s.active("MuzzleFlash").empty()) << "the flash is gone after a blink";
}

// The gun alternates between bursts of fifty bullets and single rockets, drawing the next mode at
// random after each. The scene seeds the engine's random source, which keeps the sequence of draws
// repeatable.
TEST(RocketGun, RedrawsItsModeAfterTheFiftiethBulletAndAfterEveryRocket) {
  CombatScene s;
  auto& gun = s.gun(glm::vec3(0.0f), combat_test::marker_template("Tracer"));
  gun.has_rocket = true;
  gun.rocket_prefab = combat_test::marker_template("Rocket");
  s.frame();  // it starts: rates set, a mode drawn
  EXPECT_FLOAT_EQ(gun.simple_fire_rate, 0.04f);
  EXPECT_FLOAT_EQ(gun.rocket_fire_rate, 3.0f);
  EXPECT_FLOAT_EQ(gun.fire_rate, gun.fire_rocket_on ? 3.0f : 0.04f);

  // Requests until one fires. A step of 0.05 s exceeds the 0.04 s bullet rate, so a bullet takes
  // one step, while a rocket has to wait out its 3 s, about sixty steps.
  auto fire_once = [&] {
    const int before = gun.shots;
    while (gun.shots == before) {
      s.frame(0.05);
      gun.start_firing();
    }
  };
  std::set<bool> modes_after_bursts;
  int bursts = 0, rockets = 0;
  for (int round = 0; round < 24; ++round) {
    if (gun.fire_rocket_on) {
      fire_once();
      ++rockets;
      EXPECT_EQ(gun.number_of_fire, 0) << "a single rocket, then a new draw";
      continue;
    }
    // This counter is not cleared when a burst ends, unlike number_of_fire, so it is compared with
    // its value at the start of the burst.
    const int counter = gun.bullet_counter;
    for (int i = 1; i <= 49; ++i) fire_once();
    EXPECT_EQ(gun.number_of_fire, 49) << "no draw after the 49th";
    EXPECT_FALSE(gun.fire_rocket_on);
    fire_once();
    EXPECT_EQ(gun.number_of_fire, 0) << "the 50th bullet ends the burst";
    EXPECT_EQ(gun.bullet_counter, counter + 50);
    EXPECT_FLOAT_EQ(gun.fire_rate, gun.fire_rocket_on ? 3.0f : 0.04f);
    modes_after_bursts.insert(gun.fire_rocket_on);
    ++bursts;
  }
  EXPECT_GT(bursts, 0);
  EXPECT_GT(rockets, 0);
  EXPECT_EQ(modes_after_bursts.size(), 2u) << "a burst is followed by either mode";
}

TEST(RocketGun, ItsShotsLeaveAlongTheMuzzleUnaimed) {
  CombatScene s;
  auto& gun = s.gun(glm::vec3(0, 20, 0), combat::tracer());
  gun.has_rocket = true;
  gun.rocket_prefab = combat::rocket();
  const glm::quat nose = glm::angleAxis(-0.4f, glm::vec3(1, 0, 0)) * glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
  gun.object().set_rotation(nose);
  gun._target = glm::vec3(500, 0, 500);  // a rocket-capable gun does not aim its shots
  // The first frame sets the rates and draws a mode, so it has to come before the test forces its
  // own mode.
  s.frame();
  gun.fire_rocket_on = false;
  // The current rate is stored apart from the mode, so forcing the mode means setting the rate
  // too.
  gun.fire_rate = gun.simple_fire_rate;
  gun.start_firing();
  gun.fire_rocket_on = true;
  s.frame(0.05);
  // Moving the fire time back lets the rocket go only 0.05 s after the tracer, without waiting for
  // the rate.
  gun.next_fire_time = -10.0;
  gun.start_firing();
  for (const char* name : {"Tracer", "Rocket"}) {
    SCOPED_TRACE(name);
    auto shot = s.active(name);
    ASSERT_EQ(shot.size(), 1u);
    // The absolute value is taken because a quaternion and its negative describe the same
    // rotation.
    EXPECT_GT(std::abs(glm::dot(shot[0]->rotation(), nose)), 0.9999f);
    const glm::vec3 from = shot[0]->position();
    auto* fly = shot[0]->get<StraightProjectile>();
    ASSERT_NE(fly, nullptr);
    // Both shots have already flown by the time they are measured, the rocket during the tracer's
    // ten frames as well, so only the difference in distance counts.
    const float before = fly->travelled();
    s.frames(10);
    const glm::vec3 moved = shot[0]->position() - from;
    EXPECT_NEAR(glm::length(moved), fly->travelled() - before, 1e-3f);
    EXPECT_NEAR(glm::length(moved), fly->speed * 10.0f / 60.0f, 1e-2f);
    EXPECT_GT(glm::dot(glm::normalize(moved), nose * glm::vec3(0, 0, -1)), 0.9999f) << "straight along its nose";
  }
}

TEST(Bullet, ReachesAPoint150UnitsAwayInOneSecond) {
  CombatScene s;
  auto& gun = s.gun(glm::vec3(0, 2, 0), combat::bullet());
  gun._target = glm::vec3(0, 2, -150);
  gun.start_firing();
  // The pointer is taken while the bullet is active, since the search skips inactive objects. It
  // stays usable afterwards because a finished bullet is switched off, not destroyed.
  GameObject* b = s.active("Bullet").at(0);
  s.frames(59);
  ASSERT_TRUE(b->active_self());
  // At 150 units a second a frame covers 2.5 units, so 59 frames cover 147.5 of the 150.
  EXPECT_NEAR(glm::distance(b->position(), gun._target), 2.5f, 1e-2f) << "one frame short";
  s.frames(1);
  EXPECT_LT(glm::distance(b->position(), gun._target), 1e-3f);
  EXPECT_FALSE(b->active_self()) << "a bullet that reached its point ends there";
}

TEST(Bullet, OneThatHitsNothingEndsAfterThreeSeconds) {
  CombatScene s;
  auto& gun = s.gun(glm::vec3(0.0f), combat::bullet());
  // The target is far out of range, so only the lifetime can end the flight: 180 frames of 2.5
  // units make 450.
  gun._target = glm::vec3(0, 0, -1000);
  gun.start_firing();
  GameObject* b = s.active("Bullet").at(0);
  s.frames(179);
  EXPECT_TRUE(b->active_self());
  s.frames(1);
  EXPECT_FALSE(b->active_self());
  EXPECT_NEAR(glm::length(b->position()), 450.0f, 1.0f);
}

TEST(Bullet, HurtsTheOpponentOrHelicopterItMeetsOnTheWayAndOnlyThem) {
  struct Case {
    const char* tag;
    bool hurts;
    bool car;
  };
  // The first flag says whether the tag takes damage, the second which message carries it: the car
  // one for AI_Car, the helicopter one for Enemy.
  for (const Case& c : {Case{"AI_Car", true, true}, Case{"Enemy", true, false}, Case{"car", false, false},
                        Case{"Untagged", false, false}}) {
    SCOPED_TRACE(c.tag);
    CombatScene s;
    GameObject* box = s.target(c.tag, glm::vec3(0, 0, -40));
    auto& gun = s.gun(glm::vec3(0.0f), combat::bullet());
    gun._target = glm::vec3(0, 0, -80);  // beyond the box
    gun.start_firing();
    GameObject* b = s.active("Bullet").at(0);
    // Forty frames cover 100 units, enough to pass the box and reach the point at 80.
    s.frames(40);
    auto* spy = box->get<DamageSpy>();
    if (!c.hurts) {
      EXPECT_TRUE(spy->car.empty() && spy->heli.empty());
      EXPECT_EQ(s.sounds->hits, 0);
      EXPECT_TRUE(s.active("HitSparks").empty());
      EXPECT_LT(glm::distance(b->position(), gun._target), 1e-3f) << "it flew through to its point";
      continue;
    }
    // Exactly one entry of 10 is expected, so a bullet that hurt the same box twice would fail.
    EXPECT_EQ(c.car ? spy->car : spy->heli, std::vector<int>{10});
    EXPECT_TRUE((c.car ? spy->heli : spy->car).empty());
    EXPECT_EQ(s.sounds->hits, 1);
    EXPECT_FALSE(b->active_self()) << "the bullet ends where it hits";
    // The box is 4.6 deep and centred at -40, so its near face is at -40 + 2.3 = -37.7.
    EXPECT_NEAR(b->position().z, -37.7f, 0.05f) << "at the box's near face";
    auto sparks = s.active("HitSparks");
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0]->parent(), box->parent()) << "the sparks stay on the car";
    EXPECT_NEAR(sparks[0]->position().z, -37.7f, 0.05f);
  }
}

TEST(Bullet, AFastCrossingTargetIsHitBetweenFrames) {
  // 2.5 units a frame against a box 2 units deep: the flight is swept, not sampled.
  CombatScene s;
  // The box spans z from -31.05 to -31.35. The bullet stands at -30 after 12 frames and at -32.5
  // after 13, so no frame ends inside it and a check of positions alone would miss.
  GameObject* box = s.target("AI_Car", glm::vec3(0, 0, -31.2f), glm::vec3(4.6f, 1.6f, 0.3f));
  auto& gun = s.gun(glm::vec3(0.0f), combat::bullet());
  gun._target = glm::vec3(0, 0, -60);
  gun.start_firing();
  s.frames(30);
  EXPECT_EQ(box->get<DamageSpy>()->car.size(), 1u);
}

// The first two seconds fill the pool; after that, neither the pool's count of built objects nor
// the engine's object count may grow.
TEST(Pool, BulletsAndFlashesAreReusedOnceWarm) {
  CombatScene s;
  auto& gun = s.gun(glm::vec3(0.0f), combat::bullet());
  gun.muzzle = combat::muzzle_flash();
  gun.MuzzleOuter = &gun.object();
  gun._target = glm::vec3(0, 0, -60);  // 0.4 s of flight
  ProjectilePool& pool = ProjectilePool::of(s.engine);
  auto fire_for = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      gun.start_firing();
      s.frame();
    }
  };
  fire_for(2.0);
  const auto made = pool.made();
  EXPECT_LE(made, 20u) << "about 0.4 s of bullets and a blink of flashes at 20 shots a second";
  const std::size_t objects = s.engine.object_count();
  fire_for(10.0);
  EXPECT_EQ(pool.made(), made) << "nothing more is built once warm";
  EXPECT_EQ(s.engine.object_count(), objects);
  // Ten seconds at 20 shots a second is about 200 shots, each taking a bullet and a flash; 190
  // leaves some slack.
  EXPECT_GE(pool.reused(), 2u * 190u);
  EXPECT_EQ(&ProjectilePool::of(s.engine), &pool) << "one pool per scene";
}

// Asking for a, b, a and b again would expose a lookup that remembers only the pool it returned
// last, or one shared by all engines.
TEST(Pool, EachEngineKeepsItsOwnPoolWhenAskedInTurn) {
  Engine a, b;
  ProjectilePool& pa = ProjectilePool::of(a);
  ProjectilePool& pb = ProjectilePool::of(b);
  EXPECT_NE(&pa, &pb);
  EXPECT_EQ(&ProjectilePool::of(a), &pa);
  EXPECT_EQ(&ProjectilePool::of(b), &pb);
  EXPECT_EQ(a.find_objects_of_type<ProjectilePool>().size(), 1u);
  EXPECT_EQ(b.find_objects_of_type<ProjectilePool>().size(), 1u);
}

TEST(Pool, AnEffectThatWentWithItsCarIsNotHandedOutAgain) {
  CombatScene s;
  ProjectilePool& pool = ProjectilePool::of(s.engine);
  GameObject* car = s.engine.create("Car");
  // The sparks are made a child of the car, so destroying the car takes them along while the pool
  // still knows of them.
  GameObject* sparks = pool.spawn(combat::hit_sparks(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0), car);
  Handle<GameObject> held(sparks);
  s.engine.destroy(car);
  s.frame();
  EXPECT_FALSE(held);
  GameObject* next = pool.spawn(combat::hit_sparks(), glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(next->active_in_hierarchy());
  // The lost effect could not be reused, so a second one had to be built.
  EXPECT_EQ(pool.made(), 2u);
  s.frames(60);
  EXPECT_FALSE(next->active_self()) << "back in the pool after its blink";
  EXPECT_EQ(next->parent(), nullptr);
  // The same pointer comes back, which shows that an effect that ended normally, with no parent
  // left, is reused.
  EXPECT_EQ(pool.spawn(combat::hit_sparks(), glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), next);
}

TEST(Turret, FiresEveryFrameAcrossFromItsOwnMuzzle) {
  CombatScene s;
  // Standing far from the origin and turned a quarter circle, the turret would give clearly wrong
  // targets if its bullets were aimed from the origin or along a fixed axis.
  GameObject* t = s.engine.instantiate(combat::turret(), glm::vec3(400, 0, -900),
                                       glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto* turret = t->get<GoForwardDirection>();
  ASSERT_NE(turret, nullptr);
  turret->reach = 40.0f;
  const glm::vec3 muzzle = turret->spawnPoint->position();
  const glm::vec3 backward = -t->forward();
  s.frames(10);
  auto bullets = s.active("Bullet");
  EXPECT_EQ(bullets.size(), 10u) << "one a frame";
  for (GameObject* b : bullets) {
    auto* m = b->get<enemy_bullet_mover>();
    EXPECT_TRUE(m->enabled());
    EXPECT_LT(glm::distance(m->target, muzzle + backward * 40.0f), 1e-3f) << "measured from the muzzle, not the origin";
  }
  s.frames(50);
  // Forty units at 2.5 a frame take 16 frames, so at one bullet a frame about 16 are in flight; 17
  // allows for the one just fired.
  EXPECT_LE(s.active("Bullet").size(), 17u) << "each ends at its point, 40 units on";
  // With time stopped, bullets neither advance nor expire, so a turret that kept firing would add
  // up to 600 of them over the next frames.
  s.engine.set_time_scale(0.0f);
  s.frames(600);
  EXPECT_LE(s.active("Bullet").size(), 17u) << "a paused game does not fill up with bullets";
}

}  // namespace
}  // namespace rf
