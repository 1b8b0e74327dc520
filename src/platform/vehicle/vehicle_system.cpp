// Car storage, the per-step drive and the collision filter for the game.
#include "platform/vehicle/vehicle_system.h"

namespace rf::vehicle {

VehicleSystem::VehicleSystem(physics::PhysicsWorld& world) : world_(world) { world_.add_step_hook(this); }

// The hook comes off first so that no step can reach a server being torn down. The cars are
// cleared here, while the other members still exist.
VehicleSystem::~VehicleSystem() {
  world_.remove_step_hook(this);
  slots_.clear();
}

// Takes the most recently freed slot, or appends one. The id carries the slot's current
// generation, which is what tells the new car from the slot's earlier ones.
CarId VehicleSystem::create_car(const CarParams& params, const physics::Pose& pose, std::uint64_t user_id) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken only after emplace_back, which may move the slots. The cars live on the heap, so Car
  // pointers survive such a move.
  Slot& slot = slots_[index];
  const CarId id{index, slot.generation};
  slot.car = std::make_unique<Car>(world_, id, params, pose, user_id);
  return id;
}

void VehicleSystem::destroy_car(CarId id) {
  // Also keeps a repeated destroy from putting the same index on the free list twice.
  if (find(id) == nullptr) return;
  Slot& slot = slots_[id.index];
  slot.car.reset();
  // Destroying car {0, 1} leaves slot 0 at generation 2, so the old id no longer matches. On
  // wrap-around 0 is skipped and is never issued.
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(id.index);
}

Car* VehicleSystem::find(CarId id) const {
  if (id.is_null() || id.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[id.index];
  return (slot.car && slot.generation == id.generation) ? slot.car.get() : nullptr;
}

CarId VehicleSystem::car_of_body(physics::BodyId body) const {
  for (const Slot& slot : slots_) {
    if (slot.car && slot.car->body() == body) return slot.car->id();
  }
  return {};
}

std::size_t VehicleSystem::car_count() const {
  std::size_t n = 0;
  for (const Slot& slot : slots_) n += slot.car ? 1 : 0;
  return n;
}

std::vector<CarId> VehicleSystem::cars() const {
  std::vector<CarId> out;
  for (const Slot& slot : slots_) {
    if (slot.car) out.push_back(slot.car->id());
  }
  return out;
}

void VehicleSystem::before_step(physics::PhysicsWorld&, float dt) {
  for (Slot& slot : slots_) {
    if (slot.car) slot.car->step(dt, boost_override_);
  }
}

void VehicleSystem::after_step(physics::PhysicsWorld& world, float) {
  if (!collision_hook_) return;
  for (const physics::ContactEvent& e : world.events()) {
    if (e.kind != physics::ContactKind::collision || e.phase != physics::ContactPhase::enter) continue;
    // Tries both sides of the contact, so two cars that hit each other can each get a report.
    for (const bool car_is_a : {true, false}) {
      const CarId id = car_of_body(car_is_a ? e.a : e.b);
      if (Car* c = find(id)) report_collision(*c, e, car_is_a);
    }
  }
}

void VehicleSystem::report_collision(Car& car, const physics::ContactEvent& e, bool car_is_a) {
  const CarParams& p = car.params();
  const int other_layer = car_is_a ? e.layer_b : e.layer_a;
  // The point_count test also guards the read of points[0] below.
  if (!p.damage_enabled || e.point_count == 0 || e.relative_speed < p.min_collision_speed) return;
  if ((p.damage_layers & physics::layer_bit(other_layer)) == 0) return;
  CarCollision hit;
  hit.other = car_is_a ? e.b : e.a;
  hit.other_user = car_is_a ? e.user_b : e.user_a;
  hit.other_layer = other_layer;
  hit.relative_speed = e.relative_speed;
  hit.impulse = e.impulse;
  hit.point = e.points[0].position;
  // The event's normal is kept when the car is body a and flipped when it is b, so the hook gets
  // one pointing towards the car.
  hit.normal = car_is_a ? e.normal : -e.normal;
  collision_hook_(car.id(), hit);
}

}  // namespace rf::vehicle
