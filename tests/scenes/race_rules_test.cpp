// The gun's and the helicopter's rules checked on the pieces the race scene
// itself builds (the player car's roof gun, the level's helicopter with its
// own gun and hover container), with the race's own start and frame loop:
// the fire rate, the start gate, the bullet's flight, the burst length, the
// helicopter's health and its single count, and its hover.
#include <gtest/gtest.h>

#include <set>

#include "combat/enemy_weapon_controller.h"
#include "combat/heli_controller.h"
#include "combat/heli_moving.h"
#include "race/GameManager.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

// Null when there is no player car, no Gun below it or no controller on it, so callers assert on
// the result before use.
enemy_weapon_controller* player_gun(RaceRun& r) {
  GameObject* car = r.player();
  GameObject* gun = car ? car->find_descendant("Gun") : nullptr;
  return gun ? gun->get<enemy_weapon_controller>() : nullptr;
}

// Null stands for none as well as for more than one, so a test that gets a pointer knows it has
// the level's single helicopter.
heli_controller* the_helicopter(RaceRun& r) {
  auto all = r.engine().find_objects_of_type<heli_controller>();
  return all.size() == 1 ? all[0] : nullptr;
}

/// Moves every opponent far behind the player's car and parks it, so that
/// nothing is left in the aiming zone ahead to fire at.
void clear_the_zone(RaceRun& r) {
  GameObject* car = r.player();
  float k = 1.0f;
  for (GameObject* o : r.opponents()) {
    // The driver is switched off before the move, or it could drive the car back towards the zone.
    if (auto* ai = o->get<AiDriver>()) ai->set_enabled(false);
    r.place(*o, car->position() - car->forward() * (300.0f * k) + glm::vec3(0, 2, 0), car->rotation());
    // Spreads the parked cars out: the first lands 300 units behind, the next 360, then 420, so
    // they do not drop onto each other.
    k += 0.2f;
  }
}

TEST(RaceGun, HoldsItsFireUntilTheStartThenFiresEveryThirdRequestWhenAskedFiftyTimesASecond) {
  RaceRun r(1);
  ASSERT_TRUE(r.started);
  enemy_weapon_controller* gun = player_gun(r);
  ASSERT_NE(gun, nullptr);
  // Asked 50 times a second through the start panel (the level's opponent
  // stands in the zone too): not one shot.
  for (int i = 0; i < 100; ++i) {
    gun->start_firing();
    r.run->frame(0.02);
  }
  EXPECT_EQ(gun->shots, 0);
  ASSERT_TRUE(r.start_race());
  clear_the_zone(r);
  r.seconds(0.5);
  // The gun also fires by itself at what it finds in the zone. A half second with no new shot
  // shows that the shots timed below come from this test's requests.
  const int quiet = gun->shots;
  r.seconds(0.5);
  ASSERT_EQ(gun->shots, quiet) << "something is still in the aiming zone";

  std::vector<double> shots;
  const double t0 = r.game_time();
  for (int i = 0; i < 40 && shots.size() < 5; ++i) {
    // The counter is read around the request and the time noted before the frame runs, so the
    // first shot falls at 0.0. With requests 0.02 s apart, numbers 0, 3, 6, 9 and 12 fire; the
    // limit of 40 just stops a gun that fails to.
    const int before = gun->shots;
    gun->start_firing();
    if (gun->shots != before) shots.push_back(r.game_time() - t0);
    r.run->frame(0.02);
  }
  const std::vector<double> expected = {0.0, 0.06, 0.12, 0.18, 0.24};
  ASSERT_EQ(shots.size(), expected.size());
  for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i], expected[i], 1e-6) << "shot " << i;
}

TEST(RaceGun, ItsBulletReachesAPoint150UnitsAheadInOneSecondAndEndsThere) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  clear_the_zone(r);
  r.seconds(0.5);
  enemy_weapon_controller* gun = player_gun(r);
  ASSERT_NE(gun, nullptr);
  // Puts the next permitted shot in the past, so the request below is not held back by the fire
  // rate.
  gun->next_fire_time = -10.0;
  // Set right before the request with no frame between, so that the scene's own aiming has no
  // chance to replace the point.
  gun->_target = gun->object().position() + r.player()->forward() * 150.0f + glm::vec3(0, 1.5f, 0);
  const int shots = gun->shots;
  gun->start_firing();
  ASSERT_EQ(gun->shots, shots + 1);
  GameObject* bullet = nullptr;
  // The name alone is not enough, as inactive bullets can share it; the one just fired is active
  // and within 3 units of the gun.
  for (GameObject* b : r.named("Bullet"))
    if (b->active_self() && glm::distance(b->position(), gun->object().position()) < 3.0f) bullet = b;
  ASSERT_NE(bullet, nullptr) << "a bullet at the muzzle";
  const float d = glm::distance(bullet->position(), gun->_target);
  ASSERT_NEAR(d, 150.0f, 1.5f);
  const glm::vec3 target = gun->_target;
  // At 150 units a second a frame covers 2.5, so 59 frames fly 147.5 and leave about 2.5 to go.
  // The two frames after that carry it past its point.
  r.frames(59);
  ASSERT_TRUE(bullet->active_self());
  EXPECT_NEAR(glm::distance(bullet->position(), target), d - 59.0f * 150.0f / 60.0f, 0.05f);
  r.frames(2);
  EXPECT_FALSE(bullet->active_self()) << "it ended at its point after one second";
}

TEST(RaceHelicopter, ItsGunDrawsAgainAfterTheFiftiethBulletOfABurst) {
  RaceRun r(2);
  ASSERT_TRUE(r.start_race());
  heli_controller* heli = the_helicopter(r);
  ASSERT_NE(heli, nullptr);
  auto* gun = heli->weapon ? heli->weapon->get<enemy_weapon_controller>() : nullptr;
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(gun->has_rocket);
  ASSERT_FALSE(heli->start_moving) << "still on its way: only this test asks the gun to fire";
  int bursts = 0;
  // Each draw can give a rocket or a burst of bullets, so up to eight rounds are tried, stopping
  // at two bursts.
  for (int round = 0; round < 8 && bursts < 2; ++round) {
    auto fire_once = [&] {
      const int before = gun->shots;
      // A frame comes before each request to let the fire rate's wait run down. The guard gives up
      // after 200 frames of 0.05 s, 10 s in all, so a gun that stays silent fails the test and
      // does not hang it.
      for (int guard = 0; guard < 200 && gun->shots == before; ++guard) {
        r.run->frame(0.05);
        gun->start_firing();
      }
      return gun->shots != before;
    };
    if (gun->fire_rocket_on) {
      ASSERT_TRUE(fire_once());
      EXPECT_EQ(gun->number_of_fire, 0) << "one rocket, then a new draw";
      continue;
    }
    ASSERT_EQ(gun->number_of_fire, 0);
    for (int i = 1; i <= 49; ++i) ASSERT_TRUE(fire_once());
    EXPECT_EQ(gun->number_of_fire, 49);
    EXPECT_FALSE(gun->fire_rocket_on) << "no draw before the 50th";
    ASSERT_TRUE(fire_once());
    EXPECT_EQ(gun->number_of_fire, 0) << "the 50th bullet ends the burst";
    // The new draw has to bring its own rate with it, or a rocket would follow at the bullets'
    // pace or the reverse.
    EXPECT_FLOAT_EQ(gun->fire_rate, gun->fire_rocket_on ? gun->rocket_fire_rate : gun->simple_fire_rate);
    ++bursts;
  }
  // Eight rockets in a row would skip every burst check above, so such a run must not pass.
  EXPECT_GT(bursts, 0);
}

TEST(RaceHelicopter, TwoThousandDamageLeavesItUpAndOneMoreBringsItDownWithBlastAndWreck) {
  RaceRun r(2);
  ASSERT_TRUE(r.start_race());
  heli_controller* heli = the_helicopter(r);
  ASSERT_NE(heli, nullptr);
  GameObject* box = heli->object().find_child("HitBox");
  ASSERT_NE(box, nullptr);
  // The handle turns false once the helicopter is destroyed, whereas the plain heli pointer must
  // not be used after that.
  Handle<GameObject> alive(&heli->object());
  // Sent to the hit box, as the player's bullets do.
  for (int i = 0; i < 200; ++i) r.engine().send(box, msg::damage_is, 10);
  r.frames(1);
  ASSERT_TRUE(alive) << "2000 damage leaves it flying";
  EXPECT_EQ(heli->total_health, 0);
  EXPECT_EQ(GameManager::heli_destroyed, 0);
  // Taken before the last hit, because the helicopter is gone by the time the blast and wreck are
  // compared with it.
  const glm::vec3 at = heli->object().position();
  r.engine().send(box, msg::damage_is, 1);
  r.frames(1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  GameObject* boom = r.first_named("HeliExplosion");
  GameObject* wreck = r.first_named("HeliWreck");
  ASSERT_TRUE(boom && wreck);
  EXPECT_LT(glm::distance(boom->position(), at), 3.0f);
  EXPECT_LT(glm::distance(wreck->position(), at), 3.0f);
  r.seconds(1.0);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_EQ(r.starter().revives, 0);
}

TEST(RaceHelicopter, ExplodeThenDamageCountsItOnce) {
  RaceRun r(2);
  ASSERT_TRUE(r.start_race());
  heli_controller* heli = the_helicopter(r);
  ASSERT_NE(heli, nullptr);
  GameObject* box = heli->object().find_child("HitBox");
  ASSERT_NE(box, nullptr);
  r.engine().send(box, msg::explode);
  // Still in memory until the frame ends: the damage that follows in the same frame.
  heli->damage_is(5000);
  // The same damage again by way of the hit box, so both the direct call and the message are shown
  // not to add to the count.
  r.engine().send(box, msg::damage_is, 5000);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  r.frames(2);
  EXPECT_EQ(the_helicopter(r), nullptr);
  EXPECT_EQ(GameManager::heli_destroyed, 1);
  EXPECT_TRUE(r.named("HeliWreck").empty()) << "a rocket's explode leaves no wreck";
}

TEST(RaceHelicopter, OnStationItsHoverNeverRepeatsAWaypointAndNeverFliesToTheContainer) {
  RaceRun r(2);
  ASSERT_TRUE(r.start_race());
  heli_controller* heli = the_helicopter(r);
  ASSERT_NE(heli, nullptr);
  ASSERT_TRUE(r.until([&] { return heli->start_moving; }, 40.0)) << "it never reached its post";
  auto* hover = heli->object().get<heli_moving>();
  ASSERT_NE(hover, nullptr);
  ASSERT_TRUE(hover->enabled());
  GameObject* container = r.engine().find_with_tag("heli_moving_container");
  ASSERT_NE(container, nullptr);
  std::vector<int> picks;
  // Starts from the present state, so a flight already under way is not taken for a new pick.
  bool moving = hover->is_moving;
  for (int i = 0; i < 60 * 90; ++i) {
    r.frames(1);
    // True just on the frame a flight begins, which records each pick once however many frames the
    // flight lasts.
    if (hover->is_moving && !moving) {
      picks.push_back(hover->current_pt);
      ASSERT_GE(hover->current_pt, 1) << "index 0 is the container";
      EXPECT_NE(hover->current_target, container->position());
    }
    moving = hover->is_moving;
  }
  // With a single point besides the container, the hover could not avoid repeating itself.
  ASSERT_GE(hover->way_points.size(), 3u) << "the container and at least two points";
  EXPECT_EQ(hover->way_points[0].get(), container);
  ASSERT_GT(picks.size(), 10u);
  for (std::size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << "pick " << i;
  // The container at index 0 is left out of the count: with five entries, four different picks are
  // expected over the 90 s.
  EXPECT_EQ(std::set<int>(picks.begin(), picks.end()).size(), hover->way_points.size() - 1) << "every point is used";
}

}  // namespace
}  // namespace rf
