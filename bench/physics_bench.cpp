// Physics step cost: eight AI-driven cars racing on a closed track mesh of
// more than 20,000 triangles, one 0.02 s step at a time on one core.
// Prints p50 / p99 / max of the step (the cars' wheels, engines and tyres
// included) against the goals p99 <= 0.15 ms and max <= 0.5 ms.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "persistence/car_table.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/road_mesh.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/car_profiles.h"
#include "platform/vehicle/vehicle_system.h"

namespace {

using namespace rf;

constexpr float kDt = 0.02f;
constexpr int kCars = 8;
constexpr int kWarmupSteps = 500;
constexpr int kMeasuredSteps = 15000;  // five minutes of racing

std::vector<glm::vec3> track_centre() {
  const std::vector<glm::vec3> control = {
      {0, 0, 0},       {0, 0, -230},    {10, 0, -280},  {60, 0, -300},  {130, 0, -300}, {170, 0, -270},
      {175, 0, -220},  {140, 0, -190},  {150, 0, -140}, {200, 0, -110}, {250, 0, -110}, {270, 0, -60},
      {260, 0, 20},    {220, 0, 60},    {150, 0, 60},   {110, 0, 100},  {60, 0, 110},   {20, 0, 80}};
  std::vector<glm::vec3> c = physics::sample_spline(control, 1.0f, true);
  std::vector<float> s(c.size(), 0.0f);
  for (std::size_t i = 1; i < c.size(); ++i) s[i] = s[i - 1] + glm::length(c[i] - c[i - 1]);
  const float length = s.back() + glm::length(c.front() - c.back());
  // Flat start straight, then three hills and dips that close smoothly at the line.
  for (std::size_t i = 0; i < c.size(); ++i) {
    c[i].y = s[i] < 300.0f ? 0.0f : 2.0f * std::sin(3.0f * 6.2831853f * (s[i] - 300.0f) / (length - 300.0f));
  }
  return c;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  return v[i];
}

}  // namespace

int main() {
  // One core: keep the scheduler from moving the process between CPUs.
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(static_cast<unsigned>(sched_getcpu()), &set);
  sched_setaffinity(0, sizeof(set), &set);

  physics::PhysicsWorld world;
  const std::vector<glm::vec3> centre = track_centre();
  auto mesh = physics::build_road_mesh(centre, 14.0f, 12, true);
  physics::BodyDesc road;
  road.type = physics::BodyType::static_body;
  road.shape = physics::ShapeDesc::triangle_mesh(mesh);
  world.create_body(road);

  vehicle::VehicleSystem cars(world);
  std::vector<glm::vec3> route;
  for (std::size_t i = 0; i < centre.size(); i += 10) route.push_back(centre[i]);
  std::vector<vehicle::CarId> ids;
  std::vector<vehicle::AiDriver> drivers(kCars);
  for (int i = 0; i < kCars; ++i) {
    // A staggered grid along the first straight, two abreast.
    const glm::vec3 at{(i % 2 == 0) ? -3.0f : 3.0f, 1.0f, -12.0f * static_cast<float>(i / 2)};
    ids.push_back(cars.create_car(car_facts(1 + i % kCarCount).profile(), {at}, static_cast<std::uint64_t>(i + 1)));
    cars.car(ids.back())->start_engine();
    drivers[static_cast<std::size_t>(i)].set_waypoints(route);
    drivers[static_cast<std::size_t>(i)].set_current_waypoint(static_cast<int>(-at.z / 10.0f) + 1);
    drivers[static_cast<std::size_t>(i)].set_enabled(true);
  }

  std::vector<double> step_ms;
  std::vector<double> ai_ms;
  step_ms.reserve(kMeasuredSteps);
  ai_ms.reserve(kMeasuredSteps);
  using Clock = std::chrono::steady_clock;
  for (int s = 0; s < kWarmupSteps + kMeasuredSteps; ++s) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kCars; ++i) drivers[static_cast<std::size_t>(i)].update(*cars.car(ids[static_cast<std::size_t>(i)]), kDt);
    const auto t1 = Clock::now();
    world.step(kDt);
    const auto t2 = Clock::now();
    if (s >= kWarmupSteps) {
      ai_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      step_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
  }

  int laps = 0;
  int resets = 0;
  for (const auto& d : drivers) {
    laps += d.laps();
    resets += d.resets();
  }
  const double p50 = percentile(step_ms, 0.5);
  const double p99 = percentile(step_ms, 0.99);
  const double max = *std::max_element(step_ms.begin(), step_ms.end());
  std::printf("physics step: %d cars, %zu track triangles, %d steps of %.2f s\n", kCars, mesh->triangle_count(),
              kMeasuredSteps, kDt);
  std::printf("  step  p50 %.4f ms   p99 %.4f ms (goal <= 0.15)   max %.4f ms (goal <= 0.5)\n", p50, p99, max);
  std::printf("  AI drivers, all %d: p50 %.4f ms   p99 %.4f ms\n", kCars, percentile(ai_ms, 0.5),
              percentile(ai_ms, 0.99));
  std::printf("  laps driven %d, route resets %d\n", laps, resets);
  std::printf("  goals: p99 %s, max %s\n", p99 <= 0.15 ? "met" : "MISSED", max <= 0.5 ? "met" : "MISSED");
  return 0;
}
