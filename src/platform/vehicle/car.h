// One car on the physics world: a chassis body with a low centre of mass on
// four raycast wheels, an engine with automatic gears, brakes, a handbrake
// that lets the tail slide, steering that softens with speed, nitro, a top
// speed cap and in-air levelling so it lands jumps on its wheels. The car
// reads its CarInput each step and never knows who filled it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/vehicle/car_params.h"
#include "platform/vehicle/drivetrain.h"

namespace rf::vehicle {

/// Factor a driving wheel uses instead of the nitro boost, asked each time it
/// applies engine torque; nullopt means "as usual".
using BoostOverride = std::function<std::optional<float>(CarId)>;

struct WheelState {
  glm::vec3 mount{0.0f};      // suspension top in car space
  bool front = false;
  bool left = false;
  bool driven = false;
  bool grounded = false;
  float compression = 0.0f;   // m from full droop
  float load = 0.0f;          // N on the tyre
  float steer = 0.0f;         // rad, positive to the right
  float spin = 0.0f;          // rad turned so far (for drawing)
  float spin_speed = 0.0f;    // rad/s
  float skid = 0.0f;          // 0..1
  glm::vec3 contact_point{0.0f};
  glm::vec3 contact_normal{0.0f, 1.0f, 0.0f};
  physics::BodyId ground;
  std::uint64_t ground_user = 0;
};

/// Values the engine and tyre sounds follow; read every frame by the audio glue.
struct CarSoundState {
  bool engine_running = false;
  float rpm = 0.0f;
  float rpm_share = 0.0f;     // rpm / redline, 0..1
  float throttle = 0.0f;      // 0..1 the engine is asked for
  int gear = 1;
  float skid = 0.0f;          // 0..1 loudest sliding tyre
  bool nitro = false;         // burning now
  float landing = 0.0f;       // m/s downward speed of the last landing
  std::uint32_t landings = 0; // counts landings, so a reader can tell a new one
};

class Car {
 public:
  Car(physics::PhysicsWorld& world, CarId id, const CarParams& params, const physics::Pose& pose,
      std::uint64_t user_id);
  ~Car();
  Car(const Car&) = delete;
  Car& operator=(const Car&) = delete;

  CarId id() const { return id_; }
  physics::BodyId body() const { return body_; }
  const CarParams& params() const { return params_; }

  // --- driving ----------------------------------------------------------

  /// The driver's wish for the next steps (clamped to its ranges).
  void set_input(const CarInput& input);
  const CarInput& input() const { return input_; }
  /// The game's own handbrake (1 held, 0 released), kept until changed and
  /// combined with the driver's: the start line holds the car with it.
  void set_handbrake_input(float held) { handbrake_hold_ = held > 0.5f; }
  bool handbrake_held() const { return handbrake_hold_; }

  /// Engine on: fuel flows and the engine runs.
  void start_engine();
  /// Engine kill: fuel input 0 and the engine stops. Brakes still work.
  void kill_engine();
  bool engine_running() const { return engine_running_; }
  float fuel_input() const { return fuel_input_; }

  /// A disabled controller ignores its driver (no gas, no steering, no brake);
  /// the game's handbrake still holds and the wheels still carry the car.
  void set_controller_enabled(bool enabled) { controller_enabled_ = enabled; }
  bool controller_enabled() const { return controller_enabled_; }

  // --- state ------------------------------------------------------------

  /// Speed over the ground in km/h, whatever the direction.
  float speed_kmh() const;
  /// Signed speed along the car's forward axis, km/h.
  float forward_speed_kmh() const;
  physics::Pose pose() const;
  /// Velocity of the chassis, m/s.
  glm::vec3 velocity() const { return world_.velocity(body_); }
  int gear() const { return drivetrain_.gear(); }
  float rpm() const { return drivetrain_.rpm(); }
  /// Nitro left in the tank, 0..1.
  float nitro_tank() const { return nitro_tank_; }
  bool nitro_burning() const { return nitro_burning_; }
  int grounded_wheels() const;
  /// Largest steering angle the car allows at its current speed, rad.
  float steer_limit() const;
  /// Distance between the axles, m.
  float wheelbase() const { return params_.rear_axle - params_.front_axle; }
  /// Seconds since all four wheels left the ground (0 while any touches).
  float air_time() const { return air_time_; }
  const std::array<WheelState, 4>& wheels() const { return wheels_; }
  CarSoundState sound_state() const;

  // --- tuning -----------------------------------------------------------

  /// Brake torque in N*m over all four wheels.
  void set_brake_torque(float torque);
  float brake_torque() const { return params_.brake_torque; }
  /// Top speed cap in km/h; the gearbox and drag follow it.
  void set_max_speed_kmh(float kmh);
  float max_speed_kmh() const { return params_.max_speed_kmh; }
  /// Nitro strength: percent of extra drive torque while it burns.
  void set_nitro(float value);
  float nitro() const { return params_.nitro; }
  /// Fills the nitro tank (0..1).
  void set_nitro_tank(float share);

  // --- resets -----------------------------------------------------------

  /// The game's reset: marks the car as resetting, turns it to the heading of
  /// `start_rotation` with pitch and roll 0, lifts it 3 m straight up where it
  /// is, stops it and zeroes the reset timer.
  void reset(const glm::quat& start_rotation);
  bool is_resetting() const { return is_resetting_; }
  void set_resetting(bool resetting) { is_resetting_ = resetting; }
  /// Seconds the car has lain on its roof or side (zeroed by a reset).
  float reset_timer() const { return reset_timer_; }
  /// Puts the car at a pose with every velocity zeroed (route recovery, spawns).
  void place(const physics::Pose& pose);

  // --- effects ------------------------------------------------------------

  /// The beam-in effect a car may carry; its look comes with the renderer.
  void set_beam_in(std::function<void()> effect) { beam_in_ = std::move(effect); }
  bool has_beam_in() const { return static_cast<bool>(beam_in_); }
  /// Plays the beam-in when the car has one; false when it has none.
  bool play_beam_in();

  /// One physics step's work, before the world steps (called by the server).
  void step(float dt, const BoostOverride& boost_override);
  /// True while the car stands asleep: it stood still on all four wheels
  /// with nothing asking it to move for a second (a parked opponent, a car
  /// held at the start), so it casts no rays and its body sleeps.
  bool resting() const { return rest_.on; }

 private:
  void update_wheels(float dt);
  void apply_suspension(float dt);
  void apply_tyres(float dt, bool reverse, float brake, bool handbrake, const BoostOverride& boost_override);
  glm::vec3 point_velocity(glm::vec3 at) const;
  void push(glm::vec3 impulse, glm::vec3 at);
  void apply_air_and_stability(float dt);
  void apply_yaw_assist(float dt, bool handbrake);
  void update_nitro(float dt, float throttle);
  void update_flip_timer(float dt);
  /// Whether the car may go on resting, or start to, given this step's wish.
  bool same_wish(const CarInput& in) const;
  static bool same_place(const physics::Pose& a, const physics::Pose& b);
  void track_rest(const CarInput& in);

  physics::PhysicsWorld& world_;
  CarId id_;
  physics::BodyId body_;
  CarParams params_;
  Drivetrain drivetrain_;
  std::array<WheelState, 4> wheels_{};

  // The body's state when the step began; every wheel works from it.
  struct Frame {
    physics::Pose pose;
    glm::vec3 velocity{0.0f};
    glm::vec3 angular_velocity{0.0f};
    glm::vec3 com{0.0f};
  } frame_;
  struct Impulse {
    glm::vec3 impulse;
    glm::vec3 at;
  };
  std::vector<Impulse> pending_;

  CarInput input_;
  bool handbrake_hold_ = false;
  bool controller_enabled_ = true;
  bool engine_running_ = false;
  float fuel_input_ = 0.0f;
  bool reversing_ = false;
  float steer_angle_ = 0.0f;

  float nitro_tank_ = 1.0f;
  bool nitro_burning_ = false;
  float throttle_ = 0.0f;

  float air_time_ = 0.0f;
  float landing_speed_ = 0.0f;
  std::uint32_t landings_ = 0;
  float falling_speed_ = 0.0f;

  // Standing still: steps in a row, and the wish it fell asleep with.
  struct Rest {
    bool on = false;
    int still_steps = 0;
    CarInput in;
    bool hold = false, engine = false;
    bool held = false;  // kinematic: the game holds it where it is
    physics::Pose pose;
  } rest_;

  bool is_resetting_ = false;
  float reset_timer_ = 0.0f;
  std::function<void()> beam_in_;
};

}  // namespace rf::vehicle
