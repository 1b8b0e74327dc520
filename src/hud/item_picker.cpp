/*
 * Creates a grenade above and ahead of the player's car and gives it its starting velocity; from
 * there ThrownGrenade flies it and sets it off.
 */
#include "hud/item_picker.h"

#include "hud/battle_blast.h"
#include "hud/ThrownGrenade.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"

namespace rf {

void item_picker::Grenade() {
  GameObject* car = player_car_root(engine());
  if (!car) return;
  glm::vec3 base{0.0f};
  if (auto* rb = car->get<RigidBody>()) base = rb->velocity();
  GameObject* g = engine().create("Grenade");
  g->set_position(car->position() + glm::vec3(0.0f, 1.8f, 0.0f) + car->forward() * 1.5f);
  // Without a render system the grenade has no mesh but still flies and goes off.
  if (RenderSystem* rs = engine().render_system()) {
    auto* m = g->add<MeshRenderer>();
    m->mesh = rs->shared_mesh("item-grenade", [] {
      return render::shapes::box({0.45f, 0.45f, 0.6f}, render::rgb255(62, 84, 44));
    });
    m->material = rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; });
  }
  auto* t = g->add<ThrownGrenade>();
  // For a car doing 20 m/s on level ground, the default values give 46 m/s ahead and 9 m/s up.
  t->velocity = base + car->forward() * throw_speed + glm::vec3(0.0f, lift, 0.0f);
  ++thrown;
}

}  // namespace rf
