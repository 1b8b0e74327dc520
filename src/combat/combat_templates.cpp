/*
 * Builds the combat objects in code: each template is a name and a function that fits out an empty
 * root with meshes, particles and components. Templates nest, so a gun carries its bullet and
 * flash, and a bullet its sparks. The name is also the pool's key, so two templates must not share
 * one. The function runs when an object is built, not when the pool hands it out again; state for
 * a single life belongs in on_enabled. Without a render system the meshes are left out and the
 * rest is still built.
 */
#include "combat/combat_templates.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "audio/CarSounds.h"
#include "combat/FallingWreck.h"
#include "combat/GoForwardDirection.h"
#include "combat/GunMount.h"
#include "combat/HeliRelay.h"
#include "combat/PooledEffect.h"
#include "combat/RotorSpin.h"
#include "combat/StraightProjectile.h"
#include "combat/enemy_bullet_mover.h"
#include "combat/enemy_weapon_controller.h"
#include "combat/heli_controller.h"
#include "combat/heli_moving.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics_system.h"
#include "platform/render/car_meshes.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "race/race_layers.h"

namespace rf::combat {
namespace {

constexpr float kPi = 3.14159265f;

// One material serves all the meshes made here; their colours are given to the mesh builder
// instead.
render::MaterialHandle plain_material(RenderSystem* rs) {
  return rs ? rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; }) : render::MaterialHandle{};
}

// The mesh is shared under its key, so a shape that differs, even in colour alone, needs a key of
// its own. Returns null when there is no render system.
MeshRenderer* add_mesh(GameObject& o, const std::string& key, const std::function<render::MeshData()>& make) {
  RenderSystem* rs = o.engine().render_system();
  if (!rs) return nullptr;
  auto* m = o.add<MeshRenderer>();
  m->mesh = rs->shared_mesh(key, make);
  m->material = plain_material(rs);
  return m;
}

GameObject* child(GameObject& parent, const std::string& name, glm::vec3 at = glm::vec3(0.0f)) {
  GameObject* c = parent.engine().create(name, &parent);
  c->set_local_position(at);
  return c;
}

// Only for objects that also get a PooledEffect: without one, nothing here would start the
// particles.
ParticleSystem* effect_particles(GameObject& o, const render::ParticleConfig& config) {
  auto* ps = o.add<ParticleSystem>(config);
  ps->play_on_enable = false;  // PooledEffect plays it, each time it is switched on
  return ps;
}

render::MeshData rocket_mesh() {
  render::MeshBuilder b;
  const render::Colour body = render::rgb255(210, 214, 220), tip = render::rgb255(200, 40, 36);
  // The rocket is modelled standing on its tail along +Y, moved down 0.6, then turned so that +Y
  // becomes -Z, the forward direction. The tail at y 0 ends up at z 0.6 and the tip at y 1.25 at z
  // -0.65, which puts the origin near the middle.
  b.set_transform(glm::rotate(glm::mat4(1.0f), -kPi * 0.5f, glm::vec3(1, 0, 0)) *
                  glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.6f, 0)));
  b.cylinder(glm::vec3(0), 0.11f, 0.11f, 0.95f, 8, body);
  b.cylinder(glm::vec3(0, 0.95f, 0), 0.11f, 0.0f, 0.3f, 8, tip, false);
  // Four fins a quarter turn apart. Each is 0.108 wide and centred 0.15 from the axis, so its
  // inner side at 0.096 sits within the body's radius of 0.11 and leaves no gap.
  for (int i = 0; i < 4; ++i) {
    const float a = kPi * 0.5f * static_cast<float>(i);
    b.box(glm::vec3(std::cos(a) * 0.15f, 0.12f, std::sin(a) * 0.15f), glm::vec3(0.18f, 0.24f, 0.18f) * 0.6f,
          render::rgb255(60, 62, 66));
  }
  // Set after the body and fins, so that only the exhaust glows.
  b.set_emission(1.0f);
  b.cylinder(glm::vec3(0, -0.06f, 0), 0.09f, 0.07f, 0.06f, 8, render::rgb255(255, 190, 80));
  return b.finish();
}

render::MeshData player_gun_mesh() {
  render::MeshBuilder b;
  const render::Colour dark = render::rgb255(46, 48, 52), metal = render::rgb255(120, 124, 130);
  b.cylinder(glm::vec3(0, 0, 0), 0.26f, 0.22f, 0.14f, 10, dark);
  b.box(glm::vec3(0, 0.22f, 0.05f), glm::vec3(0.42f, 0.2f, 0.5f), render::rgb255(70, 72, 78));
  for (float x : {-0.1f, 0.1f}) {
    // Turns each barrel from +Y to -Z. It starts at z -0.15 and is 0.75 long, so it ends at z
    // -0.9; mount_player_gun puts the bullet points at the same x and y, 0.05 further out. Move
    // both together.
    b.set_transform(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.22f, -0.15f)) *
                    glm::rotate(glm::mat4(1.0f), -kPi * 0.5f, glm::vec3(1, 0, 0)));
    b.cylinder(glm::vec3(0), 0.045f, 0.04f, 0.75f, 8, metal);
    b.set_transform(glm::mat4(1.0f));
  }
  return b.finish();
}

render::MeshData turret_mesh() {
  render::MeshBuilder b;
  const render::Colour concrete = render::rgb255(150, 146, 138), dark = render::rgb255(48, 50, 54);
  const render::Colour hazard = render::rgb255(250, 204, 30);
  // The parts are stacked from the ground up: the base fills y 0 to 0.7, the stripe overlaps its
  // top, and the ring and housing follow. The origin is therefore at ground level.
  b.box(glm::vec3(0, 0.35f, 0), glm::vec3(1.8f, 0.7f, 1.8f), concrete);
  b.box(glm::vec3(0, 0.72f, 0), glm::vec3(1.9f, 0.06f, 1.9f), hazard);
  b.cylinder(glm::vec3(0, 0.75f, 0), 0.55f, 0.5f, 0.25f, 10, dark);
  b.box(glm::vec3(0, 1.15f, 0.0f), glm::vec3(0.8f, 0.55f, 0.9f), render::rgb255(80, 84, 90));
  // The barrel points backward (+Z): that is where it fires.
  b.set_transform(glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.15f, 0.4f)) *
                  glm::rotate(glm::mat4(1.0f), kPi * 0.5f, glm::vec3(1, 0, 0)));
  // Runs from z 0.4 to 1.5 at height 1.15; turret() places its spawn point just past that end, at
  // z 1.6.
  b.cylinder(glm::vec3(0), 0.09f, 0.08f, 1.1f, 8, dark);
  b.set_transform(glm::mat4(1.0f));
  b.set_emission(1.0f);
  b.box(glm::vec3(0, 1.45f, 0.0f), glm::vec3(0.12f, 0.08f, 0.12f), render::rgb255(255, 60, 40));
  return b.finish();
}

/// Keeps the level's helicopter spawn point from serving twice (a revived car
/// is built from the same template).
class HeliSpawnClaimed : public Component {};

}  // namespace

ObjectTemplate hit_sparks() {
  return ObjectTemplate{"HitSparks", [](GameObject& root) {
                          effect_particles(root, render::particle_presets::hit_sparks());
                          // Once this time is up the object is switched off, so it has to cover
                          // the life of the particles.
                          root.add<PooledEffect>()->lifetime = 0.6f;
                        }};
}

ObjectTemplate muzzle_flash() {
  return ObjectTemplate{"MuzzleFlash", [](GameObject& root) {
                          render::ParticleConfig c = render::particle_presets::muzzle_flash();
                          c.burst = 12;
                          c.size_start = 0.9f;
                          c.size_end = 0.25f;
                          effect_particles(root, c);
                          auto* fx = root.add<PooledEffect>();
                          // At 0.15 seconds, a gun firing 25 times a second has about four flashes
                          // out of the pool at once.
                          fx->lifetime = 0.15f;
                          fx->along_facing = true;
                        }};
}

ObjectTemplate bullet() {
  return ObjectTemplate{"Bullet", [](GameObject& root) {
                          add_mesh(root, "combat-bullet", [] { return render::shapes::bullet(2.2f); });
                          auto* mover = root.add<enemy_bullet_mover>();
                          mover->HitParticles = hit_sparks();
                          // A new bullet has no target yet. GoForwardDirection, for one, switches
                          // the mover on and sets its target straight after the spawn.
                          mover->set_enabled(false);  // the gun that fires it switches it on
                        }};
}

ObjectTemplate tracer() {
  return ObjectTemplate{"Tracer", [](GameObject& root) {
                          add_mesh(root, "combat-tracer",
                                   [] { return render::shapes::bullet(1.8f, render::rgb255(255, 120, 70)); });
                          auto* fly = root.add<StraightProjectile>();
                          fly->speed = 150.0f;
                          // At 150 units per second this takes 3 seconds, the same as the default
                          // lifetime, so a longer range has no effect unless the lifetime grows
                          // too. impact_at_range stays false: a tracer that meets nothing ends
                          // without sparks.
                          fly->range = 450.0f;
                          fly->impact = hit_sparks();
                        }};
}

// Silent in itself; the sound is requested by the rocket's StraightProjectile when it ends,
// because it is marked loud.
ObjectTemplate rocket_blast() {
  return ObjectTemplate{"RocketBlast", [](GameObject& root) {
                          render::ParticleConfig c = render::particle_presets::explosion();
                          c.burst = 40;
                          c.size_start = 0.9f;
                          c.size_end = 2.4f;
                          effect_particles(root, c);
                          root.add<PooledEffect>()->lifetime = 1.6f;
                        }};
}

ObjectTemplate rocket() {
  return ObjectTemplate{"Rocket", [](GameObject& root) {
                          add_mesh(root, "combat-rocket", rocket_mesh);
                          // Just behind the tail, which the mesh puts at z 0.6.
                          GameObject* smoke = child(root, "Smoke", glm::vec3(0.0f, 0.0f, 0.7f));
                          render::ParticleConfig c = render::particle_presets::smoke_trail();
                          c.rate = 60.0f;
                          c.life_min = 0.5f;
                          c.life_max = 1.0f;
                          c.size_start = 0.3f;
                          c.size_end = 1.2f;
                          // Added directly and not through effect_particles, which would switch
                          // off play_on_enable: the rocket has no PooledEffect to start its smoke.
                          smoke->add<ParticleSystem>(c);
                          auto* fly = root.add<StraightProjectile>();
                          fly->speed = 70.0f;
                          // Flown in about 2.86 seconds at speed 70, just inside the default
                          // lifetime of 3. Below about 67 units per second the lifetime would end
                          // the flight first.
                          fly->range = 200.0f;
                          fly->impact = rocket_blast();
                          fly->impact_at_range = true;
                          fly->loud = true;
                        }};
}

ObjectTemplate air_explosion() {
  return ObjectTemplate{"HeliExplosion", [](GameObject& root) {
                          render::ParticleConfig fire = render::particle_presets::explosion();
                          fire.burst = 90;
                          fire.max_particles = 120;
                          fire.speed_max = 16.0f;
                          fire.size_start = 2.2f;
                          fire.size_end = 5.5f;
                          root.add<ParticleSystem>(fire);
                          GameObject* sparks = child(root, "Debris");
                          render::ParticleConfig d = render::particle_presets::hit_sparks();
                          d.burst = 60;
                          d.max_particles = 80;
                          d.speed_max = 22.0f;
                          d.life_max = 1.4f;
                          d.size_start = 0.35f;
                          sparks->add<ParticleSystem>(d);
                          make_effect_sound(root, "sounds/explosion.ogg");
                          // The countdown starts when the object is built and ends in its
                          // destruction, so this template does not suit the pool. The delay must
                          // outlast the sound and the debris, whose particles live up to 1.4
                          // seconds.
                          root.engine().destroy(&root, 4.0f);
                        }};
}

ObjectTemplate helicopter_wreck() {
  return ObjectTemplate{"HeliWreck", [](GameObject& root) {
                          // Same shape as the flying helicopter's body but in a burnt colour,
                          // hence the separate key.
                          add_mesh(root, "heli-wreck", [] {
                            return render::cars::helicopter(render::rgb255(38, 36, 34)).body;
                          });
                          root.add<FallingWreck>();
                          // Smoke and fire are children of the wreck, so they fall with it and tip
                          // over when FallingWreck tilts it.
                          GameObject* smoke = child(root, "Smoke", glm::vec3(0.0f, 2.2f, 0.0f));
                          render::ParticleConfig c = render::particle_presets::smoke_trail();
                          c.size_end = 3.0f;
                          c.colour_start = render::rgb255(60, 58, 56, 200);
                          c.colour_mid = render::rgb255(50, 50, 50, 140);
                          smoke->add<ParticleSystem>(c);
                          GameObject* fire = child(root, "Fire", glm::vec3(0.0f, 1.6f, 0.4f));
                          render::ParticleConfig f = render::particle_presets::nitro_flame();
                          // Points the flame preset upward, as a fire on the wreck rather than an
                          // exhaust.
                          f.direction = glm::vec3(0, 1, 0);
                          fire->add<ParticleSystem>(f);
                          // Counted from when the wreck is built, so the fall is part of the 30
                          // seconds.
                          root.engine().destroy(&root, 30.0f);
                        }};
}

// The root carries the controller and the hover, and the visible parts, hit box and gun hang below
// it, so moving the root moves them all. Hits arrive at the hit box, and HeliRelay passes them up
// to the root.
ObjectTemplate helicopter() {
  return ObjectTemplate{"Helicopter", [](GameObject& root) {
                          Engine& e = root.engine();
                          // The root shares the tag with its hit box but has no BoxCollider, so
                          // the pool's target search skips it. A box added here would become a
                          // second target.
                          root.set_tag(tags::Enemy);
                          // Needed for the hub and muzzle points even when no mesh is made. The
                          // body's mesh function builds the model again, so a change of shape or
                          // colour belongs in both places.
                          const render::cars::HelicopterModel model = render::cars::helicopter(render::rgb255(78, 92, 64));
                          GameObject* body = child(root, "Body");
                          add_mesh(*body, "heli-body", [] { return render::cars::helicopter(render::rgb255(78, 92, 64)).body; });
                          GameObject* rotor = child(root, "MainRotor", model.main_rotor_hub);
                          add_mesh(*rotor, "heli-rotor", [] { return render::cars::helicopter_rotor(4.6f); });
                          rotor->add<RotorSpin>()->speed = 26.0f;
                          GameObject* tail = child(root, "TailRotor", model.tail_rotor_hub);
                          add_mesh(*tail, "heli-tail-rotor", [] { return render::cars::helicopter_tail_rotor(0.8f); });
                          auto* tail_spin = tail->add<RotorSpin>();
                          tail_spin->axis = glm::vec3(1, 0, 0);
                          tail_spin->speed = 40.0f;

                          GameObject* hit = child(root, "HitBox");
                          hit->set_tag(tags::Enemy);
                          hit->set_layer(layers::Targets);
                          auto* box = hit->add<BoxCollider>();
                          // A trigger reports what overlaps it, as checkAI's aiming needs, without
                          // pushing anything. Bullets find the box through the pool's own sweep.
                          box->is_trigger = true;
                          box->size = glm::vec3(3.0f, 3.4f, 9.5f);
                          // Spans y 0 to 3.4 and z -3.55 to 5.95: it starts at the root's origin
                          // and reaches further back than forward, to take in the tail.
                          box->center = glm::vec3(0.0f, 1.7f, 1.2f);
                          hit->add<HeliRelay>();

                          // The chin gun and two rocket pods; shots leave along the nose.
                          GameObject* gun = child(root, "Gun");
                          auto* weapon = gun->add<enemy_weapon_controller>();
                          weapon->has_rocket = true;
                          weapon->bullet_prefab = tracer();
                          weapon->rocket_prefab = rocket();
                          weapon->muzzle = muzzle_flash();
                          // The chin point must stay first, because MuzzleOuter below takes the
                          // front of this list.
                          weapon->bullet_pos.emplace_back(child(*gun, "Chin", model.gun_muzzle));
                          weapon->bullet_pos.emplace_back(child(*gun, "PodLeft", glm::vec3(-1.25f, 0.9f, -0.9f)));
                          weapon->bullet_pos.emplace_back(child(*gun, "PodRight", glm::vec3(1.25f, 0.9f, -0.9f)));
                          weapon->MuzzleOuter = weapon->bullet_pos.front();
                          // Each pod is 1.2 long and centred at z -0.3, so its front lies at z
                          // -0.9, where the PodLeft and PodRight points are. Keep the two in step.
                          for (float x : {-1.25f, 1.25f}) {
                            GameObject* pod = child(root, "Pod", glm::vec3(x, 0.9f, -0.3f));
                            add_mesh(*pod, "heli-pod", [] {
                              render::MeshBuilder b;
                              b.set_transform(glm::rotate(glm::mat4(1.0f), -kPi * 0.5f, glm::vec3(1, 0, 0)));
                              b.cylinder(glm::vec3(0, -0.6f, 0), 0.2f, 0.2f, 1.2f, 8, render::rgb255(52, 58, 46));
                              return b.finish();
                            });
                          }

                          auto* ctl = root.add<heli_controller>();
                          // Looked up while the helicopter is being built, so the tagged post has
                          // to be in the scene by then; otherwise the controller gets no target
                          // here.
                          ctl->temp_target = e.find_with_tag(tags::heli_post);
                          ctl->weapon = gun;
                          ctl->air_strike_explosion = air_explosion();
                          ctl->Destroyed_Heli_Prefab = helicopter_wreck();
                          // The hover waits until the helicopter is on station.
                          root.add<heli_moving>()->set_enabled(false);
                        }};
}

ObjectTemplate turret() {
  return ObjectTemplate{"Turret", [](GameObject& root) {
                          add_mesh(root, "combat-turret", turret_mesh);
                          auto* t = root.add<GoForwardDirection>();
                          t->bulletPrefab = bullet();
                          t->spawnPoint = child(root, "Muzzle", glm::vec3(0.0f, 1.15f, 1.6f));
                          // Across the road and a little beyond: a longer stream would cross
                          // other stretches of a winding track.
                          t->reach = 45.0f;
                        }};
}

// Returns the object that carries the enemy_weapon_controller, which is what checkAI's
// playerWeapon has to refer to. The position is in the space of the given part.
GameObject* mount_player_gun(GameObject& part, const glm::vec3& at) {
  GameObject* gun = child(part, "Gun", at);
  add_mesh(*gun, "player-gun", player_gun_mesh);
  auto* weapon = gun->add<enemy_weapon_controller>();
  weapon->bullet_prefab = bullet();
  weapon->muzzle = muzzle_flash();
  // One point per barrel, 0.05 beyond the barrel ends of player_gun_mesh at z -0.9.
  for (float x : {-0.1f, 0.1f}) weapon->bullet_pos.emplace_back(child(*gun, "Barrel", glm::vec3(x, 0.22f, -0.95f)));
  weapon->MuzzleOuter = child(*gun, "MuzzleOuter", glm::vec3(0.0f, 0.22f, -0.95f));
  // Sits on the same object as the weapon, so turning it swings the mesh, the barrel points and
  // the outer muzzle together.
  gun->add<GunMount>();
  return gun;
}

// Gives out the spawn point once. Null means that the scene has none or that it is already taken,
// so a caller must be ready to go without a helicopter. The mark sits on the spawn object itself
// and goes when that object goes.
GameObject* claim_helicopter_spawn(Engine& e) {
  GameObject* spawn = e.find_with_tag(tags::heli_spawn);
  if (!spawn || spawn->get<HeliSpawnClaimed>()) return nullptr;
  spawn->add<HeliSpawnClaimed>();
  return spawn;
}

}  // namespace rf::combat
