// Driving behaviour of a single car on flat ground: the cap, brakes, the
// reset, the boost hook, engine and controller states, nitro, reverse,
// steering, collisions, jumps and the flip recovery.
#include "platform/vehicle/car.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/vehicle/vehicle_system.h"
#include "test_tracks.h"

namespace rf::vehicle {
namespace {

// The one step length for the whole file: drive() both advances the world by it and counts elapsed
// time with it, so measured seconds and step counts such as 50 steps for one second rest on it.
constexpr float kDt = 0.02f;

// Cars face -Z in their own frame, so driving forward from the spawn makes position.z fall. That
// is why braking distances below are computed as the old z minus the new one.
glm::vec3 forward_of(const glm::quat& q) { return q * glm::vec3(0, 0, -1); }

// A flat world with a vehicle system on top, rebuilt by gtest for every test. Tests go make(),
// settle(), then drive() with some input; loops that build several cars destroy each one before
// the next, because make() uses the same spawn pose and overwrites id.
class CarOnFlat : public ::testing::Test {
 protected:
  // Wide enough to turn circles on, long enough for any top speed here.
  void SetUp() override { testing::add_flat_strip(world, 12000.0f, 800.0f); }

  // Spawns a car slightly above the ground with its engine running. It still has to drop onto its
  // suspension, so callers settle it before measuring. The reference is used only until
  // destroy_car(id).
  Car& make(const CarParams& p = {}, physics::Pose pose = {{0, 0.8f, 0}}) {
    id = cars.create_car(p, pose, 7);
    Car& c = *cars.car(id);
    c.start_engine();
    return c;
  }

  // Steps with a fixed input; returns the seconds taken when `until` held, or -1.
  template <typename Until>
  float drive(Car& c, CarInput in, float max_seconds, Until until) {
    // The input is set again before every step, and the condition is tested after it, so success
    // on the first step returns 0.02 and never 0. That lets callers tell success from the -1
    // timeout with a greater-than-zero check. A condition that always returns false turns this
    // into a fixed-length run whose lambda samples the car after each step.
    for (float t = 0.0f; t < max_seconds; t += kDt) {
      c.set_input(in);
      world.step(kDt);
      if (until()) return t + kDt;
    }
    return -1.0f;
  }

  // Runs with neutral input for the whole time; the -1 that drive() returns here is expected and
  // dropped.
  void settle(Car& c, float seconds = 1.0f) {
    drive(c, {}, seconds, [] { return false; });
  }

  physics::PhysicsWorld world;
  // Declared after world because it is built on it: members are constructed in this order and
  // destroyed in reverse, so the cars go before the world they live in.
  VehicleSystem cars{world};
  // The handle of the car made last; make() overwrites it.
  CarId id;
};

TEST_F(CarOnFlat, AcceleratesHardToItsCapAndNoFurther) {
  for (const float cap : {150.0f, 240.0f}) {
    SCOPED_TRACE(cap);
    CarParams p;
    p.max_speed_kmh = cap;
    Car& c = make(p);
    settle(c);
    CarInput gas;
    gas.gas = 1.0f;
    // A timeout gives -1, which the lower bound below catches as well as a car that is implausibly
    // quick.
    const float to_100 = drive(c, gas, 20.0f, [&] { return c.speed_kmh() >= 100.0f; });
    EXPECT_GT(to_100, 1.5f);
    EXPECT_LT(to_100, 5.0f) << "an arcade car gets to 100 quickly";
    float top = 0.0f;
    // The lambda never ends the run, so this is a full 60 seconds at full gas with the peak
    // recorded. The peak must land between 98 percent of the cap and half a km/h over it: 147 to
    // 150.5 for a cap of 150.
    drive(c, gas, 60.0f, [&] {
      top = std::max(top, c.speed_kmh());
      return false;
    });
    EXPECT_GE(top, cap * 0.98f);
    EXPECT_LE(top, cap + 0.5f);
    EXPECT_NEAR(c.speed_kmh(), top, 1.0f) << "it holds the cap";
    // Straight line: no drift off the axis after a few kilometres.
    EXPECT_LT(std::abs(c.pose().position.x), 1.0f);
    // Forward gears count from 1, so the number of ratios is also the number of the top gear.
    EXPECT_EQ(c.gear(), static_cast<int>(p.gears.size()));
    cars.destroy_car(id);
  }
}

TEST_F(CarOnFlat, BrakesToAStopAndStays) {
  Car& c = make();
  settle(c);
  CarInput gas;
  gas.gas = 1.0f;
  ASSERT_GT(drive(c, gas, 20.0f, [&] { return c.speed_kmh() >= 100.0f; }), 0.0f);
  const float z0 = c.pose().position.z;
  CarInput brake;
  brake.brake = 1.0f;
  // The run ends as soon as the car is nearly still. Holding the brake longer would select reverse
  // and start moving it backwards.
  const float t = drive(c, brake, 20.0f, [&] { return c.speed_kmh() < 0.5f; });
  ASSERT_GT(t, 0.0f);
  const float distance = z0 - c.pose().position.z;
  // 4600 N*m on 0.36 m wheels stops 1400 kg at about 9 m/s^2: ~40 m from 100.
  EXPECT_GT(distance, 25.0f);
  EXPECT_LT(distance, 55.0f);
  // Released, it stays where it stopped.
  const glm::vec3 stopped = c.pose().position;
  // Neutral input, with neither brake nor handbrake: the car has to hold its place by itself.
  settle(c, 2.0f);
  EXPECT_LT(glm::length(c.pose().position - stopped), 0.1f);
}

TEST_F(CarOnFlat, MoreBrakeTorqueStopsShorter) {
  // Large enough that the first and weakest brake passes the comparison; from then on each torque
  // must stop the car in less than 85 percent of the previous distance.
  float previous = 1e9f;
  for (const float torque : {2000.0f, 4600.0f, 9000.0f}) {
    SCOPED_TRACE(torque);
    CarParams p;
    p.brake_torque = torque;
    Car& c = make(p);
    settle(c);
    CarInput gas;
    gas.gas = 1.0f;
    ASSERT_GT(drive(c, gas, 20.0f, [&] { return c.speed_kmh() >= 100.0f; }), 0.0f);
    const float z0 = c.pose().position.z;
    CarInput brake;
    brake.brake = 1.0f;
    ASSERT_GT(drive(c, brake, 30.0f, [&] { return c.speed_kmh() < 0.5f; }), 0.0f);
    const float distance = z0 - c.pose().position.z;
    EXPECT_LT(distance, previous * 0.85f);
    previous = distance;
    cars.destroy_car(id);
  }
}

TEST_F(CarOnFlat, ResetLiftsThreeUnitsWhereItIsAndFacesTheStartHeading) {
  Car& c = make();
  settle(c);
  CarInput turn;
  turn.gas = 0.6f;
  turn.steer = 0.7f;
  drive(c, turn, 3.0f, [] { return false; });
  const glm::vec3 before = c.pose().position;
  ASSERT_GT(c.speed_kmh(), 10.0f);

  // A start transform turned 120 degrees and tilted: only its heading counts.
  const glm::quat start = glm::angleAxis(glm::radians(120.0f), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(25.0f), glm::vec3(1, 0, 0));
  // The pose is read back without a step in between, so the checks see exactly what the reset
  // wrote, before gravity acts on the raised car.
  c.reset(start);

  EXPECT_TRUE(c.is_resetting());
  EXPECT_FLOAT_EQ(c.reset_timer(), 0.0f);
  const physics::Pose after = c.pose();
  EXPECT_NEAR(after.position.x, before.x, 1e-3f);
  EXPECT_NEAR(after.position.z, before.z, 1e-3f);
  EXPECT_NEAR(after.position.y, before.y + 3.0f, 1e-3f);
  // The expected heading is the start's forward direction flattened onto the ground. Unflattened,
  // the 25 degree tilt would leave a dot product of about cos 25, or 0.91, against the level car,
  // and the check would fail.
  glm::vec3 want = forward_of(start);
  want.y = 0.0f;
  want = glm::normalize(want);
  EXPECT_NEAR(glm::dot(forward_of(after.rotation), want), 1.0f, 1e-4f);
  EXPECT_NEAR((after.rotation * glm::vec3(0, 1, 0)).y, 1.0f, 1e-4f) << "pitch and roll are 0";
  // The car was moving and turning just before, so both linear and angular speed must have been
  // cleared; otherwise it would drift or spin while it drops.
  EXPECT_NEAR(c.speed_kmh(), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(world.angular_velocity(c.body())), 0.0f, 1e-4f);

  // It drops back onto its wheels, still facing that way; the flag is the
  // game's to clear.
  settle(c, 2.0f);
  EXPECT_EQ(c.grounded_wheels(), 4);
  EXPECT_GT(glm::dot(forward_of(c.pose().rotation), want), 0.99f);
  EXPECT_TRUE(c.is_resetting());
  c.set_resetting(false);
  EXPECT_FALSE(c.is_resetting());
}

TEST_F(CarOnFlat, BoostOverrideFactorEightGivesFarMoreAcceleration) {
  // Time from 60 to 150 km/h with and without the ramp factor.
  float times[2] = {0.0f, 0.0f};
  int asked = 0;
  for (const bool boost : {false, true}) {
    Car& c = make();
    settle(c);
    CarInput gas;
    gas.gas = 1.0f;
    ASSERT_GT(drive(c, gas, 20.0f, [&] { return c.speed_kmh() >= 60.0f; }), 0.0f);
    // Installed only after the car has reached 60 km/h, so both runs start the timed stretch from
    // the same unboosted approach. Returning nullopt leaves the drive as it is, while a value
    // replaces the boost factor.
    cars.set_boost_override([&, boost](CarId who) -> std::optional<float> {
      EXPECT_EQ(who, id);
      ++asked;
      if (boost) return 8.0f;
      return std::nullopt;
    });
    times[boost ? 1 : 0] = drive(c, gas, 30.0f, [&] { return c.speed_kmh() >= 150.0f; });
    // Removed before the next pass so that its run-up to 60 km/h is not affected by this hook.
    cars.set_boost_override(nullptr);
    cars.destroy_car(id);
  }
  // A timeout is -1 and would satisfy the less-than comparison below, so both times are checked
  // first.
  ASSERT_GT(times[0], 0.0f);
  ASSERT_GT(times[1], 0.0f);
  EXPECT_LT(times[1], times[0] * 0.6f) << times[0] << " s plain, " << times[1] << " s boosted";
  EXPECT_GT(asked, 0);
}

TEST_F(CarOnFlat, BoostIsAskedOnlyByDrivingWheelsWhileTheyDrive) {
  CarParams rear_drive;
  // All drive goes to the rear axle, which leaves exactly two wheels that may ask for the
  // override.
  rear_drive.front_drive_share = 0.0f;
  Car& c = make(rear_drive);
  settle(c);
  int asked = 0;
  cars.set_boost_override([&](CarId) -> std::optional<float> {
    ++asked;
    return std::nullopt;
  });
  drive(c, {}, 0.5f, [] { return false; });  // coasting: no engine torque
  EXPECT_EQ(asked, 0);
  CarInput gas;
  gas.gas = 1.0f;
  // Set once for two steps: the car keeps its last input until it gets another, so the second step
  // drives too.
  c.set_input(gas);
  world.step(kDt);
  world.step(kDt);
  EXPECT_EQ(asked, 4) << "two driven wheels, two steps";
}

TEST_F(CarOnFlat, KilledEngineOrDisabledControllerGivesNoDrive) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the setup lambdas capture nothing.
    void (*setup)(Car&);
    bool engine_running;
  };
  const Case cases[] = {
      {"engine killed", [](Car& c) { c.kill_engine(); }, false},
      {"controller disabled", [](Car& c) { c.set_controller_enabled(false); }, true},
      {"handbrake held by the game", [](Car& c) { c.set_handbrake_input(1.0f); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Car& c = make();
    settle(c);
    k.setup(c);
    EXPECT_EQ(c.engine_running(), k.engine_running);
    // Fuel follows the engine alone: disabling the controller or holding the handbrake leaves it
    // at 1.
    EXPECT_EQ(c.fuel_input(), k.engine_running ? 1.0f : 0.0f);
    CarInput gas;
    gas.gas = 1.0f;
    // Nitro is pressed as well, so it must not move the car in any of the three states either.
    gas.nitro = 1.0f;
    drive(c, gas, 3.0f, [] { return false; });
    EXPECT_LT(c.speed_kmh(), 1.0f);
    cars.destroy_car(id);
  }
}

TEST_F(CarOnFlat, ReleasingTheGameHandbrakeLetsTheCarGo) {
  Car& c = make();
  // This handbrake is held separately from the one in CarInput. drive() sends a fresh input every
  // step without touching it, and it stays on until the game sets it back to 0.
  c.set_handbrake_input(1.0f);
  CarInput gas;
  gas.gas = 1.0f;
  drive(c, gas, 1.0f, [] { return false; });
  EXPECT_LT(c.speed_kmh(), 1.0f);
  c.set_handbrake_input(0.0f);
  drive(c, gas, 2.0f, [] { return false; });
  EXPECT_GT(c.speed_kmh(), 40.0f);
}

TEST_F(CarOnFlat, KilledEngineCoastsAndStillBrakes) {
  Car& c = make();
  settle(c);
  CarInput gas;
  gas.gas = 1.0f;
  ASSERT_GT(drive(c, gas, 20.0f, [&] { return c.speed_kmh() >= 100.0f; }), 0.0f);
  c.kill_engine();
  // The gas stays pressed, so the loss of speed shows that a killed engine ignores the pedal.
  drive(c, gas, 1.0f, [] { return false; });
  EXPECT_LT(c.speed_kmh(), 100.0f);
  EXPECT_GT(c.speed_kmh(), 80.0f) << "coasting, not stopping dead";
  EXPECT_EQ(c.sound_state().rpm, 0.0f);
  CarInput brake;
  brake.brake = 1.0f;
  EXPECT_GT(drive(c, brake, 10.0f, [&] { return c.speed_kmh() < 0.5f; }), 0.0f);
}

TEST_F(CarOnFlat, NitroBoostsDrainsTheTankAndRefills) {
  float times[2];
  for (const bool nitro : {false, true}) {
    Car& c = make();
    settle(c);
    CarInput in;
    in.gas = 1.0f;
    ASSERT_GT(drive(c, in, 20.0f, [&] { return c.speed_kmh() >= 80.0f; }), 0.0f);
    // Nitro is switched on only from 80 km/h, so the tank is still full when the timed stretch
    // begins.
    in.nitro = nitro ? 1.0f : 0.0f;
    times[nitro ? 1 : 0] = drive(c, in, 20.0f, [&] { return c.speed_kmh() >= 140.0f; });
    if (nitro) {
      EXPECT_LT(c.nitro_tank(), 1.0f);
      // The button stays held well past the timed stretch, to run the tank completely dry before
      // the refill is checked.
      drive(c, in, 5.0f, [] { return false; });
      EXPECT_EQ(c.nitro_tank(), 0.0f);
      EXPECT_FALSE(c.nitro_burning()) << "an empty tank burns nothing";
      // Refilling is checked with the button released and the gas still on.
      in.nitro = 0.0f;
      drive(c, in, 2.0f, [] { return false; });
      EXPECT_GT(c.nitro_tank(), 0.1f);
    }
    cars.destroy_car(id);
  }
  EXPECT_LT(times[1], times[0] * 0.85f);
}

TEST_F(CarOnFlat, BrakeHeldAtAStandstillReversesAndGasGoesForwardAgain) {
  Car& c = make();
  settle(c);
  CarInput back;
  back.brake = 1.0f;
  drive(c, back, 3.0f, [] { return false; });
  EXPECT_EQ(c.gear(), -1);
  // forward_speed_kmh() is signed, negative when rolling backwards, so the reverse cap on the next
  // line is a lower bound.
  EXPECT_LT(c.forward_speed_kmh(), -15.0f);
  EXPECT_GE(c.forward_speed_kmh(), -c.params().max_reverse_kmh - 1.0f);
  CarInput gas;
  gas.gas = 1.0f;
  // Four seconds have to cover stopping the backward roll, changing out of reverse and pulling
  // away.
  drive(c, gas, 4.0f, [] { return false; });
  EXPECT_GT(c.forward_speed_kmh(), 20.0f);
  EXPECT_GE(c.gear(), 1);
}

TEST_F(CarOnFlat, SteeringSoftensWithSpeed) {
  Car& c = make();
  settle(c);
  // The limit is in radians, while the parameter it is compared with is in degrees.
  const float at_rest = c.steer_limit();
  CarInput gas;
  gas.gas = 1.0f;
  drive(c, gas, 20.0f, [&] { return c.speed_kmh() >= 180.0f; });
  EXPECT_NEAR(glm::degrees(at_rest), c.params().max_steer_deg, 0.5f);
  EXPECT_LT(c.steer_limit(), at_rest * 0.35f);
  // Full lock at speed turns it without spinning it round.
  CarInput turn = gas;
  turn.steer = 1.0f;
  float max_yaw_rate = 0.0f;
  drive(c, turn, 3.0f, [&] {
    max_yaw_rate = std::max(max_yaw_rate, std::abs(world.angular_velocity(c.body()).y));
    return false;
  });
  EXPECT_GT(max_yaw_rate, 0.2f);
  // In radians per second: 1.5 is about 86 degrees a second, which a car going into a spin would
  // pass.
  EXPECT_LT(max_yaw_rate, 1.5f);
  EXPECT_EQ(c.grounded_wheels(), 4) << "it stays on its wheels";
}

TEST_F(CarOnFlat, GripLockKeepsFullLockWithinTheTyresAtEverySpeed) {
  // With the grip lock, full lock at speed asks for the chosen share of the
  // sideways grip as a turn of the wheelbase: the lock falls with the square
  // of the speed, and the car settles on that pull instead of spinning.
  CarParams p;
  p.steer_grip_share = 0.65f;
  p.steer_slip_share = 0.0f;
  p.yaw_assist = 8.0f;
  Car& c = make(p);
  settle(c);
  // The grip formula grows without bound as speed goes to zero, so at a standstill the steering is
  // capped by max_steer_deg.
  EXPECT_NEAR(glm::degrees(c.steer_limit()), p.max_steer_deg, 0.5f) << "parking lock at a standstill";
  const float pull = p.steer_grip_share * p.grip * 9.81f;
  CarInput in;
  in.gas = 1.0f;
  for (const float kmh : {100.0f, 200.0f}) {
    SCOPED_TRACE(std::to_string(int(kmh)) + " km/h");
    drive(c, in, 30.0f, [&] { return c.speed_kmh() >= kmh; });
    const float v = c.forward_speed_kmh() / 3.6f;
    // A sideways pull at speed v means a turn radius of v squared over pull, and the wheel angle
    // for that radius is the arctangent of wheelbase over radius. Going from 100 to 200 km/h
    // therefore quarters the tangent of the lock. The measured speed is used because the car
    // overshoots the target slightly.
    EXPECT_NEAR(c.steer_limit(), std::atan(c.wheelbase() * pull / (v * v)), 1e-3f);
    CarInput turn = in;
    turn.steer = 1.0f;
    turn.gas = 0.6f;
    float lateral = 0.0f;
    drive(c, turn, 1.5f, [&] {
      // Speed times yaw rate is the sideways acceleration of a steady turn. It is overwritten each
      // step, so the check sees the settled value and not the peak on turn-in.
      lateral = glm::length(c.velocity()) * std::abs(world.angular_velocity(c.body()).y);
      return false;
    });
    EXPECT_NEAR(lateral, pull, pull * 0.25f);
    EXPECT_EQ(c.grounded_wheels(), 4);
    // Two seconds with straight wheels, so the next speed is not approached while still turning.
    drive(c, in, 2.0f, [] { return false; });
  }
}

TEST_F(CarOnFlat, YawAssistStopsTheTurnOnceTheWheelsAreStraight) {
  // A short full-lock flick at 130 km/h, then straight wheels: with the
  // assist the car stops turning within a few tenths of a second; without it
  // the body keeps rotating on its own momentum.
  float still_turning[2];
  for (const bool assist : {false, true}) {
    CarParams p;
    p.yaw_assist = assist ? 8.0f : 0.0f;
    Car& c = make(p);
    settle(c);
    CarInput in;
    in.gas = 1.0f;
    drive(c, in, 20.0f, [&] { return c.speed_kmh() >= 130.0f; });
    CarInput flick = in;
    flick.steer = 1.0f;
    drive(c, flick, 0.3f, [] { return false; });
    drive(c, in, 0.5f, [] { return false; });
    // Read half a second after the wheels went straight, with the gas held in both runs, so the
    // assist is the only difference.
    still_turning[assist ? 1 : 0] = std::abs(world.angular_velocity(c.body()).y);
    cars.destroy_car(id);
  }
  EXPECT_LT(still_turning[1], 0.05f);
  EXPECT_GT(still_turning[0], still_turning[1] * 3.0f);
}

TEST_F(CarOnFlat, CorneringHoldsAtHighSideForce) {
  // Steady circle at 70 km/h: an arcade car holds well over 1 g sideways.
  Car& c = make();
  settle(c);
  CarInput in;
  in.gas = 1.0f;
  drive(c, in, 10.0f, [&] { return c.speed_kmh() >= 70.0f; });
  in.steer = 1.0f;
  in.gas = 0.4f;
  float lateral = 0.0f;
  // Only the last step's value survives, which makes this a test of the turn being held for four
  // seconds rather than briefly reached.
  drive(c, in, 4.0f, [&] {
    const float v = glm::length(c.velocity());
    lateral = v * std::abs(world.angular_velocity(c.body()).y);
    return false;
  });
  EXPECT_GT(lateral, 9.0f);
  EXPECT_EQ(c.grounded_wheels(), 4);
}

TEST_F(CarOnFlat, HandbrakeInATurnLetsTheTailSlide) {
  // The same turn with and without the handbrake: the slide shows as more
  // sideways speed at the rear.
  float slide[2];
  for (const bool handbrake : {false, true}) {
    Car& c = make();
    settle(c);
    CarInput in;
    in.gas = 1.0f;
    drive(c, in, 10.0f, [&] { return c.speed_kmh() >= 80.0f; });
    in.steer = 0.6f;
    in.handbrake = handbrake ? 1.0f : 0.0f;
    float most = 0.0f;
    drive(c, in, 1.0f, [&] {
      const physics::Pose p = c.pose();
      // A point 1.3 m behind the body's origin, since forward is -Z. The velocity at that point
      // includes the body's rotation, so a swinging tail shows up even when the centre moves
      // straight.
      const glm::vec3 rear = p.position + p.rotation * glm::vec3(0, 0, 1.3f);
      const glm::vec3 right = p.rotation * glm::vec3(1, 0, 0);
      most = std::max(most, std::abs(glm::dot(world.point_velocity(c.body(), rear), right)));
      return false;
    });
    slide[handbrake ? 1 : 0] = most;
    EXPECT_GT((c.pose().rotation * glm::vec3(0, 1, 0)).y, 0.9f) << "sliding, not rolling";
    EXPECT_EQ(c.grounded_wheels(), 4);
    if (handbrake) {
      EXPECT_GT(c.sound_state().skid, 0.2f);
    }
    cars.destroy_car(id);
  }
  // The fixed 0.5 m/s keeps the ratio meaningful when the plain turn barely slides: 0.4 without
  // the handbrake requires more than 1.1 with it.
  EXPECT_GT(slide[1], slide[0] * 1.5f + 0.5f);
}

TEST_F(CarOnFlat, RaisingTheTopSpeedRaisesWhatItReaches) {
  Car& c = make();
  c.set_max_speed_kmh(120.0f);
  CarInput gas;
  gas.gas = 1.0f;
  drive(c, gas, 30.0f, [] { return false; });
  EXPECT_NEAR(c.speed_kmh(), 120.0f, 2.5f);
  // Raised on a car already holding the old cap, which must pick up the new one without being
  // rebuilt.
  c.set_max_speed_kmh(160.0f);
  drive(c, gas, 30.0f, [] { return false; });
  EXPECT_NEAR(c.speed_kmh(), 160.0f, 3.0f);
  c.set_max_speed_kmh(-5.0f);  // refused
  EXPECT_FLOAT_EQ(c.max_speed_kmh(), 160.0f);
  c.set_brake_torque(7000.0f);
  c.set_nitro(80.0f);
  EXPECT_FLOAT_EQ(c.brake_torque(), 7000.0f);
  EXPECT_FLOAT_EQ(c.nitro(), 80.0f);
}

TEST_F(CarOnFlat, JumpLandsOnItsWheelsAndCountsTheLanding) {
  auto ramp = std::make_shared<physics::TriangleMesh>(*testing::ramp_mesh(-150.0f, 10.0f, 1.8f, 8.0f));
  physics::BodyDesc d;
  d.type = physics::BodyType::static_body;
  d.shape = physics::ShapeDesc::triangle_mesh(ramp);
  world.create_body(d);
  Car& c = make();
  settle(c);
  // Taken after settling, because the drop from the spawn height may itself count as a landing.
  const std::uint32_t landings = c.sound_state().landings;
  CarInput gas;
  gas.gas = 1.0f;
  float longest_air = 0.0f;
  // The peak is tracked during the run because the car is back on the ground by the time it is
  // checked.
  drive(c, gas, 12.0f, [&] {
    longest_air = std::max(longest_air, c.air_time());
    return c.pose().position.z < -400.0f;
  });
  EXPECT_GT(longest_air, 0.6f) << "it flew";
  // Exactly one more: a bounce after touchdown must not be counted as a second landing.
  EXPECT_EQ(c.sound_state().landings, landings + 1);
  EXPECT_GT(c.sound_state().landing, 1.0f);
  EXPECT_EQ(c.grounded_wheels(), 4);
  EXPECT_GT((c.pose().rotation * glm::vec3(0, 1, 0)).y, 0.95f);
  EXPECT_LT(std::abs(c.pose().position.x), 2.0f);
}

TEST_F(CarOnFlat, CarOnItsRoofRightsItselfAfterTheDelay) {
  CarParams p;
  p.auto_reset_delay = 2.0f;
  // Rolled half a turn about its long axis, so it comes down on its roof.
  Car& c = make(p, {{0, 2.0f, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1))});
  bool was_upside_down = false;
  const float t = drive(c, {}, 6.0f, [&] {
    // Requires the car to be inverted while the timer is well under way, which shows that the
    // reset comes from the delay running out and not from something else.
    if ((c.pose().rotation * glm::vec3(0, 1, 0)).y < -0.5f && c.reset_timer() > 1.0f) was_upside_down = true;
    return c.is_resetting();
  });
  EXPECT_TRUE(was_upside_down);
  EXPECT_GT(t, 2.0f);
  EXPECT_LT(t, 3.5f);
  settle(c, 2.0f);
  EXPECT_EQ(c.grounded_wheels(), 4);
}

TEST_F(CarOnFlat, EngineSoundFollowsRpmGasAndSkid) {
  Car& c = make();
  settle(c);
  // A copy, so the idle values stay available for comparison after the car has driven on.
  const CarSoundState idle = c.sound_state();
  EXPECT_TRUE(idle.engine_running);
  EXPECT_NEAR(idle.rpm, c.params().idle_rpm, 100.0f);
  CarInput gas;
  gas.gas = 1.0f;
  drive(c, gas, 2.0f, [] { return false; });
  const CarSoundState pulling = c.sound_state();
  EXPECT_GT(pulling.rpm, idle.rpm * 2.0f);
  EXPECT_FLOAT_EQ(pulling.throttle, 1.0f);
  EXPECT_GT(pulling.rpm_share, 0.3f);
  EXPECT_LE(pulling.rpm_share, 1.0f);
}

// --- collisions the game turns into camera shake ------------------------------

TEST(CarCollisions, HookFiresForHardHitsOnTheDamageLayersOnly) {
  struct Case {
    const char* name;
    float speed_kmh;
    int wall_layer;
    bool damage_enabled;
    bool expect;
  };
  const Case cases[] = {
      {"hard hit", 60.0f, 5, true, true},
      {"too soft", 12.0f, 5, true, false},
      {"layer not in the filter", 60.0f, 6, true, false},
      {"damage off", 60.0f, 5, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    physics::PhysicsWorld world;
    testing::add_flat_strip(world, 500.0f);
    physics::BodyDesc wall;
    wall.type = physics::BodyType::static_body;
    wall.shape = physics::ShapeDesc::box({10, 2, 0.5f});
    wall.pose.position = {0, 1, -40};
    wall.layer = k.wall_layer;
    wall.user_id = 55;
    const physics::BodyId wall_id = world.create_body(wall);
    VehicleSystem cars(world);
    CarParams p;
    p.min_collision_speed = 6.0f;
    p.damage_enabled = k.damage_enabled;
    // Only layer 5 is in the filter, so the same wall on layer 6 must go unreported.
    p.damage_layers = physics::layer_bit(5);
    const CarId id = cars.create_car(p, {{0, 0.8f, 0}});
    Car& c = *cars.car(id);
    std::vector<CarCollision> hits;
    cars.set_collision_hook([&](CarId who, const CarCollision& hit) {
      EXPECT_EQ(who, id);
      hits.push_back(hit);
    });
    for (int i = 0; i < 50; ++i) world.step(kDt);
    // The speed is given directly because this car's engine was never started. 60 km/h is 16.7
    // m/s, which covers the 40 m to the wall in about 2.4 of the 6 seconds that follow.
    world.set_velocity(c.body(), {0, 0, -k.speed_kmh / 3.6f});
    for (int i = 0; i < 300; ++i) world.step(kDt);
    if (k.expect) {
      // One impact must give one report, however many steps the contact lasts. It is an ASSERT
      // because the lines below index the first hit.
      ASSERT_EQ(hits.size(), 1u);
      EXPECT_EQ(hits[0].other, wall_id);
      EXPECT_EQ(hits[0].other_user, 55u);
      EXPECT_GE(hits[0].relative_speed, 6.0f);
      // The wall lies towards -Z from the car, so a normal pointing back at the car has positive
      // z.
      EXPECT_GT(hits[0].normal.z, 0.5f) << "pointing from the wall to the car";
    } else {
      EXPECT_TRUE(hits.empty());
    }
  }
}

TEST(VehicleSystemHandles, DestroyedCarsStopResolvingAndRemoveTheirBody) {
  physics::PhysicsWorld world;
  VehicleSystem cars(world);
  const CarId a = cars.create_car({}, {{0, 1, 0}}, 1);
  // Kept from before the destruction, to check afterwards that neither the world nor the body
  // lookup still knows it.
  const physics::BodyId body = cars.car(a)->body();
  EXPECT_EQ(cars.car_of_body(body), a);
  EXPECT_EQ(world.user_id(body), 1u);
  cars.destroy_car(a);
  EXPECT_FALSE(cars.valid(a));
  EXPECT_EQ(cars.car(a), nullptr);
  EXPECT_FALSE(world.valid(body));
  const CarId b = cars.create_car({}, {{0, 1, 0}}, 2);
  // The slot is reused, yet the old handle stays invalid, so a handle has to carry more than its
  // index. Code holding a stale id gets no car instead of the newcomer.
  EXPECT_EQ(b.index, a.index);
  EXPECT_FALSE(cars.valid(a));
  EXPECT_EQ(cars.car_count(), 1u);
  EXPECT_TRUE(cars.car_of_body(body).is_null());
  EXPECT_FALSE(cars.car(b)->play_beam_in()) << "no effect attached";
  int played = 0;
  cars.car(b)->set_beam_in([&] { ++played; });
  EXPECT_TRUE(cars.car(b)->play_beam_in());
  EXPECT_EQ(played, 1);
}

}  // namespace
}  // namespace rf::vehicle

namespace rf::vehicle {
namespace {

// A car left standing rests (its body sleeps, it casts no rays) and is back
// to driving the moment anything could move it.
TEST_F(CarOnFlat, StandingStillItRestsAndWakesForInputAPushOrANewPlace) {
  Car& c = make();
  settle(c, 0.5f);
  EXPECT_FALSE(c.resting()) << "the suspension is still settling";
  settle(c, 1.5f);
  ASSERT_TRUE(c.resting());
  EXPECT_TRUE(world.asleep(c.body()));
  const glm::vec3 standing = c.pose().position;
  settle(c, 3.0f);
  // Exact equality is intended: a sleeping body is not integrated, so not even a rounding error
  // may show.
  EXPECT_EQ(c.pose().position, standing) << "asleep, it does not creep";

  CarInput gas;
  gas.gas = 1.0f;
  drive(c, gas, 1.0f, [] { return false; });
  EXPECT_FALSE(c.resting());
  EXPECT_GT(c.speed_kmh(), 20.0f) << "gas wakes it and it drives off as usual";

  CarInput parked;
  parked.handbrake = 1.0f;
  ASSERT_GT(drive(c, parked, 10.0f, [&] { return c.resting(); }), 0.0f) << "stopped again, it rests again";
  // 4000 N*s on the 1400 kg car is about 2.9 m/s, or 10 km/h. The check comes after only 0.1 s
  // because the handbrake is still slowing it.
  world.add_impulse(c.body(), glm::vec3(0.0f, 0.0f, -4000.0f));
  drive(c, parked, 0.1f, [] { return false; });
  EXPECT_FALSE(c.resting());
  EXPECT_GT(c.speed_kmh(), 5.0f) << "a push wakes it";

  ASSERT_GT(drive(c, parked, 10.0f, [&] { return c.resting(); }), 0.0f) << "stopped again, it rests again";
  c.place({{20.0f, 2.0f, 0.0f}});
  // Long enough to fall and settle, but too short to go back to sleep, which the next line relies
  // on.
  settle(c, 1.0f);
  EXPECT_FALSE(world.asleep(c.body()));
  EXPECT_NEAR(c.pose().position.y, standing.y, 0.05f) << "placed in the air it falls back onto its wheels";
}

TEST_F(CarOnFlat, AHeldCarRestsUntilItIsMovedOrLetGo) {
  Car& c = make();
  settle(c, 1.0f);
  // Kinematic stands for a car held by the game: physics no longer moves it, but it must still
  // find its ground contact and come to rest.
  world.set_type(c.body(), physics::BodyType::kinematic);
  settle(c, 1.5f);
  ASSERT_TRUE(c.resting());
  const float compression = c.wheels()[0].compression;
  EXPECT_GT(compression, 0.0f);

  // Lifted by code: the wheels find nothing and hang.
  world.set_pose(c.body(), {c.pose().position + glm::vec3(0.0f, 5.0f, 0.0f), c.pose().rotation});
  // The body was moved directly in the world and not through the car, so the car has to notice the
  // new pose by itself and wake to cast its wheels again.
  settle(c, 0.1f);
  EXPECT_FALSE(c.resting());
  EXPECT_EQ(c.grounded_wheels(), 0);

  world.set_pose(c.body(), {c.pose().position - glm::vec3(0.0f, 5.0f, 0.0f), c.pose().rotation});
  settle(c, 1.5f);
  ASSERT_TRUE(c.resting());
  // Released while resting, the car must not stay asleep once gas is applied.
  world.set_type(c.body(), physics::BodyType::dynamic);
  CarInput gas;
  gas.gas = 1.0f;
  drive(c, gas, 1.0f, [] { return false; });
  EXPECT_FALSE(c.resting());
  EXPECT_GT(c.speed_kmh(), 20.0f) << "let go, it drives";
}

}  // namespace
}  // namespace rf::vehicle
