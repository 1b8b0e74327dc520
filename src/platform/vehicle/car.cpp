// A raycast-wheel car. Sections: making the body; inputs and operations;
// the step (wheels, suspension, tyres and drive, air and stability, nitro,
// flip timer); state read-outs.
#include "platform/vehicle/car.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/vehicle/tyre.h"

namespace rf::vehicle {

namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
constexpr float kKmh = 3.6f;
constexpr float kTwoPi = 6.2831853f;
// Below this much of a second in the air a wheel touching down is a bump, not a landing.
constexpr float kLandingAirTime = 0.25f;

physics::BodyDesc chassis_desc(const CarParams& p, const physics::Pose& pose, std::uint64_t user_id) {
  physics::BodyDesc d;
  d.type = physics::BodyType::dynamic;
  // The floor runs between the axles only; the nose and tail sit higher, so
  // a ramp's foot or a crest meets the wheels before the body.
  const glm::vec3 h = p.body_half_extents;
  const float floor_front = std::max(-h.z, p.front_axle - 0.45f);
  const float floor_rear = std::min(h.z, p.rear_axle + 0.45f);
  d.shape = physics::ShapeDesc::compound({
      {physics::ShapeDesc::box({h.x, h.y, 0.5f * (floor_rear - floor_front)}),
       physics::Pose{{0.0f, 0.0f, 0.5f * (floor_front + floor_rear)}}},
      {physics::ShapeDesc::box({h.x, 0.6f * h.y, h.z}), physics::Pose{{0.0f, 0.4f * h.y, 0.0f}}},
      {physics::ShapeDesc::box(p.cabin_half_extents), physics::Pose{p.cabin_offset}},
  });
  d.pose = pose;
  d.mass = p.mass;
  d.center_of_mass = p.center_of_mass;
  d.layer = p.layer;
  d.user_id = user_id;
  // A body that scrapes the road on a hard landing slides on; walls still stop it.
  d.friction = 0.05f;
  d.restitution = 0.1f;
  d.angular_damping = 0.05f;
  // Suspension and tyres act on it every step; sleeping would only add jitter.
  // No swept collision: the wheels' rays see the road ahead of the body, and a
  // swept sphere fat enough to matter would touch the road under the floor.
  d.can_sleep = false;
  return d;
}

CarParams sanitized(CarParams p) {
  auto fix = [](float& v, float min, float fallback, const char* name) {
    if (!(v >= min)) {
      log::problem(std::string("vehicle: ") + name + " out of range, using " + std::to_string(fallback));
      v = fallback;
    }
  };
  fix(p.mass, 1.0f, 1400.0f, "mass");
  fix(p.wheel_radius, 0.05f, 0.36f, "wheel_radius");
  fix(p.suspension_length, 0.02f, 0.35f, "suspension_length");
  fix(p.suspension_frequency, 0.2f, 1.8f, "suspension_frequency");
  fix(p.max_speed_kmh, 5.0f, 240.0f, "max_speed_kmh");
  fix(p.max_reverse_kmh, 1.0f, 45.0f, "max_reverse_kmh");
  fix(p.brake_torque, 0.0f, 4600.0f, "brake_torque");
  fix(p.nitro, 0.0f, 60.0f, "nitro");
  fix(p.redline_rpm, 1000.0f, 7200.0f, "redline_rpm");
  fix(p.peak_rpm, 500.0f, 4800.0f, "peak_rpm");
  if (p.gears.empty()) {
    log::problem("vehicle: a car needs at least one gear, using 1.0");
    p.gears = {1.0f};
  }
  p.front_drive_share = std::clamp(p.front_drive_share, 0.0f, 1.0f);
  return p;
}

}  // namespace

// --- making the body -----------------------------------------------------

Car::Car(physics::PhysicsWorld& world, CarId id, const CarParams& params, const physics::Pose& pose,
         std::uint64_t user_id)
    : world_(world), id_(id), params_(sanitized(params)) {
  body_ = world_.create_body(chassis_desc(params_, pose, user_id));
  drivetrain_.configure(params_);
  const float x = params_.track_half_width;
  const float shares[2] = {params_.front_drive_share, 1.0f - params_.front_drive_share};
  const glm::vec3 mounts[4] = {{-x, params_.mount_height, params_.front_axle},
                               {x, params_.mount_height, params_.front_axle},
                               {-x, params_.mount_height, params_.rear_axle},
                               {x, params_.mount_height, params_.rear_axle}};
  for (int i = 0; i < 4; ++i) {
    WheelState& w = wheels_[static_cast<std::size_t>(i)];
    w.mount = mounts[i];
    w.front = i < 2;
    w.left = (i % 2) == 0;
    w.driven = shares[i < 2 ? 0 : 1] > 0.0f;
  }
}

Car::~Car() { world_.destroy_body(body_); }

// --- inputs and operations -------------------------------------------------

void Car::set_input(const CarInput& input) {
  input_.steer = std::clamp(input.steer, -1.0f, 1.0f);
  input_.gas = std::clamp(input.gas, 0.0f, 1.0f);
  input_.brake = std::clamp(input.brake, 0.0f, 1.0f);
  input_.handbrake = std::clamp(input.handbrake, 0.0f, 1.0f);
  input_.nitro = std::clamp(input.nitro, 0.0f, 1.0f);
}

void Car::start_engine() {
  engine_running_ = true;
  fuel_input_ = 1.0f;
}

void Car::kill_engine() {
  engine_running_ = false;
  fuel_input_ = 0.0f;
}

void Car::set_brake_torque(float torque) {
  if (!(torque >= 0.0f)) {
    log::problem("vehicle: brake torque must not be negative, kept " + std::to_string(params_.brake_torque));
    return;
  }
  params_.brake_torque = torque;
}

void Car::set_max_speed_kmh(float kmh) {
  if (!(kmh >= 5.0f)) {
    log::problem("vehicle: top speed must be at least 5 km/h, kept " + std::to_string(params_.max_speed_kmh));
    return;
  }
  params_.max_speed_kmh = kmh;
  drivetrain_.configure(params_);
}

void Car::set_nitro(float value) {
  if (!(value >= 0.0f)) {
    log::problem("vehicle: nitro must not be negative, kept " + std::to_string(params_.nitro));
    return;
  }
  params_.nitro = value;
}

void Car::set_nitro_tank(float share) { nitro_tank_ = std::clamp(share, 0.0f, 1.0f); }

void Car::reset(const glm::quat& start_rotation) {
  is_resetting_ = true;
  glm::vec3 heading = start_rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  heading.y = 0.0f;
  if (glm::dot(heading, heading) < 1e-8f) {
    // The start looks straight up or down: keep the car's own heading.
    heading = pose().rotation * glm::vec3(0.0f, 0.0f, -1.0f);
    heading.y = 0.0f;
    if (glm::dot(heading, heading) < 1e-8f) heading = {0.0f, 0.0f, -1.0f};
  }
  const float yaw = std::atan2(-heading.x, -heading.z);
  place({pose().position + glm::vec3(0.0f, 3.0f, 0.0f), glm::angleAxis(yaw, kWorldUp)});
  reset_timer_ = 0.0f;
}

void Car::place(const physics::Pose& pose) {
  world_.set_pose(body_, pose);
  world_.set_velocity(body_, glm::vec3(0.0f));
  world_.set_angular_velocity(body_, glm::vec3(0.0f));
  steer_angle_ = 0.0f;
  for (WheelState& w : wheels_) {
    w.spin_speed = 0.0f;
    w.grounded = false;
  }
}

bool Car::play_beam_in() {
  if (!beam_in_) return false;
  beam_in_();
  return true;
}

// --- the step ------------------------------------------------------------

void Car::step(float dt, const BoostOverride& boost_override) {
  if (!world_.valid(body_) || !(dt > 0.0f)) return;
  const CarInput in = controller_enabled_ ? input_ : CarInput{};
  if (rest_.on) {
    const bool held = world_.type(body_) == physics::BodyType::kinematic;
    const bool still_there = rest_.held ? held && same_place(pose(), rest_.pose) : !held && world_.asleep(body_);
    if (still_there && same_wish(in)) {
      pending_.clear();
      throttle_ = 0.0f;
      return;
    }
    // Something wants it moving, or it was moved: the world woke it (a hit, a
    // push, a new pose), or code placed or released a car it holds.
    const bool slept = !rest_.held;
    rest_ = {};
    if (slept && !held) world_.wake(body_);
  }
  const bool handbrake = handbrake_hold_ || in.handbrake > 0.5f;
  const physics::Pose p = pose();
  const glm::vec3 forward = p.rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  const float v_fwd = glm::dot(world_.velocity(body_), forward);

  frame_.pose = p;
  frame_.velocity = world_.velocity(body_);
  frame_.angular_velocity = world_.angular_velocity(body_);
  frame_.com = world_.center_of_mass(body_);
  pending_.clear();

  update_wheels(dt);
  const bool grounded = grounded_wheels() > 0;

  // Brake held at a standstill selects reverse; gas selects forward again.
  if (!reversing_ && in.brake > 0.1f && in.gas < 0.1f && v_fwd < 0.8f && grounded) {
    reversing_ = true;
  } else if (reversing_ && in.gas > 0.1f && v_fwd > -0.8f) {
    reversing_ = false;
  }
  float throttle = reversing_ ? in.brake : in.gas;
  const float brake = reversing_ ? in.gas : in.brake;
  throttle_ = engine_running_ ? throttle : 0.0f;  // what the engine sound follows
  // The game's hold (the start line) keeps the clutch open; the driver's own
  // handbrake leaves the drive on so a slide can be held.
  if (!engine_running_ || handbrake_hold_) throttle = 0.0f;

  const float target = in.steer * steer_limit();
  const float rate = params_.steer_rate * glm::radians(params_.max_steer_deg) * dt;
  steer_angle_ += std::clamp(target - steer_angle_, -rate, rate);

  apply_suspension(dt);
  float wheel_speed = v_fwd;
  if (grounded) {
    float sum = 0.0f;
    int n = 0;
    for (const WheelState& w : wheels_) {
      if (w.driven && w.grounded) {
        sum += w.spin_speed * params_.wheel_radius;
        ++n;
      }
    }
    if (n > 0) wheel_speed = sum / static_cast<float>(n);
  }
  drivetrain_.update(dt, throttle, reversing_, wheel_speed, engine_running_);
  update_nitro(dt, throttle);
  apply_tyres(dt, reversing_, brake, handbrake, boost_override);
  // Every wheel worked from the same state; now the pushes land together, so
  // no wheel sees another's effect within the step (no left-right bias).
  for (const Impulse& i : pending_) world_.add_impulse_at(body_, i.impulse, i.at);
  apply_air_and_stability(dt);
  apply_yaw_assist(dt, handbrake);
  update_flip_timer(dt);
  track_rest(in);
}

bool Car::same_wish(const CarInput& in) const {
  return in.steer == rest_.in.steer && in.gas == rest_.in.gas && in.brake == rest_.in.brake &&
         in.handbrake == rest_.in.handbrake && in.nitro == rest_.in.nitro && handbrake_hold_ == rest_.hold &&
         engine_running_ == rest_.engine;
}

bool Car::same_place(const physics::Pose& a, const physics::Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

void Car::track_rest(const CarInput& in) {
  // Still means on all four wheels, no drive, no nitro, the wheels where the
  // driver wants them, and the body all but motionless, or not moved at all
  // while the game holds it in place (a parked car is kinematic: forces do
  // nothing to it). A second of that (the suspension has settled) and the
  // car rests until something changes: a sleeping body, or a held one whose
  // wheels have nothing new to find.
  constexpr int kStillSteps = 50;
  constexpr float kStillSpeed = 0.05f;  // m/s, and rad/s for the turning
  const bool held = world_.type(body_) == physics::BodyType::kinematic;
  const physics::Pose here = pose();
  bool still = grounded_wheels() == 4 && throttle_ == 0.0f && !nitro_burning_ && !is_resetting_ &&
               std::abs(in.steer * steer_limit() - steer_angle_) < 1e-4f;
  if (held)
    still = still && (rest_.still_steps == 0 || (rest_.held && same_place(here, rest_.pose)));
  else
    still = still && glm::length(frame_.velocity) < kStillSpeed &&  // as the step found it, before
            glm::length(frame_.angular_velocity) < kStillSpeed;    // this step's pushes
  const bool same = rest_.still_steps == 0 || (same_wish(in) && rest_.held == held);
  if (!still || !same) {
    rest_.still_steps = 0;
    if (!still) return;
  }
  if (rest_.still_steps == 0) {
    rest_.in = in;
    rest_.hold = handbrake_hold_;
    rest_.engine = engine_running_;
    rest_.held = held;
    rest_.pose = here;
  }
  if (++rest_.still_steps < kStillSteps) return;
  rest_.on = true;
  for (WheelState& w : wheels_) w.spin_speed = 0.0f;
  if (!held) world_.sleep(body_);
}

void Car::update_wheels(float dt) {
  const physics::Pose p = pose();
  const glm::vec3 down = p.rotation * glm::vec3(0.0f, -1.0f, 0.0f);
  const float reach = params_.suspension_length + params_.wheel_radius;
  const bool was_airborne = grounded_wheels() == 0;
  physics::RayOptions options;
  options.ignore = body_;
  std::array<glm::vec3, 4> mounts;
  for (std::size_t i = 0; i < wheels_.size(); ++i) mounts[i] = p.position + p.rotation * wheels_[i].mount;
  std::array<std::optional<physics::RayHit>, 4> hits;
  world_.raycast_group(mounts, down, reach, params_.ground_mask, options, hits);
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    WheelState& w = wheels_[i];
    w.steer = w.front ? steer_angle_ : 0.0f;
    const std::optional<physics::RayHit>& hit = hits[i];
    w.grounded = hit.has_value();
    if (hit) {
      w.compression = std::clamp(reach - hit->distance, 0.0f, params_.suspension_length);
      w.contact_point = hit->point;
      w.contact_normal = hit->normal;
      w.ground = hit->body;
      w.ground_user = hit->user_id;
    } else {
      w.compression = 0.0f;
      w.load = 0.0f;
      w.ground = {};
      w.ground_user = 0;
      w.skid = 0.0f;
    }
    w.spin += w.spin_speed * dt;
    if (w.spin > kTwoPi || w.spin < -kTwoPi) w.spin = std::fmod(w.spin, kTwoPi);
  }

  const glm::vec3 v = world_.velocity(body_);
  if (grounded_wheels() == 0) {
    air_time_ += dt;
    falling_speed_ = std::max(0.0f, -v.y);
  } else {
    if (was_airborne && air_time_ >= kLandingAirTime) {
      landing_speed_ = falling_speed_;
      ++landings_;
    }
    air_time_ = 0.0f;
  }
}

glm::vec3 Car::point_velocity(glm::vec3 at) const {
  return frame_.velocity + glm::cross(frame_.angular_velocity, at - frame_.com);
}

void Car::push(glm::vec3 impulse, glm::vec3 at) {
  pending_.push_back({impulse, at});
}

void Car::apply_suspension(float dt) {
  const physics::Pose& p = frame_.pose;
  const glm::vec3 up = p.rotation * kWorldUp;
  const float corner_mass = params_.mass * 0.25f;
  const float omega = kTwoPi * params_.suspension_frequency;
  const float k = corner_mass * omega * omega;
  const float c = 2.0f * params_.suspension_damping * std::sqrt(k * corner_mass);
  const float k_roll = params_.anti_roll * k;

  float force[4] = {0, 0, 0, 0};
  float bump[4] = {0, 0, 0, 0};  // N*s
  for (std::size_t i = 0; i < 4; ++i) {
    WheelState& w = wheels_[i];
    if (!w.grounded) continue;
    // Compression speed from how fast the mount closes on the road surface
    // (along its normal, so a fast car that pitches a little does not read
    // its forward speed as a bump); smooth where differencing the ray is not.
    const glm::vec3 mount = p.position + p.rotation * w.mount;
    glm::vec3 rel = point_velocity(mount);
    if (world_.type(w.ground) == physics::BodyType::dynamic) rel -= world_.point_velocity(w.ground, w.contact_point);
    const float closing = -glm::dot(rel, w.contact_normal) / std::max(glm::dot(up, w.contact_normal), 0.3f);
    // Rebound is damped harder than bump, the way real dampers are: a hard
    // landing settles instead of bouncing the car back into the air.
    force[i] = k * w.compression + c * closing * (closing < 0.0f ? 1.8f : 1.0f);
    // Bottomed out: the bump stop takes whatever the spring does not stop,
    // and no more, so a hard landing ends on the wheels without a rebound.
    bump[i] = (w.compression >= params_.suspension_length - 1e-4f && closing > 0.0f) ? corner_mass * closing : 0.0f;
  }
  // Anti-roll bars lean on the side that is more compressed.
  for (std::size_t axle = 0; axle < 4; axle += 2) {
    WheelState& l = wheels_[axle];
    WheelState& r = wheels_[axle + 1];
    if (!l.grounded && !r.grounded) continue;
    const float bar = k_roll * (l.compression - r.compression);
    if (l.grounded) force[axle] += bar;
    if (r.grounded) force[axle + 1] -= bar;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    WheelState& w = wheels_[i];
    if (!w.grounded) continue;
    const float f = std::clamp(force[i], 0.0f, corner_mass * 80.0f);
    w.load = f;
    const float along = std::max(0.2f, glm::dot(w.contact_normal, up));
    const float stop = std::max(0.0f, bump[i] - f * dt);
    const glm::vec3 impulse = w.contact_normal * (f * along * dt + stop);
    push(impulse, w.contact_point);
    // Standing on something that moves (another car's roof): press it down too.
    if (world_.type(w.ground) == physics::BodyType::dynamic) world_.add_impulse_at(w.ground, -impulse, w.contact_point);
  }
}

void Car::apply_tyres(float dt, bool reverse, float brake, bool handbrake,
                      const BoostOverride& boost_override) {
  const physics::Pose& p = frame_.pose;
  const glm::vec3 up = p.rotation * kWorldUp;
  const glm::vec3 forward = p.rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 com = frame_.com;
  const glm::vec3 v = frame_.velocity;
  const float v_fwd = glm::dot(v, forward);

  float total_load = 0.0f;
  for (const WheelState& w : wheels_) total_load += w.load;

  // Speed limiter: the drive fades over the last 1% below the cap.
  float cap = (reverse ? params_.max_reverse_kmh : params_.max_speed_kmh) / kKmh;
  if (nitro_burning_ && !reverse) cap *= 1.0f + params_.nitro_speed_bonus;
  const float limiter = std::clamp((cap - std::abs(v_fwd)) / (0.01f * cap), 0.0f, 1.0f);
  const float nitro_factor = nitro_burning_ ? 1.0f + params_.nitro / 100.0f : 1.0f;
  const float drive_total = drivetrain_.wheel_torque();

  for (WheelState& w : wheels_) {
    // Drive torque of this wheel, and the boost it asks for each time it drives.
    float drive_torque = 0.0f;
    if (w.driven && drive_total != 0.0f) {
      const float share = w.front ? params_.front_drive_share : 1.0f - params_.front_drive_share;
      float factor = nitro_factor;
      if (boost_override) {
        if (const std::optional<float> f = boost_override(id_)) factor = *f;
      }
      drive_torque = 0.5f * share * drive_total * factor * limiter;
    }
    if (!w.grounded) {
      w.spin_speed *= std::max(0.0f, 1.0f - 0.5f * dt);  // free wheels slowly run down
      continue;
    }

    const glm::vec3 n = w.contact_normal;
    const glm::vec3 heading = glm::angleAxis(-w.steer, up) * forward;
    glm::vec3 f = heading - n * glm::dot(heading, n);
    const float fl = glm::length(f);
    if (fl < 1e-4f) continue;  // wheel standing on a wall
    f /= fl;
    const glm::vec3 s = glm::normalize(glm::cross(f, n));

    glm::vec3 patch = point_velocity(w.contact_point);
    if (world_.type(w.ground) == physics::BodyType::dynamic) patch -= world_.point_velocity(w.ground, w.contact_point);

    // Brakes spread by load, the way a good brake balance does.
    const float load_share = total_load > 0.0f ? w.load / total_load : 0.25f;
    float brake_torque = brake * params_.brake_torque * load_share;
    float grip = params_.grip;
    if (!w.front && handbrake) {
      brake_torque += 0.5f * params_.handbrake_torque;
      grip *= params_.handbrake_grip;
    }

    TyreInput t;
    t.forward_speed = glm::dot(patch, f);
    t.side_speed = glm::dot(patch, s);
    t.load = w.load;
    t.drive_force = drive_torque / params_.wheel_radius;
    t.brake_force = brake_torque / params_.wheel_radius;
    t.traction = params_.traction;
    t.grip = grip;
    t.peak_slip_angle = params_.peak_slip_angle;
    t.rolling_resistance = params_.rolling_resistance;
    t.mass_share = params_.mass * load_share;
    t.dt = dt;
    const TyreForces out = tyre_forces(t);
    w.skid = out.skid;
    w.spin_speed = t.forward_speed / params_.wheel_radius;

    // Tyre forces act between the road and the centre of mass height, so the
    // body leans in corners without tipping.
    const float h = glm::dot(com - w.contact_point, up);
    const glm::vec3 at = w.contact_point + up * (h * (1.0f - params_.roll_influence));
    push((f * out.forward + s * out.side) * dt, at);
  }

  // Air drag always; downforce only with wheels on the ground.
  const float speed = glm::length(v);
  if (speed > 0.01f) push(-v * (drivetrain_.drag_coefficient() * speed * dt), com);
  // Downforce grows with speed but stops at the car's own weight again, so
  // that at the very top speeds the springs are not pressed flat.
  const float weight = params_.mass * glm::length(world_.gravity());
  const float downforce = std::min(params_.downforce * v_fwd * v_fwd, weight);
  if (grounded_wheels() > 0) push(-up * (downforce * dt), com);
}

void Car::apply_air_and_stability(float dt) {
  const glm::vec3 g = world_.gravity();
  const glm::vec3 world_up = glm::dot(g, g) > 1e-6f ? -glm::normalize(g) : kWorldUp;
  const glm::vec3 up = pose().rotation * kWorldUp;
  const int grounded = grounded_wheels();
  const float tilt_cos = glm::dot(up, world_up);
  // In the air the car rights itself; on the ground only once it leans far
  // enough to be going over.
  float strength = 0.0f;
  if (grounded == 0) {
    strength = 1.0f;
  } else if (tilt_cos < 0.6f) {
    strength = 0.6f;
  }
  if (strength <= 0.0f) return;
  glm::vec3 err = glm::cross(up, world_up);
  if (tilt_cos < 0.0f) {
    // Past 90 degrees the cross product shrinks again: push at full strength.
    const float len = glm::length(err);
    err = len > 1e-4f ? err / len : pose().rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  }
  const glm::vec3 w = world_.angular_velocity(body_);
  const glm::vec3 w_tumble = w - world_up * glm::dot(w, world_up);
  const glm::vec3 dw = (err * params_.air_levelling - w_tumble * params_.air_damping) * (strength * dt);
  world_.set_angular_velocity(body_, w + dw);
}

void Car::apply_yaw_assist(float dt, bool handbrake) {
  // A held handbrake is the player asking for the tail to come round.
  if (!(params_.yaw_assist > 0.0f) || handbrake || grounded_wheels() < 3) return;
  const physics::Pose p = pose();
  const glm::vec3 up = p.rotation * kWorldUp;
  const glm::vec3 forward = p.rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 w = world_.angular_velocity(body_);
  const float v_fwd = glm::dot(world_.velocity(body_), forward);
  if (std::abs(v_fwd) < 3.0f) return;  // parking speeds: the tyres do it all
  // Steering right (positive) turns the nose toward +X: negative about up.
  const float wanted = -v_fwd * std::tan(steer_angle_) / std::max(wheelbase(), 0.5f);
  const float now = glm::dot(w, up);
  const float k = 1.0f - std::exp(-params_.yaw_assist * dt);
  world_.set_angular_velocity(body_, w + up * ((wanted - now) * k));
}

void Car::update_nitro(float dt, float throttle) {
  const CarInput in = controller_enabled_ ? input_ : CarInput{};
  const bool want = in.nitro > 0.5f && engine_running_ && throttle > 0.05f && !reversing_;
  if (want && nitro_tank_ > 0.0f) {
    nitro_burning_ = true;
    nitro_tank_ = std::max(0.0f, nitro_tank_ - dt / std::max(params_.nitro_capacity, 0.1f));
  } else {
    nitro_burning_ = false;
    if (!want) nitro_tank_ = std::min(1.0f, nitro_tank_ + params_.nitro_refill * dt);
  }
}

void Car::update_flip_timer(float dt) {
  const glm::vec3 up = pose().rotation * kWorldUp;
  const bool lying = up.y < 0.3f && glm::length(world_.velocity(body_)) < 2.0f;
  if (!lying) {
    reset_timer_ = 0.0f;
    return;
  }
  reset_timer_ += dt;
  if (params_.auto_reset_delay > 0.0f && reset_timer_ >= params_.auto_reset_delay) reset(pose().rotation);
}

// --- state read-outs ---------------------------------------------------------

float Car::speed_kmh() const { return glm::length(world_.velocity(body_)) * kKmh; }

float Car::forward_speed_kmh() const {
  const glm::vec3 forward = pose().rotation * glm::vec3(0.0f, 0.0f, -1.0f);
  return glm::dot(world_.velocity(body_), forward) * kKmh;
}

physics::Pose Car::pose() const { return world_.pose(body_); }

float Car::steer_limit() const {
  // Full lock at a standstill, a few degrees at speed, eased in between.
  const float share = std::clamp(std::abs(forward_speed_kmh()) / std::max(params_.steer_soften_kmh, 1.0f), 0.0f, 1.0f);
  const float soften = share * share * (3.0f - 2.0f * share);
  const float curve = glm::radians(params_.max_steer_deg + (params_.high_speed_steer_deg - params_.max_steer_deg) * soften);
  if (!(params_.steer_grip_share > 0.0f)) return curve;
  // The turn whose sideways pull is the grip share: radius v^2 / a, and the
  // wheel angle that turns a car of this wheelbase on it.
  const float v = std::abs(forward_speed_kmh()) / kKmh;
  const float pull = params_.steer_grip_share * params_.grip * glm::length(world_.gravity());
  const float grip_lock = std::atan(wheelbase() * pull / std::max(v * v, 1.0f)) +
                          params_.steer_slip_share * params_.peak_slip_angle;
  return std::min(curve, grip_lock);
}

int Car::grounded_wheels() const {
  return static_cast<int>(std::count_if(wheels_.begin(), wheels_.end(), [](const WheelState& w) { return w.grounded; }));
}

CarSoundState Car::sound_state() const {
  CarSoundState s;
  s.engine_running = engine_running_;
  s.rpm = drivetrain_.rpm();
  s.rpm_share = std::clamp(s.rpm / params_.redline_rpm, 0.0f, 1.0f);
  s.throttle = throttle_;
  s.gear = drivetrain_.gear();
  for (const WheelState& w : wheels_) s.skid = std::max(s.skid, w.skid);
  s.nitro = nitro_burning_;
  s.landing = landing_speed_;
  s.landings = landings_;
  return s;
}

}  // namespace rf::vehicle
