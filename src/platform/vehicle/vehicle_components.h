// The vehicle package as components: the car controller on a car's root
// object (it owns the car in the vehicle server and lends its chassis to the
// object's RigidBody), the AI driver that follows a waypoint route, and the
// player's driving controls with the four on-screen layouts.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <memory>

#include "platform/core/engine.h"
#include "platform/vehicle/car_params.h"
#include "platform/vehicle/control_layouts.h"

namespace rf {

namespace vehicle {
class Car;
class VehicleSystem;
class AiDriver;
}  // namespace vehicle
class RigidBody;

class CarController : public Component {
 public:
  vehicle::CarParams params;
  /// The chassis collision that asks for a camera shake (and damage): minimum
  /// relative speed in m/s, whether damage is on, the layers that count.
  float min_collision_speed = 9.0f;
  bool damage_enabled = true;
  std::uint32_t damage_layers = 0xFFFFFFFFu;

  void on_created() override;
  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;

  vehicle::Car* car() const;
  RigidBody* body() const;

  void start_engine();
  /// Fuel input 0 and the engine not running.
  void kill_engine();
  bool engine_running() const;
  /// The game's handbrake: 1 held, 0 released.
  void set_handbrake_input(float held);
  float handbrake_input() const;
  void set_gas_input(float gas);
  void set_input(const vehicle::CarInput& input);
  /// The car's speed in km/h.
  float speed() const;
  void set_brake_torque(float torque);
  void set_max_speed(float kmh);
  void set_nitro(float value);
  float max_speed() const;
  float brake_torque() const;
  float nitro() const;
  /// The game's reset (heading from the start, lifted 3 units where it is).
  void reset(const glm::quat& start_rotation);
  bool isResettingCar() const;
  void set_resetting(bool on);
  /// Plays the beam-in effect when the car has one.
  bool play_beam_in();
  std::function<void()> beam_in;

  /// Game hooks: tuning when a controller is created; the drive-torque factor
  /// asked by the driving wheels; a chassis hit that counts.
  static inline std::function<void(CarController&)> on_controller_created;
  static inline std::function<std::optional<float>(CarController&)> boost_factor;
  static inline std::function<void(CarController&, float relative_speed)> on_hard_hit;

  /// The vehicle server of this car's physics system.
  vehicle::VehicleSystem* system() const;

 private:
  vehicle::CarId id_;
};

/// Drives a car along a route of world points. Starts disabled: the race
/// enables it at the countdown.
class AiDriver : public Component {
 public:
  AiDriver();
  ~AiDriver() override;
  std::vector<glm::vec3> route;  ///< empty: the level's route ("Car_Level")
  bool closed = false;
  float speed_share = 1.0f;      ///< share of the car's top speed it aims at

  void on_created() override;
  void on_enabled() override;
  void on_disabled() override;
  void physics_step() override;
  void set_waypoint(int index);
  int current_waypoint() const;
  vehicle::AiDriver& driver() { return *driver_; }

 private:
  void prepare();
  std::unique_ptr<vehicle::AiDriver> driver_;
  bool prepared_ = false;
  int pending_waypoint_ = -1;
};

/// The player's driving controls: keyboard, gamepad and the four on-screen
/// layouts (0 buttons, 1 tilt, 2 steering wheel, 3 joystick). Feeds the car
/// controller on the same object every physics step.
class PlayerControls : public Component {
 public:
  /// The layouts, their active index and the sensitivity (shared by the engine's run).
  static vehicle::ControlLayouts& layouts(Engine& engine);
  /// What the engine's on-screen controls hold this frame (written by the
  /// HUD's controls, or by the autopilot pressing them as a player would).
  static vehicle::TouchControls& touch(Engine& engine);

  void on_enabled() override { layouts(engine()).reset(); }
  void physics_step() override;
  /// The input the active layout, the keyboard and the gamepad make now.
  vehicle::CarInput current_input(float dt);
};

}  // namespace rf
