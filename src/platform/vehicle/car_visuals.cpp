#include "platform/vehicle/car_visuals.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_components.h"

namespace rf {

void CarVisuals::late_update() {
  auto* cc = object().get<CarController>();
  vehicle::Car* car = cc ? cc->car() : nullptr;
  if (!car) return;
  const vehicle::CarParams& p = car->params();
  const auto& ws = car->wheels();
  for (std::size_t i = 0; i < 4; ++i) {
    GameObject* w = wheels[i].get();
    if (!w) continue;
    const auto& s = ws[i];
    glm::vec3 at = s.mount;
    // Compression counts up from full droop, so with the default parameters the wheel centre moves
    // from -0.45 at droop to -0.1 when fully compressed.
    at.y = p.mount_height - p.suspension_length + s.compression;
    w->set_local_position(at);
    // Steer about the vertical, then spin about the axle (the mesh's X).
    w->set_local_rotation(glm::angleAxis(-s.steer, glm::vec3(0, 1, 0)) * glm::angleAxis(-s.spin, glm::vec3(1, 0, 0)));
  }
  if (GameObject* b = body.get()) {
    const float steer = car->input().steer;
    const float speed = std::min(1.0f, car->speed_kmh() / 120.0f);
    const float want = -steer * speed * body_lean;
    // The cap at 1 makes a frame longer than 1/6 s land on the wanted lean instead of overshooting
    // it.
    lean_ += (want - lean_) * std::min(1.0f, engine().time().delta * 6.0f);
    b->set_local_rotation(glm::angleAxis(lean_, glm::vec3(0, 0, 1)));
  }
  if (ParticleSystem* flame = nitro_flame.get()) {
    const bool burning = car->nitro_burning();
    if (burning && !flame->emitter.emitting()) flame->play();
    if (!burning && flame->emitter.emitting()) flame->stop();
  }
}

// Keeps the current target while it is active. Otherwise it takes the first tagged object whose
// root has a CarController, stores that root, and clears placed_ so the camera jumps to it.
GameObject* ChaseCamera::find_target() {
  if (GameObject* t = target.get(); t && t->active_in_hierarchy()) return t;
  for (GameObject* o : engine().find_all_with_tag(target_tag)) {
    GameObject* root = o->root();
    if (root->get<CarController>()) {
      target = root;
      placed_ = false;
      return root;
    }
  }
  return nullptr;
}

void ChaseCamera::snap() { placed_ = false; }

namespace {

// Bearing of a flat direction about up: 0 along -Z, growing toward -X.
float bearing_of(glm::vec3 d) { return std::atan2(-d.x, -d.z); }
glm::vec3 along_bearing(float b) { return glm::vec3(-std::sin(b), 0.0f, -std::cos(b)); }
float wrap_angle(float a) {
  constexpr float kPi = 3.14159265f;
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

}  // namespace

glm::vec3 ChaseCamera::clear_of_solids(glm::vec3 from, glm::vec3 want) const {
  PhysicsSystem* ps = engine().physics();
  if (!ps) return want;
  const glm::vec3 d = want - from;
  const float len = glm::length(d);
  if (len < 1e-3f) return want;
  constexpr float kMargin = 0.4f;  // m kept between the lens and what it would touch
  if (auto hit = ps->raycast(from, d / len, len + kMargin, solid_layers))
    want = from + d / len * std::max(0.5f, hit->distance - kMargin);
  // And never under the ground beneath it (a crest behind the car).
  if (auto down = ps->raycast(want + glm::vec3(0, 3.0f, 0), glm::vec3(0, -1, 0), 3.0f + kMargin, solid_layers))
    want.y = std::max(want.y, down->point.y + kMargin);
  return want;
}

void ChaseCamera::late_update() {
  GameObject* car = find_target();
  if (!car) return;
  auto* cc = car->get<CarController>();
  glm::vec3 nose = car->forward();
  nose.y = 0.0f;
  if (glm::length(nose) < 1e-3f) nose = glm::vec3(0, 0, -1);
  nose = glm::normalize(nose);
  glm::vec3 vel = cc && cc->body() ? cc->body()->velocity() : glm::vec3(0.0f);
  glm::vec3 flat_vel(vel.x, 0.0f, vel.z);
  const float flat_speed = glm::length(flat_vel);
  // The travel: the nose while slow or reversing, the velocity once it
  // moves forward (blended in between so the view never jumps).
  float travel = bearing_of(nose);
  if (flat_speed > 1.0f && glm::dot(flat_vel, nose) > 0.0f) {
    const float w = std::clamp((flat_speed - 3.0f) / 7.0f, 0.0f, 1.0f);
    travel += w * wrap_angle(bearing_of(flat_vel) - travel);
  }
  const float dt = std::max(engine().time().unscaled_delta, 1e-4f);
  if (!placed_) {
    bearing_ = travel;
  } else {
    bearing_ += wrap_angle(travel - bearing_) * (1.0f - std::exp(-turn_stiffness * dt));
    const float limit = glm::radians(max_swing_deg);
    bearing_ = travel + std::clamp(wrap_angle(bearing_ - travel), -limit, limit);
  }
  const glm::vec3 fwd = along_bearing(bearing_);
  const float speed_share = std::min(1.0f, glm::length(vel) / 60.0f);
  const glm::vec3 pivot = car->position() + glm::vec3(0, 1.0f, 0);
  glm::vec3 want = car->position() - fwd * (distance + 2.0f * speed_share) + glm::vec3(0, height, 0);
  const glm::vec3 look = car->position() + fwd * look_ahead + glm::vec3(0, 0.8f, 0);
  glm::vec3 pos = object().position();
  if (!placed_) {
    pos = want;
    placed_ = true;
  } else {
    // The place follows behind the bearing; sideways it is held to the
    // bearing at once (the swing is the bearing's job), so the camera never
    // drifts off to the car's side.
    const float k = 1.0f - std::exp(-stiffness * dt);
    const glm::vec3 side = glm::normalize(glm::cross(fwd, glm::vec3(0, 1, 0)));
    glm::vec3 next = pos + (want - pos) * k;
    next -= side * glm::dot(next - want, side);
    // Not further behind than the framing allows while the car speeds away.
    const float behind = glm::dot(car->position() - next, fwd);
    const float most = distance + 2.0f * speed_share + 3.0f;
    if (behind > most) next += fwd * (behind - most);
    pos = next;
    // Never sink below the car on a jump's landing side.
    pos.y = std::max(pos.y, car->position().y + 1.2f);
  }
  pos = clear_of_solids(pivot, pos);
  object().set_position(pos);
  glm::vec3 d = look - pos;
  if (glm::length(d) > 1e-4f) object().set_rotation(glm::quatLookAt(glm::normalize(d), glm::vec3(0, 1, 0)));
}

}  // namespace rf
