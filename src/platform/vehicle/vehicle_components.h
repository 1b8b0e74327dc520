// The vehicle package as components: the car controller on a car's root
// object (it owns the car in the vehicle server and lends its chassis to the
// object's RigidBody), the AI driver that follows a waypoint route, and the
// player's driving controls with the four on-screen layouts.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/vehicle/car_params.h"

namespace rf {

namespace vehicle {
class Car;
class VehicleSystem;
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

  /// The vehicle server of the current physics system.
  static vehicle::VehicleSystem* system();

 private:
  std::uint64_t car_key_ = 0;
  float pending_handbrake_ = 0.0f;
};

/// Drives a car along a route of world points.
class AiDriver : public Component {
 public:
  std::vector<glm::vec3> route;
  bool closed = false;
  int current_waypoint = 0;
  float cruise_kmh = 160.0f;  ///< the speed it aims for on straights
  float road_half_width = 6.0f;

  void on_disabled() override;
  void physics_step() override;
  void set_waypoint(int index);

 private:
  std::vector<char> state_;  // the package driver's state, kept opaque here
};

/// What the on-screen controls hold this frame (written by the HUD's
/// controls, or by the autopilot pressing them as a player would).
struct TouchControls {
  bool left = false, right = false, gas = false, brake = false, handbrake = false, nitro = false;
  float tilt = 0.0f;      ///< -1..1
  float wheel = 0.0f;     ///< -1..1 steering wheel turn
  glm::vec2 stick{0.0f};  ///< joystick, x right, y up
};

/// The player's driving controls: keyboard, gamepad and the four on-screen
/// layouts (0 buttons, 1 tilt, 2 steering wheel, 3 joystick). Feeds the car
/// controller on the same object every physics step.
class PlayerControls : public Component {
 public:
  /// The active on-screen layout (0..3).
  static inline int layout = 0;
  /// Steering sensitivity 0.1..1 ("sen_value"): scales tilt and wheel steering.
  static inline float sensitivity = 0.5f;
  static inline TouchControls touch{};

  void physics_step() override;
  /// The input the active layout and the keyboard/gamepad make now.
  static vehicle::CarInput current_input();
};

}  // namespace rf
