#include "race/CrashCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_system.h"
#include "platform/vehicle/car_visuals.h"
#include "race/CarStatus.h"

namespace rf {
namespace {

GameObject* live_player_car(Engine& e) {
  for (GameObject* c : e.find_all_with_tag("car"))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar && !c->destroyed()) return c;
  return nullptr;
}

}  // namespace

void CrashCamera::hold_over(glm::vec3 crash) {
  holding_ = true;
  crash_ = crash;
  crashed_car_ = live_player_car(engine());
  if (auto* chase = object().get<ChaseCamera>()) chase->set_enabled(false);
}

void CrashCamera::late_update() {
  if (!holding_) return;
  // A revived car is a new car: the chase takes it from here.
  if (GameObject* car = live_player_car(engine()); car && car != crashed_car_.get()) {
    holding_ = false;
    if (auto* chase = object().get<ChaseCamera>()) {
      chase->set_enabled(true);
      chase->snap();
    }
    return;
  }
  glm::vec3 pos = object().position();
  float floor = crash_.y + rise;
  // Above the top of what stands under the lens: rock, a wall, the road's edge.
  if (PhysicsSystem* ps = engine().physics()) {
    const glm::vec3 high(pos.x, std::max(pos.y, crash_.y) + 80.0f, pos.z);
    if (auto hit = ps->raycast(high, glm::vec3(0, -1, 0), 160.0f, solid_layers))
      floor = std::max(floor, hit->point.y + clearance);
  }
  const float dt = std::max(static_cast<float>(engine().time().unscaled_delta), 1e-4f);
  if (pos.y < floor) pos.y += (floor - pos.y) * (1.0f - std::exp(-stiffness * dt));
  // A lens still under the floor after a frame's rise would show the inside of the rock.
  pos.y = std::max(pos.y, floor - 2.0f);
  object().set_position(pos);
  const glm::vec3 d = crash_ - pos;
  if (glm::length(d) < 1e-3f) return;
  const glm::vec3 dir = glm::normalize(d);
  // Straight down has no "up" to turn about: keep the view's own forward as up then.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? object().forward() : glm::vec3(0, 1, 0);
  object().set_rotation(glm::quatLookAt(dir, up));
}

}  // namespace rf
