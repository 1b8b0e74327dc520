// The ramp and ground sensor inside each car: a ramp zone turns into a
// gravity-free boost (the driving wheels use 8 times the drive torque),
// "time2"/"time1" zones change the game speed, "Ground" contacts say whether
// the car is on the ground.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class RigidBody;
class CarController;

class checkRamp : public Component {
 public:
  void update() override;
  void on_trigger_enter(GameObject& other) override;
  void on_trigger_stay(GameObject& other) override;
  void on_trigger_exit(GameObject& other) override;

  bool do_Boost = false;
  bool onRamp = false;
  bool isOnGround = true;
  bool isPlayer = false;

  /// The first sensor under a car's root (what the driving wheels ask).
  static checkRamp* of_car(GameObject& car_root);

 private:
  RigidBody* car_body() const;
  CarController* car_controller() const;
  void set_gravity(bool on);
};

}  // namespace rf
