// Test drive of the four player cars at upgrade levels 1 to 3 (top speed,
// brakes and nitro all at that level) on a long flat straight, 0.02 s steps:
// 0-100 km/h with nitro, the top speed reached, and the 100-0 braking
// distance. Prints the table and checks that every higher level is
// measurably better on all three; exits non-zero when one is not.
#include <cmath>
#include <cstdio>

#include "persistence/car_table.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/road_mesh.h"
#include "platform/vehicle/car_profiles.h"
#include "platform/vehicle/vehicle_system.h"

namespace {

using namespace rf;

constexpr float kDt = 0.02f;
constexpr float kStraight = 40000.0f;  // m: enough for the fastest car to settle at its cap

struct Figures {
  float zero_to_100 = -1.0f;  // s
  float top_speed = 0.0f;     // km/h
  float braking = -1.0f;      // m from 100 km/h
};

physics::BodyId add_straight(physics::PhysicsWorld& world) {
  std::vector<glm::vec3> line;
  for (float z = 50.0f; z > -kStraight; z -= 50.0f) line.push_back({0, 0, z});
  physics::BodyDesc d;
  d.type = physics::BodyType::static_body;
  d.shape = physics::ShapeDesc::triangle_mesh(physics::build_road_mesh(line, 30.0f, 2, false));
  return world.create_body(d);
}

template <typename Until>
float drive(physics::PhysicsWorld& world, vehicle::Car& car, const vehicle::CarInput& in, float max_s, Until until) {
  for (float t = 0.0f; t < max_s; t += kDt) {
    car.set_input(in);
    world.step(kDt);
    if (until()) return t + kDt;
  }
  return -1.0f;
}

Figures test_drive(int car_number, int level) {
  Figures f;
  const vehicle::CarParams params =
      vehicle::with_upgrades(car_facts(car_number).profile(), {level, level, level});
  {
    physics::PhysicsWorld world;
    add_straight(world);
    vehicle::VehicleSystem cars(world);
    vehicle::Car& car = *cars.car(cars.create_car(params, {{0, 0.8f, 0}}));
    car.start_engine();
    drive(world, car, {}, 1.0f, [] { return false; });

    vehicle::CarInput launch;
    launch.gas = 1.0f;
    launch.nitro = 1.0f;
    f.zero_to_100 = drive(world, car, launch, 30.0f, [&] { return car.speed_kmh() >= 100.0f; });

    // Flat out until the speed has stopped rising for five seconds.
    vehicle::CarInput gas;
    gas.gas = 1.0f;
    float best = 0.0f;
    float since_best = 0.0f;
    drive(world, car, gas, 600.0f, [&] {
      if (car.speed_kmh() > best + 0.05f) {
        best = car.speed_kmh();
        since_best = 0.0f;
      } else {
        since_best += kDt;
      }
      return since_best > 5.0f || car.pose().position.z < -kStraight + 500.0f;
    });
    f.top_speed = best;
  }
  {
    physics::PhysicsWorld world;
    add_straight(world);
    vehicle::VehicleSystem cars(world);
    vehicle::Car& car = *cars.car(cars.create_car(params, {{0, 0.8f, 0}}));
    car.start_engine();
    drive(world, car, {}, 1.0f, [] { return false; });
    vehicle::CarInput gas;
    gas.gas = 1.0f;
    drive(world, car, gas, 30.0f, [&] { return car.speed_kmh() >= 100.0f; });
    const float from = car.pose().position.z;
    vehicle::CarInput brake;
    brake.brake = 1.0f;
    if (drive(world, car, brake, 60.0f, [&] { return car.speed_kmh() < 0.5f; }) > 0.0f) {
      f.braking = from - car.pose().position.z;
    }
  }
  return f;
}

}  // namespace

int main() {
  std::printf("Vehicle test drive, flat straight, 0.02 s steps (0-100 with nitro held)\n");
  std::printf("car           level  top cap  brake N*m  nitro   0-100 s   top km/h   100-0 m\n");
  bool all_better = true;
  for (int car = 1; car <= kCarCount; ++car) {
    Figures previous;
    for (int level = 1; level <= 3; ++level) {
      const vehicle::CarParams p = vehicle::with_upgrades(car_facts(car).profile(), {level, level, level});
      const Figures f = test_drive(car, level);
      std::printf("%d %-11s %5d  %7.0f  %9.0f  %5.0f   %7.2f   %8.1f   %7.1f\n", car, car_facts(car).name, level,
                  p.max_speed_kmh, p.brake_torque, p.nitro, f.zero_to_100, f.top_speed, f.braking);
      if (level > 1) {
        // "Measurably": beyond the step-size noise of each figure.
        const bool faster = f.zero_to_100 < previous.zero_to_100 - 0.015f;
        const bool quicker = f.top_speed > previous.top_speed + 2.0f;
        const bool shorter = f.braking < previous.braking - 0.5f;
        if (!faster || !quicker || !shorter) {
          std::printf("    level %d is not better than level %d on:%s%s%s\n", level, level - 1,
                      faster ? "" : " 0-100", quicker ? "" : " top speed", shorter ? "" : " braking");
          all_better = false;
        }
      }
      previous = f;
    }
  }
  std::printf("higher levels measurably better: %s\n", all_better ? "yes" : "NO");
  return all_better ? 0 : 1;
}
