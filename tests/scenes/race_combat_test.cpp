// Combat in the race scene as the game runs it: the player's automatic gun
// and its aiming zone, an opponent shot to pieces by the autopilot's car, the
// helicopter of a helicopter level, the turrets, and the level files that
// place them.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "combat/GoForwardDirection.h"
#include "combat/combat_record.h"
#include "combat/enemy_weapon_controller.h"
#include "combat/heli_controller.h"
#include "race/level/track_geometry.h"
#include "combat/heli_moving.h"
#include "platform/render/render_system.h"
#include "combat/checkAI.h"
#include "race/level/level_loader.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

/// The damage an opponent heard, with the game times; kept by the test, so
/// it outlives the car.
struct Hits {
  std::vector<int> damage;
  std::vector<double> at;
};

/// Hears "make_damage" on an opponent's root.
class HitLog : public Component {
 public:
  void make_damage(int d) {
    hits->damage.push_back(d);
    hits->at.push_back(engine().time().game);
  }
  RF_MESSAGES(on<&HitLog::make_damage>(msg::make_damage))
  Hits* hits = nullptr;
};

Hits& log_hits(GameObject& car, Hits& into) {
  car.add<HitLog>()->hits = &into;
  return into;
}

enemy_weapon_controller* player_gun(RaceRun& r) {
  GameObject* car = r.player();
  GameObject* gun = car ? car->find_descendant("Gun") : nullptr;
  return gun ? gun->get<enemy_weapon_controller>() : nullptr;
}

std::vector<heli_controller*> helicopters(RaceRun& r) { return r.engine().find_objects_of_type<heli_controller>(); }

TEST(PlayerGun, EveryPlayerCarCarriesTheGunAndItsAimingZone) {
  RaceRun r(1);
  ASSERT_TRUE(r.started);
  GameObject* car = r.player();
  ASSERT_NE(car, nullptr);
  enemy_weapon_controller* gun = player_gun(r);
  ASSERT_NE(gun, nullptr);
  EXPECT_FALSE(gun->has_rocket);
  EXPECT_EQ(gun->bullet_pos.size(), 2u);
  EXPECT_TRUE(gun->bullet_prefab && gun->muzzle && gun->MuzzleOuter);
  GameObject* zone = car->find_child("AimZone");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->get<checkAI>()->playerWeapon.get(), &gun->object());
  EXPECT_GT(glm::dot(zone->position() - car->position(), car->forward()), 20.0f) << "the zone lies ahead";
}

TEST(PlayerGun, TheAimingZoneFiresTheGunOnlyOnceTheRaceHasBegun) {
  RaceRun r(1);
  ASSERT_TRUE(r.started);
  enemy_weapon_controller* gun = player_gun(r);
  ASSERT_NE(gun, nullptr);
  // The bootstrap's opponent waits 15 m ahead, inside the zone, all through the start panel.
  r.seconds(3.0);
  EXPECT_EQ(gun->shots, 0);
  EXPECT_FALSE(gun->can_fire);
  ASSERT_TRUE(r.start_race());
  EXPECT_TRUE(r.until([&] { return gun->shots > 0; }, 0.5)) << "the zone saw the opponent and the gun fired";
  EXPECT_TRUE(gun->can_fire);
}

TEST(PlayerGun, TheAutopilotsCarShootsAnOpponentInItsZoneToPiecesInTenHits) {
  RaceRun r(1);
  ASSERT_TRUE(r.started);
  r.run->enable_autopilot();
  GameObject* opponent = r.starter().AI_car.get();
  ASSERT_NE(opponent, nullptr);
  Hits log;
  Hits* hits = &log_hits(*opponent, log);
  auto* status = opponent->get<CarStatus>();
  MeshRenderer* shell = status->Hit_Effect->get<MeshRenderer>();
  ASSERT_NE(shell, nullptr);
  auto& renderer = r.engine().render_system()->renderer();
  const auto bullet_hits = combat_record(r.engine()).opponent_hits;

  Handle<GameObject> alive(opponent);
  glm::vec3 last_at(0.0f);
  bool flashed = false, zone_had_it = true;
  checkAI* zone = r.player()->find_child("AimZone")->get<checkAI>();
  BoxCollider* zone_box = zone->object().get<BoxCollider>();
  const bool destroyed = r.until(
      [&] {
        if (!alive) return true;
        last_at = opponent->position();
        if (!hits->damage.empty() && renderer.get_float(shell->material, "_Brightness") > 1.0f) flashed = true;
        if (!hits->damage.empty()) {
          // Between its first and last hit it is in the aiming zone.
          const glm::vec3 local = glm::inverse(zone->object().world_matrix()) * glm::vec4(last_at, 1.0f);
          zone_had_it = zone_had_it && glm::all(glm::lessThanEqual(glm::abs(local), zone_box->size * 0.5f + 3.0f));
        }
        return false;
      },
      30.0);
  ASSERT_TRUE(destroyed) << "the opponent survived " << hits->damage.size() << " hits";
  // The car's own status answers first, so the log hears the nine that left
  // it standing; the record counts the tenth bullet too.
  EXPECT_EQ(hits->damage, std::vector<int>(9, 10));
  EXPECT_EQ(combat_record(r.engine()).opponent_hits - bullet_hits, 10u) << "ten bullets of ten";
  EXPECT_TRUE(flashed) << "a hit opponent flashes";
  EXPECT_TRUE(zone_had_it);
  EXPECT_EQ(CarStatus::opponents_destroyed, 1);
  r.frames(1);
  GameObject* boom = r.first_named("Explosion");
  GameObject* wreck = r.first_named("Wreck");
  ASSERT_NE(boom, nullptr);
  ASSERT_NE(wreck, nullptr);
  EXPECT_LT(glm::distance(boom->position(), last_at), 2.0f);
  EXPECT_LT(glm::distance(wreck->position(), last_at), 2.0f);
  EXPECT_TRUE(boom->get<ParticleSystem>()->emitter.alive());
}

// Cars pass through one another, and so does a wreck: one left lying on the
// racing line was driven through by the autopilot's car a second after the
// kill, the wreck inside the player's car. Every wreck of whole races (an
// open road, one with barriers, a helicopter level) stays clear of the
// player's car: its centre never inside the box two car bodies side by side
// would touch in.
TEST(Wrecks, NoOpponentsWreckEverLiesInsideThePlayersCar) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    RaceRun r(level);
    ASSERT_TRUE(r.started);
    r.run->enable_autopilot();
    std::set<const GameObject*> seen;
    int inside = 0;
    float closest = 1e9f;
    r.until(
        [&] {
          GameObject* car = r.player();
          if (!car) return r.gui().is_game_ended;
          const glm::mat4 to_car = glm::inverse(car->world_matrix());
          for (RigidBody* rb : r.engine().find_objects_of_type<RigidBody>()) {
            GameObject& w = rb->object();
            if (w.name() != "Wreck" || w.destroyed()) continue;
            seen.insert(&w);
            const glm::vec3 local = to_car * glm::vec4(w.position(), 1.0f);
            closest = std::min(closest, glm::length(local));
            if (std::abs(local.x) < 1.8f && std::abs(local.z) < 4.3f && std::abs(local.y) < 1.6f) ++inside;
          }
          return r.gui().is_game_ended;
        },
        150.0);
    EXPECT_GE(seen.size(), 5u) << "the race should leave wrecks behind";
    EXPECT_EQ(inside, 0) << "frames with a wreck inside the player's car; closest " << closest << " m";
  }
}

TEST(PlayerGun, AFlashLastsHalfASecondAfterABulletHits) {
  RaceRun r(3);
  ASSERT_TRUE(r.start_race());
  // The level's waiting opponent, parked on the road with the player's car behind it.
  GameObject* target = r.level_script()->Level_Ai_Cars.at(0).get();
  ASSERT_NE(target, nullptr);
  Hits log;
  Hits* hits = &log_hits(*target, log);
  GameObject* car = r.player();
  r.place(*car, target->position() - target->forward() * 25.0f + glm::vec3(0, 0.3f, 0), target->rotation());
  car->get<CarController>()->set_handbrake_input(1.0f);
  ASSERT_TRUE(r.until([&] { return !hits->damage.empty(); }, 2.0)) << "the gun never hit the parked car";
  const double first = hits->at.front();
  // Move the car away after the first hit: no more hits, and the flash goes.
  r.place(*car, target->position() + target->forward() * 80.0f + glm::vec3(0, 0.3f, 0), target->rotation());
  auto& renderer = r.engine().render_system()->renderer();
  MeshRenderer* shell = target->get<CarStatus>()->Hit_Effect->get<MeshRenderer>();
  double off_at = -1.0;
  r.until(
      [&] {
        if (off_at < 0.0 && renderer.get_float(shell->material, "_Brightness") == 0.0f) off_at = r.game_time();
        return off_at >= 0.0;
      },
      2.0);
  ASSERT_GE(off_at, 0.0);
  // Each hit lights it and puts it out 0.5 s later: the first hit's routine ends it.
  EXPECT_NEAR(off_at - first, 0.5, 0.02);
  EXPECT_LE(off_at - hits->at.back(), 0.5 + 0.02);
  EXPECT_GT(target->get<CarStatus>()->Ai_CarHealth, 0);
}

TEST(Helicopter, AHelicopterLevelSendsOneAfterThePlayerThatFiresAtItAndThatItsGunHurts) {
  // The race as the autopilot drives it, until the car has left the
  // helicopter's post behind (whether the bot wins is the flows' business).
  RaceRun r(2, test::with_ints({{"levels_unlocked", 2}, {"total_coins", 0}}));
  ASSERT_TRUE(r.started);
  ASSERT_EQ(helicopters(r).size(), 1u) << "the player's car brought the level's helicopter";
  heli_controller* heli = helicopters(r)[0];
  Handle<GameObject> heli_obj(&heli->object());
  GameObject* post = r.engine().find_with_tag("heli_post");
  GameObject* spawn = r.engine().find_with_tag("heli_spawn");
  ASSERT_TRUE(post && spawn);
  EXPECT_EQ(heli->temp_target.get(), post);
  EXPECT_LT(glm::distance(heli->object().position(), spawn->position()), 1.0f) << "it starts at the spawn point";
  GameObject* car = r.player();
  EXPECT_TRUE(car->get<CarStatus>()->is_heli);
  EXPECT_EQ(car->get<CarStatus>()->heli_object.get(), &heli->object());
  r.run->enable_autopilot();
  const CombatRecord before = combat_record(r.engine());

  bool on_station = false;
  float facing_when_started = 180.0f;
  int worst_health = 2000;
  double closest = 1e9;
  const bool passed = r.until(
      [&] {
        if (!heli_obj) return true;
        if (heli->start_moving && !on_station) {
          on_station = true;
          facing_when_started = heli->angle_to_player();
          EXPECT_LT(glm::distance(heli->object().position(), post->position()), 2.0f) << "it flew to its post";
          EXPECT_TRUE(heli->object().get<heli_moving>()->enabled()) << "and hovers there from then on";
        }
        worst_health = std::min(worst_health, heli->total_health);
        GameObject* p = r.player();
        if (!p) return false;
        const double d = glm::distance(p->position(), post->position());
        closest = std::min(closest, d);
        return r.gui().is_game_ended || (closest < 60.0 && d > 150.0);
      },
      150.0);
  ASSERT_TRUE(passed) << "the car never came by the helicopter (closest " << closest << " m)";
  EXPECT_TRUE(on_station);
  EXPECT_LE(facing_when_started, heli_controller::kFacingDegrees);
  const CombatRecord& after = combat_record(r.engine());
  EXPECT_GT(after.rocket_gun_bullets, before.rocket_gun_bullets) << "the helicopter fired at the car";
  EXPECT_GT(after.helicopter_hits, before.helicopter_hits) << "the player's gun answered";
  EXPECT_LT(worst_health, 2000);
  EXPECT_EQ(r.player(), car) << "its fire does not take the player's car";
  EXPECT_EQ(r.starter().revives, 0);
}

TEST(Helicopter, AirStrikesCalledOnItBringItDownAsTheAutopilotRaces) {
  // A new player's three air strikes: the bot calls them in when the
  // helicopter is ahead, and the blasts (with the gun) destroy it.
  for (int level : {2, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    RaceRun r(level, test::with_ints({{"levels_unlocked", level}, {"total_coins", 0}, {"air_strike_count", 3}}));
    ASSERT_TRUE(r.start_race());
    ASSERT_EQ(helicopters(r).size(), 1u);
    Handle<GameObject> heli(&helicopters(r)[0]->object());
    r.run->enable_autopilot();
    EXPECT_TRUE(r.until([&] { return !heli || r.gui().is_game_ended; }, 150.0));
    EXPECT_FALSE(heli) << "still flying after the race";
    EXPECT_EQ(GameManager::heli_destroyed, 1);
    EXPECT_LT(keys::get(r.store(), keys::air_strike_count), 3) << "the strikes were the player's own";
    r.frames(1);
    EXPECT_EQ(r.race_report()["helicopter_destroyed"], true);
  }
}

TEST(Helicopter, AnAirStrikeHitsItOnlyWhenItIsAheadOfTheCar) {
  RaceRun r(2, test::with_ints({{"air_strike_count", 3}}));
  ASSERT_TRUE(r.start_race());
  heli_controller* heli = helicopters(r)[0];
  ASSERT_TRUE(r.until([&] { return heli->start_moving; }, 30.0));
  const level::TrackPath path(test::shipped_levels().at(2).track);
  GameObject* post = r.engine().find_with_tag("heli_post");
  ASSERT_TRUE(post);
  const level::TrackFrame f = path.frame(path.nearest(post->position()) - 60.0f);
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "ahead" : "behind");
    // On the road 60 m before its post, the nose toward it or away from it.
    const glm::quat facing = ahead ? f.rotation() : f.rotation() * glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0));
    ASSERT_TRUE(r.player());
    r.place(*r.player(), f.point(0.0f, 0.6f), facing);
    r.frames(2);
    const int before = heli->total_health;
    r.gui().air_strike_pressed();
    r.game_seconds(4.0);
    ASSERT_TRUE(r.player()) << "the car is still on the road";
    if (ahead)
      EXPECT_LE(heli->total_health, before - 600) << "a bomb on it takes a big share of its 2000";
    else
      EXPECT_GT(heli->total_health, before - 100) << "bombs fall only ahead of the car";
  }
}

TEST(Helicopter, ARevivedCarDoesNotBringASecondOne) {
  RaceRun r(4);
  ASSERT_TRUE(r.start_race());
  ASSERT_EQ(helicopters(r).size(), 1u);
  GameObject* first = r.player();
  r.engine().destroy(first);
  r.frames(1);
  r.starter().revive_OnCheckPoint();
  r.frames(5);
  ASSERT_NE(r.player(), nullptr);
  EXPECT_NE(r.player(), first);
  EXPECT_EQ(helicopters(r).size(), 1u);
  EXPECT_FALSE(r.player()->get<CarStatus>()->is_heli);
  r.seconds(1.0);
  EXPECT_EQ(helicopters(r)[0]->player.get(), r.player()) << "the helicopter goes after the new car";
}

TEST(Turrets, StandBesideTheRoadAndShredAnOpponentInTheirStream) {
  RaceRun r(3);
  ASSERT_TRUE(r.start_race());
  std::vector<GameObject*> turrets;
  for (GameObject* o : r.engine().all_objects())
    if (o->get<GoForwardDirection>()) turrets.push_back(o);
  ASSERT_EQ(turrets.size(), 2u) << "the level places two";
  for (GameObject* t : turrets) {
    SCOPED_TRACE(t->name());
    auto* gun = t->get<GoForwardDirection>();
    const glm::vec3 muzzle = gun->spawnPoint->position();
    const glm::vec3 across = -t->forward();
    // The stream's middle crosses the road: the road surface is under it.
    const glm::vec3 mid = muzzle + across * 12.0f;
    auto hit = r.run->physics().raycast(mid + glm::vec3(0, 3, 0), glm::vec3(0, -1, 0), 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(mid.y - hit->point.y, 1.1f, 0.5f) << "bullets fly at a car's height over the road";
  }
  // An opponent parked across the first stream is shot to pieces.
  GameObject* victim = r.starter().AI_car.get();
  ASSERT_NE(victim, nullptr);
  victim->get<AiDriver>()->set_enabled(false);
  Hits log;
  Hits* hits = &log_hits(*victim, log);
  GameObject* t = turrets.front();
  const glm::vec3 mid = t->get<GoForwardDirection>()->spawnPoint->position() - t->forward() * 12.0f;
  r.place(*victim, glm::vec3(mid.x, mid.y - 0.4f, mid.z), t->rotation());
  Handle<GameObject> alive(victim);
  EXPECT_TRUE(r.until([&] { return !alive; }, 3.0)) << hits->damage.size() << " hits";
  EXPECT_EQ(CarStatus::opponents_destroyed, 1);
}

TEST(LevelFiles, TurretSpotsAreReadAndCheckedByField) {
  const std::string track = R"("env": 1, "opponent": 1,
    "track": {"points": [[0, 0], [0, -600]]}, "start": {"at": 20}, "opponent_start": {"at": 30},
    "finish": {"at": 500})";
  struct Case {
    std::string turrets;
    std::string field;  // empty: accepted
  };
  const Case cases[] = {
      {R"([{"at": 200, "side": 1}, {"at": 300, "side": -1}])", ""},
      {R"([{"at": 200, "side": 0}])", "turrets[0].side"},
      {R"([{"at": 200}])", "turrets[0].side"},
      {R"([{"at": 700, "side": 1}])", "turrets[0].at"},
      {R"([{"at": 200, "side": 1, "aim": 3}])", "turrets[0].aim"},
      {R"({"at": 200})", "turrets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turrets);
    const level::LoadResult res = level::parse_level("{" + track + R"(, "turrets": )" + c.turrets + "}", "level_09.json");
    if (c.field.empty()) {
      ASSERT_TRUE(res.ok()) << res.message();
      ASSERT_EQ(res.level->turrets.size(), 2u);
      EXPECT_FLOAT_EQ(res.level->turrets[1].at, 300.0f);
      EXPECT_EQ(res.level->turrets[1].side, -1);
    } else {
      EXPECT_FALSE(res.ok());
      EXPECT_EQ(res.field, c.field);
    }
  }
}

TEST(LevelFiles, AtLeastTwoShippedLevelsFieldTheHelicopterAndSomePlaceTurrets) {
  int with_heli = 0, with_turrets = 0;
  for (const auto& [n, lt] : test::shipped_levels()) {
    with_heli += lt.helicopter ? 1 : 0;
    with_turrets += lt.turrets.empty() ? 0 : 1;
  }
  EXPECT_GE(with_heli, 2);
  EXPECT_GE(with_turrets, 1);
}

}  // namespace
}  // namespace rf
