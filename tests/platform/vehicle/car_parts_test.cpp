// The parts a car is built from, alone: tyre forces, the drivetrain, the
// player car profiles and the upgrade rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/vehicle/car_profiles.h"
#include "platform/vehicle/drivetrain.h"
#include "platform/vehicle/tyre.h"
#include "platform/vehicle/vehicle_system.h"
#include "test_tracks.h"

namespace rf::vehicle {
namespace {

TyreInput rolling(float forward, float side, float load = 4000.0f) {
  TyreInput t;
  t.forward_speed = forward;
  t.side_speed = side;
  t.load = load;
  t.traction = 2.0f;
  t.grip = 1.5f;
  t.mass_share = 350.0f;
  t.dt = 0.02f;
  return t;
}

TEST(TyreModel, SidewaysGripOpposesSlideAndSaturatesAtItsLimit) {
  const TyreForces small = tyre_forces(rolling(20.0f, 0.5f));
  const TyreForces large = tyre_forces(rolling(20.0f, 8.0f));
  EXPECT_LT(small.side, 0.0f);
  EXPECT_LT(large.side, small.side);
  EXPECT_NEAR(large.side, -1.5f * 4000.0f, 0.05f * 1.5f * 4000.0f);
  EXPECT_GE(large.side, -1.5f * 4000.0f - 1e-2f);
  EXPECT_GT(large.skid, small.skid);
  EXPECT_EQ(tyre_forces(rolling(20.0f, -8.0f)).side, -large.side) << "symmetric";
  const TyreForces airborne = tyre_forces(rolling(20.0f, 5.0f, 0.0f));
  EXPECT_EQ(airborne.side, 0.0f);
  EXPECT_EQ(airborne.forward, 0.0f);
}

TEST(TyreModel, BrakesStopButNeverReverseAndHoldAtRest) {
  TyreInput t = rolling(0.2f, 0.0f);
  t.brake_force = 20000.0f;
  // 0.2 m/s on 350 kg takes 3500 N for one step: no more.
  EXPECT_NEAR(tyre_forces(t).forward, -0.2f * 350.0f / 0.02f, 1.0f);
  t.forward_speed = 0.0f;
  EXPECT_EQ(tyre_forces(t).forward, 0.0f);
  // An undriven wheel rolling slowly only feels its rolling resistance: it
  // is not clamped still like a braked one (or a car could never pull away
  // on its other axle).
  TyreInput free = rolling(0.3f, 0.0f);
  free.rolling_resistance = 0.015f;
  EXPECT_NEAR(tyre_forces(free).forward, -0.015f * 4000.0f, 1e-3f);
}

TEST(TyreModel, DriveAndCorneringShareOneFrictionEllipse) {
  TyreInput t = rolling(20.0f, 6.0f);
  t.drive_force = 8000.0f;  // the full traction limit alone
  const TyreForces f = tyre_forces(t);
  const float ux = f.forward / (t.traction * t.load);
  const float uy = f.side / (t.grip * t.load);
  EXPECT_NEAR(ux * ux + uy * uy, 1.0f, 1e-3f);
  EXPECT_LT(f.forward, 8000.0f);
}

TEST(Drivetrain, TorqueCurvePeaksAndStopsAtTheRedline) {
  EXPECT_FLOAT_EQ(torque_curve(4800.0f, 4800.0f, 7200.0f), 1.0f);
  EXPECT_LT(torque_curve(1000.0f, 4800.0f, 7200.0f), 0.7f);
  EXPECT_LT(torque_curve(7000.0f, 4800.0f, 7200.0f), 1.0f);
  EXPECT_EQ(torque_curve(7300.0f, 4800.0f, 7200.0f), 0.0f);
}

TEST(Drivetrain, ShiftsUpWithSpeedDownWhenSlowAndGivesNothingOffOrShifting) {
  CarParams p;
  Drivetrain d;
  d.configure(p);
  const float cap = p.max_speed_kmh / 3.6f;
  // Top gear at the redline is a little past the cap (room for nitro).
  const float top_speed_at_redline = p.redline_rpm / (60.0f / 6.2831853f) * p.wheel_radius /
                                     (p.gears.back() * d.final_drive());
  EXPECT_GT(top_speed_at_redline, cap * 1.05f);
  EXPECT_LT(top_speed_at_redline, cap * 1.2f);

  int gear = 1;
  for (float v = 0.0f; v < cap; v += 0.5f) {
    for (int i = 0; i < 20; ++i) d.update(0.02f, 1.0f, false, v, true);
    EXPECT_GE(d.gear(), gear) << "only up while accelerating";
    gear = d.gear();
  }
  EXPECT_EQ(gear, static_cast<int>(p.gears.size()));
  for (int i = 0; i < 200; ++i) d.update(0.02f, 0.0f, false, 5.0f, true);
  EXPECT_LE(d.gear(), 2);
  d.update(0.02f, 1.0f, false, 5.0f, false);
  EXPECT_EQ(d.wheel_torque(), 0.0f) << "engine off";
  EXPECT_EQ(d.rpm(), 0.0f);
  d.update(0.02f, 1.0f, true, 0.0f, true);
  EXPECT_EQ(d.gear(), -1);
  EXPECT_TRUE(d.shifting());
  EXPECT_EQ(d.wheel_torque(), 0.0f) << "clutch open while the gear changes";
  for (int i = 0; i < 20; ++i) d.update(0.02f, 1.0f, true, -1.0f, true);
  EXPECT_LT(d.wheel_torque(), 0.0f) << "reverse pulls backwards";
}

TEST(CarTuning, UpgradeLevelsAddTheirBonuses) {
  struct Case {
    CarBody car;
    UpgradeLevels levels;
    float top, brake, nitro;
  };
  const Case cases[] = {
      {CarBody::hatchback, {1, 1, 1}, 305.0f, 4600.0f, 60.0f},  // a first run
      {CarBody::muscle, {3, 2, 1}, 415.0f, 7200.0f, 60.0f},
      {CarBody::rally, {2, 3, 3}, 510.0f, 9800.0f, 90.0f},
      {CarBody::supercar, {1, 1, 1}, 585.0f, 1600.0f, 80.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.car));
    const CarParams p = with_upgrades(car_profile(k.car), k.levels);
    EXPECT_FLOAT_EQ(p.max_speed_kmh, k.top);
    EXPECT_FLOAT_EQ(p.brake_torque, k.brake);
    EXPECT_FLOAT_EQ(p.nitro, k.nitro);
  }
}

// Every player car gets going: the undriven axle must not hold a car back.
TEST(CarTuning, EveryPlayerCarPullsAwayHard) {
  for (CarBody body : {CarBody::hatchback, CarBody::muscle, CarBody::rally, CarBody::supercar}) {
    SCOPED_TRACE("car kind " + std::to_string(static_cast<int>(body)));
    physics::PhysicsWorld world;
    testing::add_flat_strip(world, 3000.0f);
    VehicleSystem cars(world);
    Car& c = *cars.car(cars.create_car(car_profile(body), {{0, 0.8f, 0}}));
    c.start_engine();
    for (int i = 0; i < 50; ++i) world.step(0.02f);
    CarInput gas;
    gas.gas = 1.0f;
    float t = 0.0f;
    for (; t < 10.0f && c.speed_kmh() < 100.0f; t += 0.02f) {
      c.set_input(gas);
      world.step(0.02f);
    }
    EXPECT_LT(t, 5.0f);
    EXPECT_EQ(c.grounded_wheels(), 4);
  }
}

}  // namespace
}  // namespace rf::vehicle
