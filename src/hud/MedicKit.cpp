/*
 * Refills the nitro tank and puts a short-lived glow and sound on the car for each kit used,
 * counting the uses.
 */
#include "hud/MedicKit.h"

#include "audio/CarSounds.h"
#include "platform/render/particles.h"
#include "platform/render/render_system.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_components.h"

namespace rf {
namespace {

render::ParticleConfig healing_glow() {
  render::ParticleConfig c = render::particle_presets::beam_in();
  c.colour_start = render::rgb255(160, 255, 170);
  c.colour_mid = render::rgb255(60, 220, 110, 200);
  c.colour_end = render::rgb255(30, 160, 80, 0);
  return c;
}

}  // namespace

void MedicKit::use_medic_kit() {
  ++used;
  // The component may sit on a child object, so the controller is looked up at the root. Without
  // one the tank is left alone, but the glow and sound still play.
  GameObject* car = object().root();
  if (auto* cc = car->get<CarController>())
    if (vehicle::Car* v = cc->car()) v->set_nitro_tank(1.0f);
  GameObject* fx = engine().create("MedicGlow", car);
  fx->set_local_position(glm::vec3(0.0f, 0.4f, 0.0f));
  fx->add<ParticleSystem>(healing_glow());
  make_effect_sound(*fx, "sounds/pickup_item.ogg");
  engine().destroy(fx, 2.5f);
}

}  // namespace rf
