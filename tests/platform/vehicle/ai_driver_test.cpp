// The AI driver on a closed circuit and in trouble: laps without leaving the
// road, the waypoint index, enabling and disabling, and stuck recovery.
#include "platform/vehicle/ai_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vehicle/car_profiles.h"
#include "platform/vehicle/vehicle_system.h"
#include "test_tracks.h"

namespace rf::vehicle {
namespace {

// Seconds per step, so 50 steps make one second. Driver and physics advance by the same amount in
// each loop.
constexpr float kDt = 0.02f;

// The circuit comes first because the constructor body builds the road from it. The vehicle system
// is given the world, so it is declared after it: members are built in this order and destroyed in
// reverse.
struct CircuitWorld {
  CircuitWorld() : circuit(testing::make_circuit()) {
    physics::BodyDesc road;
    road.type = physics::BodyType::static_body;
    road.shape = physics::ShapeDesc::triangle_mesh(
        physics::build_road_mesh(circuit.centre, circuit.width, 4, true));
    world.create_body(road);
    // The ramp sits on the first straight, which runs along -Z at x = 0.
    physics::BodyDesc ramp;
    ramp.type = physics::BodyType::static_body;
    ramp.shape = physics::ShapeDesc::triangle_mesh(testing::ramp_mesh(-40.0f, 9.0f, 1.4f, 8.0f));
    world.create_body(ramp);
  }
  testing::Circuit circuit;
  physics::PhysicsWorld world;
  VehicleSystem cars{world};
};

TEST(AiDriverCircuit, TestCircuitHasEightCornersAndARamp) {
  CircuitWorld w;
  EXPECT_GE(testing::count_corners(w.circuit), 8);
  // The ray drops from y = 5 to y = -5 over the first straight. Asking for more than 1.0 tells the
  // raised ramp from the road under it.
  const auto on_ramp = w.world.raycast({0, 5, -48}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(on_ramp.has_value());
  EXPECT_GT(on_ramp->point.y, 1.0f);
}

// Three laps for the opponents' default car (0) and for every kind of player car (1..4).
class AiDriverLaps : public ::testing::TestWithParam<int> {};

// Shifts the numbers by one because 0 is taken by the default car: parameter 1 is the first body,
// 4 the fourth.
CarParams params_of(int car) { return car == 0 ? CarParams{} : car_profile(static_cast<CarBody>(car - 1)); }

TEST_P(AiDriverLaps, CompletesThreeLapsWithoutLeavingTheRoad) {
  CircuitWorld w;
  const CarParams params = params_of(GetParam());
  // Starts one unit above the first centre point, so the car settles onto the road instead of
  // starting inside it.
  const CarId id = w.cars.create_car(params, {w.circuit.centre[0] + glm::vec3(0, 1, 0)});
  Car& car = *w.cars.car(id);
  car.start_engine();
  AiDriver ai;
  ai.set_waypoints(w.circuit.waypoints);
  ai.set_enabled(true);

  // Peaks are gathered after every step, because a short trip off the road or a single jump would
  // not show in the final state.
  float worst = 0.0f;
  float longest_air = 0.0f;
  float top = 0.0f;
  float t = 0.0f;
  // The limit of 300 s ends the run for a driver that never finishes; the lap count below then
  // fails and prints the time.
  for (; t < 300.0f && ai.laps() < 3; t += kDt) {
    // The driver sets the input first, and the step then moves the car with it. All the driving
    // loops here keep this order.
    ai.update(car, kDt);
    w.world.step(kDt);
    worst = std::max(worst, testing::distance_to_centre(w.circuit, car.pose().position));
    longest_air = std::max(longest_air, car.air_time());
    top = std::max(top, car.speed_kmh());
  }
  EXPECT_EQ(ai.laps(), 3) << "after " << t << " s";
  EXPECT_LT(worst, 0.5f * w.circuit.width) << "left the road";
  // A reset puts the car back on the route, so laps finished with such help must not count as
  // clean driving.
  EXPECT_EQ(ai.resets(), 0);
  EXPECT_GT(longest_air, 0.5f) << "it took the ramp at speed";
  EXPECT_GT(top, 120.0f) << "it raced, it did not crawl";
  // 60 km/h is 60 / 3.6 = 16.7 m/s, so a circuit of 1000 m, for example, would allow 180 s for the
  // three laps.
  EXPECT_LT(t, 3.0f * w.circuit.length / (60.0f / 3.6f)) << "averaging over 60 km/h";
}

INSTANTIATE_TEST_SUITE_P(Cars, AiDriverLaps, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Gives readable test names made of letters and digits only, as
                           // GoogleTest requires.
                           return info.param == 0 ? std::string("Default") : "Car" + std::to_string(info.param);
                         });

TEST(AiDriverRoute, WaypointIndexCanBeReadAndSetAndAdvancesAsItDrives) {
  CircuitWorld w;
  const CarId id = w.cars.create_car({}, {w.circuit.centre[0] + glm::vec3(0, 1, 0)});
  Car& car = *w.cars.car(id);
  car.start_engine();
  AiDriver ai;
  ai.set_waypoints(w.circuit.waypoints);
  EXPECT_EQ(ai.current_waypoint(), 0);
  ai.set_current_waypoint(5);
  EXPECT_EQ(ai.current_waypoint(), 5);
  // An index outside the route is clamped to its ends rather than refused: too high gives the last
  // point, negative gives the first. The drive below therefore starts from index 0.
  ai.set_current_waypoint(100000);
  EXPECT_EQ(ai.current_waypoint(), static_cast<int>(w.circuit.waypoints.size()) - 1);
  ai.set_current_waypoint(-3);
  EXPECT_EQ(ai.current_waypoint(), 0);

  ai.set_enabled(true);
  for (int i = 0; i < 250; ++i) {
    ai.update(car, kDt);
    w.world.step(kDt);
  }
  // Five seconds down the first straight: well past the first few points.
  EXPECT_GT(ai.current_waypoint(), 5);
  // The upper bound catches an index that runs ahead of the car, for example by skipping points it
  // has not reached.
  EXPECT_LT(ai.current_waypoint(), 40);
}

TEST(AiDriverRoute, StartedPartWayRoundItCountsALapAtWaypointZeroWithoutStalling) {
  CircuitWorld w;
  const std::vector<glm::vec3>& route = w.circuit.waypoints;
  // A grid slot further down the straight, set off towards the next point.
  const CarId id = w.cars.create_car({}, {route[6] + glm::vec3(0, 1, 0)});
  Car& car = *w.cars.car(id);
  car.start_engine();
  AiDriver ai;
  ai.set_waypoints(route);
  // The car stands at point 6, so the next one is its target; aiming at 6 or lower would ask it to
  // reach a point that is not ahead.
  ai.set_current_waypoint(7);
  ai.set_enabled(true);
  float t = 0.0f;
  // Stops in the step that counts the lap, so the position checked below is where the car was at
  // that moment.
  for (; t < 120.0f && ai.laps() < 1; t += kDt) {
    ai.update(car, kDt);
    w.world.step(kDt);
  }
  EXPECT_EQ(ai.laps(), 1);
  EXPECT_EQ(ai.resets(), 0) << "coming round to the first point is progress, not a stall";
  EXPECT_LT(glm::length(car.pose().position - route[0]), 15.0f);
}

TEST(AiDriverRoute, DisabledDriverLetsGoOnceAndThenLeavesTheInputAlone) {
  physics::PhysicsWorld world;
  testing::add_flat_strip(world, 2000.0f);
  VehicleSystem cars(world);
  Car& car = *cars.car(cars.create_car({}, {{0, 0.8f, 0}}));
  car.start_engine();
  AiDriver ai;
  // Two points straight ahead are enough to drive on, so an enabled driver has a reason to give
  // full gas. The world is never stepped in this test; only the input is looked at.
  ai.set_waypoints({{0, 0, -100}, {0, 0, -1000}});
  EXPECT_FALSE(ai.enabled()) << "drivers wait for the countdown";
  ai.update(car, kDt);
  EXPECT_EQ(car.input().gas, 0.0f);

  ai.set_enabled(true);
  ai.update(car, kDt);
  EXPECT_EQ(car.input().gas, 1.0f);
  ai.set_enabled(false);
  // The first update after switching off must clear the gas, or the car would keep driving on the
  // last input.
  ai.update(car, kDt);
  EXPECT_EQ(car.input().gas, 0.0f) << "released";
  CarInput someone_else;
  someone_else.gas = 0.7f;
  car.set_input(someone_else);
  ai.update(car, kDt);
  EXPECT_FLOAT_EQ(car.input().gas, 0.7f) << "a disabled driver does not fight another one";
}

TEST(AiDriverRoute, NotEnoughWaypointsMeansStandingStill) {
  physics::PhysicsWorld world;
  testing::add_flat_strip(world, 200.0f);
  VehicleSystem cars(world);
  Car& car = *cars.car(cars.create_car({}, {{0, 0.8f, 0}}));
  car.start_engine();
  AiDriver ai;
  // One point gives no stretch of route to follow, so even an enabled driver must hold the car
  // still for these two seconds.
  ai.set_waypoints({{0, 0, -100}});
  ai.set_enabled(true);
  for (int i = 0; i < 100; ++i) {
    ai.update(car, kDt);
    world.step(kDt);
  }
  EXPECT_LT(car.speed_kmh(), 1.0f);
}

TEST(AiDriverRecovery, StuckAgainstAWallItBacksOutAndFinallyResetsOntoTheRoute) {
  physics::PhysicsWorld world;
  testing::add_flat_strip(world, 2000.0f, 200.0f);
  // A wall right across the route, too wide to steer round in the time.
  physics::BodyDesc wall;
  wall.type = physics::BodyType::static_body;
  wall.shape = physics::ShapeDesc::box({80, 2, 0.5f});
  // The wall stands on the route's fourth point, z = -30, so the car cannot pass that point by
  // driving on.
  wall.pose.position = {0, 1, -30};
  world.create_body(wall);
  VehicleSystem cars(world);
  Car& car = *cars.car(cars.create_car({}, {{0, 0.8f, 0}}));
  car.start_engine();
  std::vector<glm::vec3> route;
  for (float z = 0.0f; z > -600.0f; z -= 10.0f) route.push_back({0, 0, z});
  AiDriverParams params;
  // The route is an open line of 60 points from z = 0 to -590, so its end must not lead back to
  // its start.
  params.loop = false;
  AiDriver ai(params);
  ai.set_waypoints(route);
  ai.set_enabled(true);

  bool reversed = false;
  // Negative means no reset yet. The loop ends at the first one, so the pose is read before the
  // car can drive off again.
  float reset_at = -1.0f;
  for (float t = 0.0f; t < 20.0f && reset_at < 0.0f; t += kDt) {
    ai.update(car, kDt);
    world.step(kDt);
    if (ai.reversing()) {
      reversed = true;
      // Backing out is asked for through the brake input, held fully down for as long as the
      // driver reports reversing.
      EXPECT_EQ(car.input().brake, 1.0f);
    }
    if (ai.resets() > 0) reset_at = t;
  }
  EXPECT_TRUE(reversed);
  ASSERT_GT(reset_at, 0.0f);
  // Guards against a reset that comes too early, before reversing has had its chance; half a
  // second of slack is allowed.
  EXPECT_GT(reset_at, params.reset_time - 0.5f);
  // Put back on the route at the last point passed, facing along it.
  const physics::Pose p = car.pose();
  EXPECT_NEAR(p.position.x, 0.0f, 0.5f);
  // The car must come back on the near side of the wall. A reset to a point beyond it would skip
  // the obstacle.
  EXPECT_GT(p.position.z, -31.0f);
  EXPECT_GT(glm::dot(p.rotation * glm::vec3(0, 0, -1), glm::vec3(0, 0, -1)), 0.99f);
}

TEST(AiDriverRecovery, WithoutResetsItKeepsBackingOutEveryTimeItStallsAgain) {
  // A driver that may not be put back (the player's bot) has only reversing:
  // one try that ends against the same wall must not be the last.
  physics::PhysicsWorld world;
  testing::add_flat_strip(world, 2000.0f, 200.0f);
  physics::BodyDesc wall;
  wall.type = physics::BodyType::static_body;
  wall.shape = physics::ShapeDesc::box({80, 2, 0.5f});
  wall.pose.position = {0, 1, -30};
  world.create_body(wall);
  VehicleSystem cars(world);
  Car& car = *cars.car(cars.create_car({}, {{0, 0.8f, 0}}));
  car.start_engine();
  std::vector<glm::vec3> route;
  for (float z = 0.0f; z > -600.0f; z -= 10.0f) route.push_back({0, 0, z});
  AiDriverParams params;
  params.loop = false;
  // Far longer than the 20 s run, as the distance below is far beyond the strip, so neither limit
  // can cause a reset.
  params.reset_time = 1e9f;
  params.off_route_distance = 1e9f;
  AiDriver ai(params);
  ai.set_waypoints(route);
  ai.set_enabled(true);
  int starts = 0;
  bool was = false;
  for (float t = 0.0f; t < 20.0f; t += kDt) {
    ai.update(car, kDt);
    world.step(kDt);
    // Counts only the change from driving to reversing, so one long reversal is one start. The
    // driver's own count has to agree with it.
    if (ai.reversing() && !was) ++starts;
    was = ai.reversing();
  }
  EXPECT_EQ(ai.resets(), 0);
  EXPECT_GE(starts, 3);
  EXPECT_EQ(ai.reversals(), starts);
  EXPECT_GT(car.pose().position.z, -31.0f);  // the wall still stands
}

TEST(AiDriverRecovery, FacingAwayFromTheRouteItTurnsRoundAndDrivesOn) {
  // Spun round (or knocked about by a blast), the route lies behind the car:
  // it has to turn, not drive off straight ahead.
  physics::PhysicsWorld world;
  testing::add_flat_strip(world, 2000.0f, 200.0f);
  VehicleSystem cars(world);
  // Ten degrees short of a half turn, so one way round is shorter; at exactly 180 both would be
  // equal.
  const glm::quat backwards = glm::angleAxis(glm::radians(170.0f), glm::vec3(0, 1, 0));
  Car& car = *cars.car(cars.create_car({}, {{0, 0.8f, -40}, backwards}));
  car.start_engine();
  std::vector<glm::vec3> route;
  for (float z = 0.0f; z > -600.0f; z -= 10.0f) route.push_back({0, 0, z});
  AiDriverParams params;
  params.loop = false;
  params.reset_time = 1e9f;
  params.off_route_distance = 1e9f;
  AiDriver ai(params);
  ai.set_waypoints(route);
  // Point 5 lies at z = -50, ten units further along the route than the car but behind its back.
  ai.set_current_waypoint(5);
  ai.set_enabled(true);
  for (float t = 0.0f; t < 15.0f; t += kDt) {
    ai.update(car, kDt);
    world.step(kDt);
  }
  const physics::Pose p = car.pose();
  EXPECT_EQ(ai.resets(), 0);
  // From z = -40 this asks for 80 units along the route within 15 s, turning included, so coming
  // round without driving on is not enough.
  EXPECT_LT(p.position.z, -120.0f) << "it did not come round and drive on along the route";
  // Forward is -Z, and a dot product above 0.9 means the car points within about 26 degrees of the
  // route.
  EXPECT_GT(glm::dot(p.rotation * glm::vec3(0, 0, -1), glm::vec3(0, 0, -1)), 0.9f);
}

}  // namespace
}  // namespace rf::vehicle
