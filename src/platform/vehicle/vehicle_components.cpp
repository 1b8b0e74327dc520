/*
 * Connects game objects to simulated cars and feeds those cars their driving input. A controller
 * creates its car in a vehicle server that is built on first use and stored with the physics
 * system, then reaches it through a handle looked up anew on each call. An index kept per engine
 * leads from a car id back to its controller, which is how the server's boost and collision
 * callbacks find the game's hooks. The AI driver and the player controls each compute an input in
 * their physics step and hand it to the car on the same object.
 */
#include "platform/vehicle/vehicle_components.h"

#include <unordered_map>

#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_system.h"

namespace rf {
namespace {

// The generation goes in the upper 32 bits, so a reused slot gets a new key: index 3 with
// generation 2 gives 2 * 4294967296 + 3 = 8589934595.
std::uint64_t key_of(vehicle::CarId id) { return std::uint64_t(id.index) | (std::uint64_t(id.generation) << 32); }

// The controllers of an engine's cars by car id: ids are only unique within
// one vehicle system, so each engine keeps its own index.
struct ControllerIndex {
  // The pointers are not owned; a controller adds itself in on_created and must erase itself in
  // on_destroyed, or the callbacks would reach a dead object.
  std::unordered_map<std::uint64_t, CarController*> by_car;
};

std::unordered_map<std::uint64_t, CarController*>& controllers(Engine& e) { return e.own<ControllerIndex>().by_car; }

}  // namespace

// Car controller ------------------------------------------------------------

vehicle::VehicleSystem* CarController::system() const {
  // Null without a physics system; the callers test for it, so a controller without a car ignores
  // commands and its getters return defaults or the stored params.
  PhysicsSystem* ps = engine().physics();
  if (!ps) return nullptr;
  // Held by reference, so storing the new server below fills the physics system's own slot and the
  // next controller finds it there. The cast at the end relies on nothing else using the name
  // "vehicles".
  auto& slot = ps->extension("vehicles");
  if (!slot) {
    auto vs = std::make_shared<vehicle::VehicleSystem>(ps->world());
    Engine* e = &engine();  // the physics system, and with it the vehicles, goes before its engine
    vs->set_boost_override([e](vehicle::CarId id) -> std::optional<float> {
      auto& index = controllers(*e);
      auto it = index.find(key_of(id));
      // The hook is tested at each call, not at setup, so the game may install it after the server
      // exists. An empty result leaves the car its normal nitro boost.
      if (it == index.end() || !boost_factor) return std::nullopt;
      return boost_factor(*it->second);
    });
    vs->set_collision_hook([e](vehicle::CarId id, const vehicle::CarCollision& c) {
      auto& index = controllers(*e);
      auto it = index.find(key_of(id));
      if (it == index.end()) return;
      CarController& cc = *it->second;
      // The threshold itself counts: with the default of 9, a hit at 8.9 m/s is dropped and one at
      // 9 m/s goes on to the layer test.
      if (!cc.damage_enabled || c.relative_speed < cc.min_collision_speed) return;
      if (!(cc.damage_layers & physics::layer_bit(c.other_layer))) return;
      if (on_hard_hit) on_hard_hit(cc, c.relative_speed);
    });
    slot = vs;
  }
  return static_cast<vehicle::VehicleSystem*>(slot.get());
}

void CarController::on_created() {
  vehicle::VehicleSystem* vs = system();
  if (!vs) return;
  // Must run before create_car, so that tuning written to params reaches the new car. The layer is
  // set afterwards and therefore follows the object whatever the hook wrote.
  if (on_controller_created) on_controller_created(*this);
  params.layer = object().layer();
  id_ = vs->create_car(params, physics::Pose{object().position(), object().rotation()}, object().id());
  controllers(engine())[key_of(id_)] = this;
  RigidBody* rb = object().get<RigidBody>();
  if (!rb) rb = object().add<RigidBody>();
  rb->mass = params.mass;
  // The body adopts the car's chassis, so the object's RigidBody and the vehicle server work on
  // the same physics body.
  if (vehicle::Car* c = vs->car(id_)) rb->adopt(c->body());
}

void CarController::on_enabled() {
  if (vehicle::Car* c = car()) c->set_controller_enabled(true);
}

void CarController::on_disabled() {
  if (vehicle::Car* c = car()) c->set_controller_enabled(false);
}

void CarController::on_destroyed() {
  // The order matters: the RigidBody lets go of the chassis before destroy_car removes it, and the
  // index entry goes while id_ still holds its key. Clearing id_ last makes later car() calls
  // return null.
  if (RigidBody* rb = object().get<RigidBody>()) rb->release_adopted();
  controllers(engine()).erase(key_of(id_));
  if (vehicle::VehicleSystem* vs = system(); vs && vs->valid(id_)) vs->destroy_car(id_);
  id_ = {};
}

vehicle::Car* CarController::car() const {
  vehicle::VehicleSystem* vs = system();
  return vs ? vs->car(id_) : nullptr;
}

RigidBody* CarController::body() const { return object().get<RigidBody>(); }

void CarController::start_engine() {
  if (vehicle::Car* c = car()) c->start_engine();
}
void CarController::kill_engine() {
  if (vehicle::Car* c = car()) c->kill_engine();
}
bool CarController::engine_running() const {
  vehicle::Car* c = car();
  return c && c->engine_running();
}
void CarController::set_handbrake_input(float held) {
  if (vehicle::Car* c = car()) c->set_handbrake_input(held);
}
float CarController::handbrake_input() const {
  vehicle::Car* c = car();
  return c && c->handbrake_held() ? 1.0f : 0.0f;
}
void CarController::set_gas_input(float gas) {
  if (vehicle::Car* c = car()) {
    // Starts from the car's current input so that steering, brake and the other fields keep their
    // values.
    vehicle::CarInput in = c->input();
    in.gas = gas;
    c->set_input(in);
  }
}
void CarController::set_input(const vehicle::CarInput& input) {
  if (vehicle::Car* c = car()) c->set_input(input);
}
float CarController::speed() const {
  vehicle::Car* c = car();
  return c ? c->speed_kmh() : 0.0f;
}
void CarController::set_brake_torque(float torque) {
  // Stored in params as well, so the value survives without a car: set before creation it goes
  // into create_car, and the getter falls back to it. The top speed and nitro setters work the
  // same way.
  params.brake_torque = torque;
  if (vehicle::Car* c = car()) c->set_brake_torque(torque);
}
void CarController::set_max_speed(float kmh) {
  params.max_speed_kmh = kmh;
  if (vehicle::Car* c = car()) c->set_max_speed_kmh(kmh);
}
void CarController::set_nitro(float value) {
  params.nitro = value;
  if (vehicle::Car* c = car()) c->set_nitro(value);
}
float CarController::max_speed() const { return car() ? car()->max_speed_kmh() : params.max_speed_kmh; }
float CarController::brake_torque() const { return car() ? car()->brake_torque() : params.brake_torque; }
float CarController::nitro() const { return car() ? car()->nitro() : params.nitro; }
void CarController::reset(const glm::quat& start_rotation) {
  if (vehicle::Car* c = car()) {
    c->reset(start_rotation);
    // The pose is read back after the reset, because the car decides where it ends up and the
    // object has to match it.
    physics::Pose p = c->pose();
    object().set_pose(p.position, p.rotation);
  }
}
bool CarController::isResettingCar() const {
  vehicle::Car* c = car();
  return c && c->is_resetting();
}
void CarController::set_resetting(bool on) {
  if (vehicle::Car* c = car()) c->set_resetting(on);
}
bool CarController::play_beam_in() {
  if (!beam_in) return false;
  beam_in();
  return true;
}

// AI driver -----------------------------------------------------------------

AiDriver::AiDriver() : driver_(std::make_unique<vehicle::AiDriver>()) {}
AiDriver::~AiDriver() = default;

void AiDriver::on_created() {
  // The race wakes opponents; an AI driver that nobody enabled stays still.
  set_enabled(false);
}

// Builds the real driver once, at the first enable or physics step, so route and closed can be
// filled in after the component is created. Changes to them after that have no effect on the
// driver. The object made in the constructor is replaced, so a reference taken from driver()
// earlier must be fetched again.
void AiDriver::prepare() {
  if (prepared_) return;
  prepared_ = true;
  // A point-to-point route ends at its last point: only a circuit goes round.
  vehicle::AiDriverParams p;
  p.loop = closed;
  driver_ = std::make_unique<vehicle::AiDriver>(p);
  driver_->set_waypoints(route);
  // A waypoint chosen before the driver was built is applied here, after the route it indexes; -1
  // means none was chosen.
  if (pending_waypoint_ >= 0) driver_->set_current_waypoint(pending_waypoint_);
}

void AiDriver::on_enabled() {
  prepare();
  driver_->set_enabled(true);
}

void AiDriver::on_disabled() {
  driver_->set_enabled(false);
  // The car keeps its last input, so without this empty one it would go on with the gas and
  // steering of the final AI step.
  if (auto* cc = object().get<CarController>()) cc->set_input({});
}

void AiDriver::physics_step() {
  prepare();
  auto* cc = object().get<CarController>();
  vehicle::Car* car = cc ? cc->car() : nullptr;
  if (!car) return;
  car->set_input(driver_->update(*car, engine().time().delta));
}

void AiDriver::set_waypoint(int index) {
  pending_waypoint_ = index;
  if (prepared_) driver_->set_current_waypoint(index);
}

// Before the driver is built this reports the requested waypoint, with the unset -1 shown as 0.
int AiDriver::current_waypoint() const { return prepared_ ? driver_->current_waypoint() : std::max(0, pending_waypoint_); }

// Player controls -----------------------------------------------------------

namespace {
// One engine's on-screen controls steer only that engine's car.
struct PlayerControlsState {
  vehicle::ControlLayouts layouts;
  vehicle::TouchControls touch;
};
}  // namespace

vehicle::ControlLayouts& PlayerControls::layouts(Engine& engine) { return engine.own<PlayerControlsState>().layouts; }

vehicle::TouchControls& PlayerControls::touch(Engine& engine) { return engine.own<PlayerControlsState>().touch; }

// Call it once per step: the update moves the gradual button steering on by dt, so a second call
// in the same step would steer twice as fast.
vehicle::CarInput PlayerControls::current_input(float dt) {
  const Input& in = engine().input();
  vehicle::KeyboardControls k;
  k.up = in.key_held(SDL_SCANCODE_UP) || in.key_held(SDL_SCANCODE_W);
  k.down = in.key_held(SDL_SCANCODE_DOWN) || in.key_held(SDL_SCANCODE_S);
  k.left = in.key_held(SDL_SCANCODE_LEFT) || in.key_held(SDL_SCANCODE_A);
  k.right = in.key_held(SDL_SCANCODE_RIGHT) || in.key_held(SDL_SCANCODE_D);
  k.handbrake = in.key_held(SDL_SCANCODE_SPACE);
  k.nitro = in.key_held(SDL_SCANCODE_LSHIFT) || in.key_held(SDL_SCANCODE_N);
  vehicle::GamepadControls pad;
  if (in.pad_count() > 0) {
    pad.connected = true;
    pad.steer = in.pad_axis(SDL_CONTROLLER_AXIS_LEFTX);
    pad.gas = in.pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    pad.brake = in.pad_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    pad.handbrake = in.pad_held(SDL_CONTROLLER_BUTTON_A);
    pad.nitro = in.pad_held(SDL_CONTROLLER_BUTTON_B);
  }
  // A copy, so the device tilt written below does not overwrite the shared touch state. With no
  // tilt source, the tilt already held in that state is used.
  vehicle::TouchControls t = touch(engine());
  vehicle::ControlLayouts& lay = layouts(engine());
  if (lay.layout() == vehicle::ControlLayout::tilt && in.tilt_source() != TiltSource::none) t.tilt = in.tilt();
  return lay.update(t, k, pad, dt);
}

void PlayerControls::physics_step() {
  auto* cc = object().get<CarController>();
  if (!cc) return;
  cc->set_input(current_input(engine().time().delta));
}

}  // namespace rf
