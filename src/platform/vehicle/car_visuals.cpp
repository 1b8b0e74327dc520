/*
 * Poses a car's drawn wheels, body and nitro flame, and moves a camera behind it. Both components
 * work in late_update and only read the driving state, so nothing here feeds back into the
 * physics. The camera first settles on a target, then derives a wanted position and look point
 * from its heading and velocity, and eases there unless a new target or snap() asked for a jump.
 */
#include "platform/vehicle/car_visuals.h"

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

void ChaseCamera::late_update() {
  GameObject* car = find_target();
  if (!car) return;
  auto* cc = car->get<CarController>();
  glm::vec3 fwd = car->forward();
  fwd.y = 0.0f;
  // A car pointing straight up or down has no horizontal heading, and normalizing a zero vector
  // would give NaN.
  if (glm::length(fwd) < 1e-3f) fwd = glm::vec3(0, 0, -1);
  fwd = glm::normalize(fwd);
  glm::vec3 vel = cc && cc->body() ? cc->body()->velocity() : glm::vec3(0.0f);
  glm::vec3 flat_vel(vel.x, 0.0f, vel.z);
  // Look along the way the car moves once it is fast, so drifts read well.
  if (glm::length(flat_vel) > 8.0f) fwd = glm::normalize(glm::mix(fwd, glm::normalize(flat_vel), 0.35f));
  // At 30 m/s the share is 0.5, which puts the default camera 8.5 m back instead of 7.5 m.
  const float speed_share = std::min(1.0f, glm::length(vel) / 60.0f);
  glm::vec3 want = car->position() - fwd * (distance + 2.0f * speed_share) + glm::vec3(0, height, 0);
  glm::vec3 look = car->position() + fwd * look_ahead + glm::vec3(0, 0.8f, 0);
  const float dt = std::max(engine().time().unscaled_delta, 1e-4f);
  glm::vec3 pos = object().position();
  if (!placed_) {
    pos = want;
    placed_ = true;
  } else {
    // The exponential form makes the easing independent of frame rate: two half steps cover as
    // much as one full step.
    const float k = 1.0f - std::exp(-stiffness * dt);
    pos += (want - pos) * k;
    // Never sink below the car on a jump's landing side.
    pos.y = std::max(pos.y, car->position().y + 1.2f);
  }
  object().set_position(pos);
  glm::vec3 d = look - pos;
  if (glm::length(d) > 1e-4f) object().set_rotation(glm::quatLookAt(glm::normalize(d), glm::vec3(0, 1, 0)));
}

}  // namespace rf
