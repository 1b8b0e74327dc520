// The track-side pieces of a race in the real scene: checkpoints and the
// revive point, ramps (boost and gravity), time zones, the air-time points
// whose interval follows the game's running time, the race clock's
// refreshes, and the handover zones that park and wake opponents.
#include <gtest/gtest.h>

#include "audio/sound_messages.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/ai_driver.h"
#include "race/checkRamp.h"
#include "race/level/track_geometry.h"
#include "race/point_Checked.h"
#include "race/time_controller.h"
#include "race/whatToDo.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

/// Records the frames at which the event-sound object heard its messages.
class SoundLog : public Component {
 public:
  void checkpoint() { checkpoints.push_back(engine().time().frame); }
  void update_sound() {
    updates.push_back(engine().time().frame);
    update_times.push_back(engine().time().game);
  }
  RF_MESSAGES(on<&SoundLog::checkpoint>(msg::play_CheckPoint), on<&SoundLog::update_sound>(msg::play_update))
  std::vector<std::uint64_t> checkpoints, updates;
  std::vector<double> update_times;
};

SoundLog& sound_log(RaceRun& r) { return *r.engine().find_with_tag("interactive_sound")->add<SoundLog>(); }

// A car's origin rests about 0.75 above the road: placed a little higher, it settles onto it.
const glm::vec3 kLift(0.0f, 0.8f, 0.0f);

/// Puts the player's car at a zone's place (a little above it), standing still.
void put_in(RaceRun& r, GameObject& zone, glm::vec3 lift = kLift) {
  r.place(*r.player(), zone.position() + lift, zone.rotation());
}

TEST(Checkpoints, SoundPlaysOnceButTheRevivePointMovesOnEveryContact) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  SoundLog& heard = sound_log(r);
  GameObject* cp1 = r.first_named("CheckPoint_1");
  GameObject* cp2 = r.first_named("CheckPoint_2");
  ASSERT_TRUE(cp1 && cp2);
  auto* marker1 = cp1->get_in_children<point_Checked>();
  ASSERT_NE(marker1, nullptr);
  EXPECT_FALSE(marker1->is_checked);
  EXPECT_EQ(r.starter().recentCheckPoint.get(), r.level_script()->player_start_pos.get());

  auto touch = [&](GameObject& cp) {
    put_in(r, cp);
    r.frames(6);
    r.place(*r.player(), cp.position() - cp.forward() * 15.0f + kLift, cp.rotation());
    r.frames(6);
  };
  touch(*cp1);
  EXPECT_EQ(heard.checkpoints.size(), 1u);
  EXPECT_TRUE(marker1->is_checked);
  EXPECT_EQ(marker1->renderer->material, marker1->checkedMaterial);
  EXPECT_EQ(r.starter().recentCheckPoint.get(), cp1);
  touch(*cp2);
  EXPECT_EQ(r.starter().recentCheckPoint.get(), cp2);
  touch(*cp1);  // back through the first one
  EXPECT_EQ(r.starter().recentCheckPoint.get(), cp1) << "the revive point follows the latest contact";
  touch(*cp1);
  EXPECT_EQ(heard.checkpoints.size(), 2u) << "one sound per checkpoint, however often it is passed";
}

TEST(Ramps, BoostWithoutGravityUntilTheZoneEndsOrTheCarSlowsBelow50) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  GameObject* car = r.player();
  auto* cc = car->get<CarController>();
  auto* body = car->get<RigidBody>();
  checkRamp* sensor = checkRamp::of_car(*car);
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->isPlayer);
  GameObject* ramp = r.first_named("RampZone");
  ASSERT_NE(ramp, nullptr);
  ASSERT_TRUE(ramp->compare_tag("ramp"));

  // Short of the ramp, moving at 72 km/h (so the world itself adds no contact).
  GameObject* wedge = ramp->parent();
  const glm::vec3 fwd = wedge->forward();
  auto run_up = [&](float mps) {
    r.place(*car, wedge->position() - fwd * 40.0f + glm::vec3(0, 0.6f, 0), wedge->rotation(), fwd * mps);
    r.frames(1);
  };
  run_up(20.0f);
  r.contact(sensor->object(), *ramp, 0);
  EXPECT_TRUE(sensor->do_Boost);
  EXPECT_TRUE(sensor->onRamp);
  EXPECT_FALSE(body->gravity());
  ASSERT_TRUE(CarController::boost_factor);
  EXPECT_EQ(CarController::boost_factor(*cc), std::optional<float>(8.0f)) << "8 times the drive torque";
  r.frames(3);
  EXPECT_GT(cc->speed(), 50.0f);
  EXPECT_FALSE(body->gravity()) << "fast enough: still floating";

  // Slowing below 50 inside the zone: gravity at once, no boost, still on the ramp.
  body->set_velocity(fwd * 8.0f);
  r.frames(1);
  EXPECT_TRUE(body->gravity());
  EXPECT_FALSE(sensor->do_Boost);
  EXPECT_TRUE(sensor->onRamp);
  EXPECT_EQ(CarController::boost_factor(*cc), std::nullopt);
  r.engine().set_time_scale(1.8f);
  r.contact(sensor->object(), *ramp, 2);
  EXPECT_FALSE(sensor->onRamp);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f) << "the end of a ramp sets the time back to 1";

  // Left at 60 km/h: gravity comes back with the exit.
  run_up(16.7f);
  r.contact(sensor->object(), *ramp, 0);
  r.frames(1);
  ASSERT_GT(cc->speed(), 50.0f);
  EXPECT_FALSE(body->gravity());
  r.contact(sensor->object(), *ramp, 2);
  EXPECT_TRUE(body->gravity());
  EXPECT_FALSE(sensor->do_Boost);
}

TEST(Ramps, DrivenOverARampTheCarIsBoostedInTheWorld) {
  // The zone as the physics world reports it, not handed over.
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  GameObject* car = r.player();
  checkRamp* sensor = checkRamp::of_car(*car);
  GameObject* ramp = r.first_named("RampZone");
  GameObject* wedge = ramp->parent();
  r.place(*car, wedge->position() - wedge->forward() * 12.0f + glm::vec3(0, 0.5f, 0), wedge->rotation(),
          wedge->forward() * 22.0f);
  bool boosted = false, restored = false;
  for (int i = 0; i < 120 && !restored; ++i) {
    r.frames(1);
    boosted = boosted || (sensor->do_Boost && !car->get<RigidBody>()->gravity());
    restored = boosted && !sensor->onRamp && car->get<RigidBody>()->gravity();
  }
  EXPECT_TRUE(boosted) << "the car never met the ramp zone";
  EXPECT_TRUE(restored) << "gravity did not come back after the ramp";
}

TEST(TimeZones, Time2SpeedsTheGameAndTime1SetsItBack) {
  RaceRun r(2);
  ASSERT_TRUE(r.start_race());
  GameObject* fast = r.engine().find_with_tag("time2");
  GameObject* normal = r.engine().find_with_tag("time1");
  ASSERT_TRUE(fast && normal);
  put_in(r, *fast);
  r.frames(10);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.8f);
  r.place(*r.player(), fast->position() + fast->forward() * 30.0f + kLift, fast->rotation());
  r.frames(10);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.8f) << "it lasts until another zone";
  put_in(r, *normal);
  r.frames(10);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
}

TEST(AirTime, OnlyAFlightOffARampOpensTheDisplay) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  GameObject* start = r.level_script()->player_start_pos.get();
  // Off the edge of something that is not a ramp: a long fall, and no air time.
  r.place(*r.player(), start->position() + glm::vec3(0, 30.0f, 0), start->rotation());
  r.seconds(1.5);
  EXPECT_FALSE(r.shown(r.gui().AirTime_Panel));
  EXPECT_EQ(CarStatus::air_time_displays, 0);
  ASSERT_TRUE(r.until([&] { return r.player()->get<CarController>()->car()->grounded_wheels() == 4; }, 5.0));
  r.seconds(0.5);
  // Off a ramp: the display opens once the car has flown a moment.
  ASSERT_TRUE(r.take_the_first_ramp());
  r.place(*r.player(), start->position() + glm::vec3(0, 30.0f, 0), start->rotation());
  r.frames(5);
  EXPECT_FALSE(r.shown(r.gui().AirTime_Panel)) << "a hop is not a jump";
  EXPECT_TRUE(r.until([&] { return r.shown(r.gui().AirTime_Panel); }, 1.0));
  EXPECT_EQ(CarStatus::air_time_displays, 1);
}

TEST(AirTime, PointsComeFasterTheLongerTheGameHasRun) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  SoundLog& heard = sound_log(r);
  InGameGUI& gui = r.gui();
  GameObject* start = r.level_script()->player_start_pos.get();

  // Each jump: the car high above the road, falling, until three additions came.
  auto jump = [&](double at_game_time) {
    while (r.game_time() < at_game_time) r.frames(1);
    heard.updates.clear();
    heard.update_times.clear();
    const int displays = CarStatus::air_time_displays;
    EXPECT_TRUE(r.take_the_first_ramp());
    r.place(*r.player(), start->position() + glm::vec3(0, 120.0f, 0), start->rotation());
    r.until([&] { return heard.updates.size() >= 3; }, 8.0);
    EXPECT_EQ(CarStatus::air_time_displays, displays + 1) << "the display opens once per jump";
    EXPECT_TRUE(r.shown(gui.AirTime_Panel));
    EXPECT_GE(gui.airTimePoints, 100 + 2 * 90);
    // Frames between two additions, and what the running time makes of them.
    std::vector<std::pair<int, double>> gaps;
    for (std::size_t i = 1; i < heard.updates.size(); ++i)
      gaps.emplace_back(static_cast<int>(heard.updates[i] - heard.updates[i - 1]), 1100.0 / heard.update_times[i]);
    // Landing closes it.
    r.place(*r.player(), start->position() + kLift, start->rotation());
    EXPECT_TRUE(r.until([&] { return !r.shown(gui.AirTime_Panel); }, 3.0)) << "landing must close the display";
    EXPECT_EQ(gui.airTimePoints, 0);
    return gaps;
  };
  // About 1100 / (seconds since the game began) frames apart.
  std::vector<int> early, late;
  for (double t : {30.0, 90.0}) {
    SCOPED_TRACE("at " + std::to_string(t) + " s");
    auto gaps = jump(t);
    ASSERT_GE(gaps.size(), 2u);
    for (auto [frames, expected] : gaps) {
      EXPECT_NEAR(frames, expected, 1.5);
      (t < 60.0 ? early : late).push_back(frames);
    }
  }
  ASSERT_FALSE(early.empty() || late.empty());
  EXPECT_GT(early.front(), 2 * late.front()) << "three times the running time, a third of the wait";
}

TEST(AirTime, ACarBeingResetDoesNotOpenTheDisplayUntilItLands) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  GameObject* start = r.level_script()->player_start_pos.get();
  auto* cc = r.player()->get<CarController>();
  ASSERT_TRUE(r.take_the_first_ramp());
  r.starter().Reset_Player_Car();
  EXPECT_TRUE(cc->isResettingCar());
  r.place(*r.player(), start->position() + glm::vec3(0, 30.0f, 0), start->rotation());
  r.seconds(1.0);
  EXPECT_FALSE(r.shown(r.gui().AirTime_Panel));
  EXPECT_EQ(CarStatus::air_time_displays, 0);
  ASSERT_TRUE(r.until([&] { return !cc->isResettingCar(); }, 5.0)) << "landing clears the reset mark";
  ASSERT_TRUE(r.take_the_first_ramp());
  r.place(*r.player(), start->position() + glm::vec3(0, 30.0f, 0), start->rotation());
  EXPECT_TRUE(r.until([&] { return r.shown(r.gui().AirTime_Panel); }, 1.0));
}

TEST(RaceClock, RefreshesOncePerSecondAndCatchesUpOneAFrameWhenTheRaceBeginsLate) {
  for (double late : {0.0, 20.0}) {
    SCOPED_TRACE("race begins " + std::to_string(late) + " s after the clock");
    RaceRun r(1);
    auto* clock = r.engine().find_object_of_type<time_controller>();
    ASSERT_NE(clock, nullptr);
    r.game_seconds(late);
    EXPECT_EQ(clock->refreshes, 0) << "nothing before the race begins";
    r.starter().start_the_game();
    // Catching up: one refresh on each frame until the missed seconds are made up.
    int catch_up = 0;
    for (int i = 0; i < 60; ++i) {
      const int before = clock->refreshes;
      r.frames(1);
      ASSERT_LE(clock->refreshes - before, 1) << "never two in a frame";
      if (clock->refreshes == before) break;
      ++catch_up;
    }
    EXPECT_NEAR(catch_up, late, 1.0);
    const int after_catch_up = clock->refreshes;
    r.game_seconds(5.0);
    EXPECT_NEAR(clock->refreshes - after_catch_up, 5, 1);
    EXPECT_NEAR(clock->time_change_at, clock->total_time - 1.0f, 1.0f);
  }
}

// Handovers on level 4: two waiting opponents, two zones. The engine walks
// the "car" objects in the order they were made: the level's waiting
// opponents first, then the player's car, then the bootstrap's opponent.
class Handovers : public ::testing::Test {
 protected:
  void SetUp() override {
    r = std::make_unique<RaceRun>(4);
    ASSERT_TRUE(r->start_race());
    ASSERT_GE(r->level_script()->Level_Ai_Cars.size(), 2u);
    zone1 = r->first_named("Handover_1");
    zone2 = r->first_named("Handover_2");
    ASSERT_TRUE(zone1 && zone2);
  }
  GameObject* waiting(int i) { return r->level_script()->Level_Ai_Cars[static_cast<std::size_t>(i)].get(); }
  static bool racing(GameObject* car) {
    return car->get<CarStatus>()->enabled() && car->get<AiDriver>()->enabled() && car->get<CarController>()->enabled();
  }
  static bool asleep(GameObject* car) {
    return !car->get<CarStatus>()->enabled() && !car->get<AiDriver>()->enabled() && !car->get<CarController>()->enabled();
  }
  static bool parked(GameObject* car) {
    return !car->get<CarStatus>()->enabled() && !car->get<AiDriver>()->enabled() &&
           !car->get<CarController>()->enabled() && car->get<CarController>()->handbrake_input() == 1.0f;
  }
  void drive_through(GameObject& zone) {
    r->place(*r->player(), zone.position() - zone.forward() * 20.0f + kLift, zone.rotation());
    r->frames(3);
    r->place(*r->player(), zone.position() + kLift, zone.rotation());
    r->frames(3);
  }
  // An opponent parked by the test at a distance along a zone's heading.
  void put_opponent(GameObject& car, GameObject& zone, float ahead) {
    car.get<AiDriver>()->set_enabled(false);
    r->place(car, zone.position() + zone.forward() * ahead + kLift, zone.rotation());
    r->frames(3);
  }
  std::unique_ptr<RaceRun> r;
  GameObject* zone1 = nullptr;
  GameObject* zone2 = nullptr;
};

TEST_F(Handovers, PlayersCarFirstInTheWalkWakesTheNextCarWithoutParkingAny) {
  GameObject* boot = r->starter().AI_car.get();
  ASSERT_NE(boot, nullptr);
  EXPECT_TRUE(asleep(waiting(0)));
  drive_through(*zone1);
  EXPECT_TRUE(racing(waiting(0)));
  EXPECT_FALSE(waiting(0)->get<RigidBody>()->is_kinematic);
  EXPECT_GT(waiting(0)->get<AiDriver>()->current_waypoint(), 0);
  EXPECT_EQ(waiting(0)->get<AiDriver>()->current_waypoint(), zone1->get<whatToDo>()->newAI_WayPoint);
  EXPECT_TRUE(racing(boot)) << "nothing is parked";
  EXPECT_TRUE(asleep(waiting(1)));
  // Woken means driving: the handbrake it waited on is off and it leaves.
  EXPECT_EQ(waiting(0)->get<CarController>()->handbrake_input(), 0.0f);
  const glm::vec3 from = waiting(0)->position();
  r->game_seconds(3.0);
  EXPECT_GT(glm::distance(from, waiting(0)->position()), 15.0f);
}

TEST_F(Handovers, AnOpponentBehindThePlayerIsParkedAndTheNextWoken) {
  drive_through(*zone1);
  ASSERT_TRUE(racing(waiting(0)));
  GameObject* first = waiting(0);
  // Ahead of the player first, then dropped behind: the zones on the player's car tell it.
  r->place(*r->player(), zone2->position() - zone2->forward() * 30.0f + kLift, zone2->rotation());
  put_opponent(*first, *zone2, 30.0f);
  EXPECT_TRUE(first->get<CarStatus>()->in_FrontOfPlayer);
  put_opponent(*first, *zone2, -90.0f);
  EXPECT_FALSE(first->get<CarStatus>()->in_FrontOfPlayer);
  first->get<AiDriver>()->set_enabled(true);
  drive_through(*zone2);
  EXPECT_TRUE(parked(first));
  EXPECT_EQ(zone2->get<whatToDo>()->currentAICar.get(), first);
  EXPECT_TRUE(racing(waiting(1)));
}

TEST_F(Handovers, AnOpponentAheadOfThePlayerStopsTheZone) {
  drive_through(*zone1);
  GameObject* first = waiting(0);
  r->place(*r->player(), zone2->position() - zone2->forward() * 30.0f + kLift, zone2->rotation());
  put_opponent(*first, *zone2, 60.0f);
  ASSERT_TRUE(first->get<CarStatus>()->in_FrontOfPlayer);
  first->get<AiDriver>()->set_enabled(true);
  drive_through(*zone2);
  EXPECT_TRUE(racing(first));
  EXPECT_TRUE(asleep(waiting(1))) << "no car is woken while the opponent is ahead";
}

TEST_F(Handovers, AnOpponentInTheZoneDoesNothing) {
  GameObject* boot = r->starter().AI_car.get();
  r->place(*boot, zone1->position() + kLift, zone1->rotation());
  r->frames(3);
  EXPECT_TRUE(asleep(waiting(0)));
  EXPECT_TRUE(racing(boot));
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

using test::RaceRun;

TEST(OpponentPace, AnOpponentFarAheadIsHeldBackUntilThePlayerClosesIn) {
  RaceRun r(2);
  ASSERT_TRUE(r.start_race());
  // A woken extra opponent, armoured so the player's gun leaves it racing.
  r.level_script()->Enable_Next_AI_Car(0, 0);
  GameObject* opp = r.level_script()->Level_Ai_Cars[0].get();
  ASSERT_TRUE(opp && opp->get<AiDriver>()->enabled());
  opp->get<CarStatus>()->Ai_CarHealth = 1000000;
  const level::TrackPath path(test::shipped_levels().at(2).track);
  const float me = path.nearest(r.player()->position());
  // Full pace up to 90 m ahead, held back to 0.45 from 150 m (both cars move
  // a little while it looks, so the middle case has a range).
  const struct {
    float ahead;
    float lo, hi;
  } cases[] = {{30.0f, 1.0f, 1.0f}, {120.0f, 0.6f, 0.95f}, {260.0f, 0.45f, 0.45f}, {-40.0f, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ahead) + " m ahead");
    const level::TrackFrame f = path.frame(me + c.ahead);
    r.place(*opp, f.point(3.0f, 0.6f), f.rotation());
    r.place(*r.player(), path.frame(me).point(-3.0f, 0.6f), path.frame(me).rotation());
    r.frames(20);
    const float pace = opp->get<AiDriver>()->driver().pace();
    EXPECT_GE(pace, c.lo - 0.01f);
    EXPECT_LE(pace, c.hi + 0.01f);
  }
}

}  // namespace
}  // namespace rf
