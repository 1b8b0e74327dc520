/*
 * Switches the car body's gravity and the boost flag as the sensor enters and leaves ramp zones,
 * and tracks ground contact and game speed. The trigger handlers act only when isPlayer is set;
 * update does not check it.
 */
#include "race/checkRamp.h"

#include "platform/physics/physics_system.h"
#include "platform/vehicle/vehicle_components.h"

namespace rf {

checkRamp* checkRamp::of_car(GameObject& car_root) { return car_root.get_in_children<checkRamp>(true); }

RigidBody* checkRamp::car_body() const {
  GameObject* root = object().parent() ? object().parent()->root() : object().root();
  return root->get<RigidBody>();
}

CarController* checkRamp::car_controller() const {
  GameObject* root = object().parent() ? object().parent()->root() : object().root();
  return root->get<CarController>();
}

void checkRamp::set_gravity(bool on) {
  if (RigidBody* rb = car_body()) rb->set_gravity(on);
}

void checkRamp::update() {
  RigidBody* rb = car_body();
  CarController* cc = car_controller();
  // Ends the boost inside the zone once speed drops below 50, so a slow car doesn't hang
  // weightless. onRamp stays true until the exit.
  if (rb && !rb->gravity() && cc && cc->speed() < 50.0f) {
    do_Boost = false;
    rb->set_gravity(true);
  }
}

void checkRamp::on_trigger_enter(GameObject& other) {
  if (!isPlayer) return;
  if (other.compare_tag(tags::ramp)) {
    do_Boost = true;
    set_gravity(false);
    onRamp = true;
  } else if (other.compare_tag(tags::time2)) {
    engine().set_time_scale(1.8f);
  } else if (other.compare_tag(tags::time1)) {
    engine().set_time_scale(1.0f);
  } else if (other.compare_tag(tags::Ground)) {
    isOnGround = true;
  }
}

void checkRamp::on_trigger_stay(GameObject& other) {
  // Set again during contact: leaving one of two overlapping ground pieces clears the flag, and
  // the other one restores it here.
  if (isPlayer && other.compare_tag(tags::Ground)) isOnGround = true;
}

void checkRamp::on_trigger_exit(GameObject& other) {
  if (!isPlayer) return;
  if (other.compare_tag(tags::ramp)) {
    do_Boost = false;
    onRamp = false;
    set_gravity(true);
    // Leaving a ramp also ends a 1.8 speed-up begun by a "time2" zone.
    engine().set_time_scale(1.0f);
  } else if (other.compare_tag(tags::Ground)) {
    isOnGround = false;
  }
}

}  // namespace rf
