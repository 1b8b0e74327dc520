// The vehicle server: owns the cars of a physics world, runs their wheels,
// engines and tyres right before each physics step, and after it turns the
// chassis collisions the game cares about (camera shake, damage) into calls
// of the collision hook. Callers hold checked CarId handles. The physics
// world must outlive the server.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/car.h"

namespace rf::vehicle {

/// A chassis hit hard enough to count: the relative speed reached the car's
/// minimum collision speed, damage is enabled and the other body's layer is
/// in the car's damage layers.
struct CarCollision {
  physics::BodyId other;
  std::uint64_t other_user = 0;
  int other_layer = 0;
  float relative_speed = 0.0f;  // m/s
  float impulse = 0.0f;         // N*s
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};       // pointing from the other body towards the car
};

using CollisionHook = std::function<void(CarId, const CarCollision&)>;

class VehicleSystem final : public physics::StepHook {
 public:
  explicit VehicleSystem(physics::PhysicsWorld& world);
  ~VehicleSystem() override;
  VehicleSystem(const VehicleSystem&) = delete;
  VehicleSystem& operator=(const VehicleSystem&) = delete;

  /// Makes a car at `pose` (its chassis carries `user_id`). The engine starts
  /// off; call `start_engine` on it.
  CarId create_car(const CarParams& params, const physics::Pose& pose, std::uint64_t user_id = 0);
  /// Removes the car and its chassis body.
  void destroy_car(CarId id);
  bool valid(CarId id) const { return find(id) != nullptr; }
  /// The car, or nullptr for a stale or null handle. Do not keep the pointer
  /// across a destroy.
  Car* car(CarId id) { return find(id); }
  const Car* car(CarId id) const { return find(id); }
  /// The car whose chassis is this body, or a null id.
  CarId car_of_body(physics::BodyId body) const;
  std::size_t car_count() const;
  /// Every live car id, in slot order.
  std::vector<CarId> cars() const;

  /// Asked by every driving wheel each time it applies engine torque; a
  /// returned factor replaces the nitro boost (the game's ramp rule).
  void set_boost_override(BoostOverride hook) { boost_override_ = std::move(hook); }
  /// Called after a step for each chassis collision that counts (see CarCollision).
  /// It runs inside the step: it may read anything but must not remove bodies or cars.
  void set_collision_hook(CollisionHook hook) { collision_hook_ = std::move(hook); }

  void before_step(physics::PhysicsWorld& world, float dt) override;
  void after_step(physics::PhysicsWorld& world, float dt) override;

 private:
  Car* find(CarId id) const;
  void report_collision(Car& car, const physics::ContactEvent& e, bool car_is_a);

  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<Car> car;
  };
  physics::PhysicsWorld& world_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  BoostOverride boost_override_;
  CollisionHook collision_hook_;
};

}  // namespace rf::vehicle
