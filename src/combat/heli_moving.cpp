/*
 * Alternates between a waiting routine and a flight. The routine draws a waypoint and sets
 * is_moving; update() then flies there, clears the flag on arrival and starts the routine again.
 * If the routine finds no waypoint it ends without a restart, and the hover stays where it is.
 */
#include "combat/heli_moving.h"

#include <cmath>

#include "platform/core/log.h"

namespace rf {
namespace {

// Adds the object before its children, which puts the container at index 0, the entry draw()
// leaves out.
void collect(GameObject* o, std::vector<Handle<GameObject>>& out) {
  out.emplace_back(o);
  for (GameObject* c : o->children()) collect(c, out);
}

}  // namespace

void heli_moving::on_started() {
  player = engine().find_with_tag(tags::Player);
  collect_way_points();
  start_routine("waypoint_routine", waypoint_routine());
}

void heli_moving::collect_way_points() {
  way_points.clear();
  GameObject* container = engine().find_with_tag(tags::heli_moving_container);
  if (!container) {
    log::problem("Heli Container Could not found");
    return;
  }
  collect(container, way_points);
}

int heli_moving::draw() {
  const int n = static_cast<int>(way_points.size());
  // Entry 0 is the container; a draw needs some other waypoint than the current one.
  const int choices = n - 1 - (current_pt >= 1 && current_pt < n ? 1 : 0);
  // With the container and one waypoint, n is 2; once that waypoint is current, choices is 0.
  // Without this exit the loop below would never find a different index.
  if (choices <= 0) return -1;
  int index = current_pt;
  while (index == current_pt) {
    index = engine().random().range(1, n - 1);
    if (index >= n) index = 0;
  }
  return index;
}

Routine heli_moving::waypoint_routine() {
  co_await wait_game(1.0f);
  const int index = draw();
  if (index < 0) co_return;  // nowhere else to go: it holds its place
  GameObject* wp = way_points[static_cast<std::size_t>(index)].get();
  if (!wp) co_return;
  current_pt = index;
  current_target = wp->position();
  is_moving = true;
}

void heli_moving::update() {
  if (!is_moving) return;
  GameObject& self = object();
  const float dt = engine().time().delta;
  if (!player || player->destroyed()) player = engine().find_with_tag(tags::Player);  // a revived car
  if (GameObject* p = player.get()) {
    const glm::vec3 d = p->position() - self.position();
    if (glm::length(d) > 1e-4f) {
      const glm::vec3 n = glm::normalize(d);
      const glm::quat want = glm::quatLookAt(n, std::abs(n.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
      // The share of the remaining turn grows with frame time: 0.02 s gives 0.018. The clamp stops
      // a long frame from turning past the player.
      self.set_rotation(glm::slerp(self.rotation(), want, glm::clamp(dt * damping, 0.0f, 1.0f)));
    }
  }
  const glm::vec3 to = current_target - self.position();
  const float dist = glm::length(to);
  const float step = speed * dt;
  self.set_position(dist <= step ? current_target : self.position() + to * (step / dist));

  bool arrived;
  // Every fifth frame accepts a near arrival, the others only an exact one. At 0.02 s a frame
  // covers 0.16 units, so a long leg usually ends between 2.5 and 3.3 units short.
  if (++frame_counter >= 5) {
    frame_counter = 0;
    arrived = glm::distance(self.position(), current_target) <= 3.3f;
  } else {
    arrived = self.position() == current_target;
  }
  if (arrived) {
    is_moving = false;
    ++arrivals;
    start_routine("waypoint_routine", waypoint_routine());
  }
}

}  // namespace rf
