/*
 * Gathers the targets in front of the player's car, sorts them by distance and gives each of the
 * nearest its own bomb, or lays three bombs along the road when there are none. The sound and the
 * flash come first, so they happen even when no player car is found and no bomb falls. After
 * drop() has placed a bomb, its FallingBomb component does the rest.
 */
#include "hud/AirStrike.h"

#include <algorithm>
#include <vector>

#include "audio/sound_messages.h"
#include "hud/battle_blast.h"
#include "hud/FallingBomb.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"

namespace rf {
namespace {

// All bombs of a strike start falling at once, so the extra height acts as the delay between their
// landings. Without a render system the bomb has no mesh but still falls.
void drop(Engine& e, GameObject* target, const glm::vec3& at, float height, float delay_metres) {
  GameObject* b = e.create("AirStrikeBomb");
  b->set_position(at + glm::vec3(0.0f, height + delay_metres, 0.0f));
  if (RenderSystem* rs = e.render_system()) {
    auto* m = b->add<MeshRenderer>();
    m->mesh = rs->shared_mesh("item-bomb", [] { return render::shapes::cylinder(0.35f, 1.6f, 10, render::rgb255(58, 60, 64)); });
    m->material = rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; });
  }
  auto* fb = b->add<FallingBomb>();
  fb->target = target;
  fb->aim = at;
}

}  // namespace

void AirStrike::strike() {
  ++strikes;
  if (GameObject* s = engine().find_with_tag(tags::interactive_sound)) engine().send(s, msg::play_request_air_support);
  if (GameObject* f = flash.get()) {
    // Switched off first, so that a flash still active from an earlier strike is activated anew.
    f->set_active(false);
    f->set_active(true);
  }
  GameObject* car = player_car_root(engine());
  if (!car) return;
  const glm::vec3 from = car->position(), ahead = car->forward();
  struct Target {
    GameObject* o;
    float d;
  };
  std::vector<Target> targets;
  // Opponents, and the helicopter (its hit box) when it is ahead.
  for (const char* tag : {tags::AI_Car, tags::Enemy})
    for (GameObject* t : engine().find_all_with_tag(tag)) {
      if (tag[0] == 'E' && !t->get<BoxCollider>()) continue;
      const glm::vec3 d = t->position() - from;
      const float along = glm::dot(d, ahead);
      // A positive projection on the forward direction counts as ahead, however far to the side;
      // the reach limits the straight-line distance.
      if (along > 0.0f && glm::length(d) <= reach) targets.push_back({t, glm::length(d)});
    }
  std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.d < b.d; });
  if (static_cast<int>(targets.size()) > max_targets) targets.resize(static_cast<std::size_t>(max_targets));
  if (targets.empty()) {
    // Nothing in sight: the bombs still fall on the road ahead, where the player can see them.
    for (int i = 0; i < 3; ++i) {
      // The aims lie 45, 59 and 73 metres ahead, with 0, 8 and 16 metres of extra height, so the
      // nearest bomb lands first.
      drop(engine(), nullptr, from + ahead * (45.0f + 14.0f * static_cast<float>(i)), height, 8.0f * static_cast<float>(i));
      ++bombs_dropped;
    }
    return;
  }
  float stagger = 0.0f;
  for (const Target& t : targets) {
    drop(engine(), t.o, t.o->position(), height, stagger);
    stagger += 10.0f;
    ++bombs_dropped;
  }
}

}  // namespace rf
