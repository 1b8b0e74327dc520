/*
 * Builds the race's cars and what appears around them: explosion, wreck, hit number, checkpoint
 * marker and finish line. Each builder returns an ObjectTemplate, a name with a function that
 * furnishes a bare root, so the parts are made when the template is instantiated. Player and
 * opponent cars both take their tuning from the car table and their looks from dress_car, while
 * the opponent's CarStatus also carries the templates for its own destruction. Meshes and
 * materials are shared through the render system by string key. Throughout, forward is negative z.
 */
#include "scenes/car_templates.h"

#include <array>
#include <cmath>
#include <optional>

#include "audio/CarSounds.h"
#include "combat/combat_templates.h"
#include "persistence/car_table.h"
#include "platform/physics/physics_system.h"
#include "platform/render/car_meshes.h"
#include "platform/render/particles.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "platform/ui/animator.h"
#include "race/OpponentPace.h"
#include "platform/vehicle/car_visuals.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/DamageRelay.h"
#include "race/HitText.h"
#include "combat/checkAI.h"
#include "race/env_start_meta.h"
#include "race/checkRamp.h"
#include "race/point_Checked.h"
#include "race/race_layers.h"

namespace rf::scenes {
namespace {

// Gives the one default material shared by meshes that name none, or an unset handle when the
// engine has no render system.
render::MaterialHandle plain_material(RenderSystem* rs) {
  return rs ? rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; }) : render::MaterialHandle{};
}

// Adds a renderer for a mesh shared under its key. Two different shapes must therefore never use
// one key, and a key built from sizes has to name each size that matters. Without a render system
// it adds nothing and returns null, so a caller that uses the result must allow for that.
MeshRenderer* add_mesh(GameObject& o, const std::string& key, const std::function<render::MeshData()>& make,
                       render::MaterialHandle material = {}) {
  RenderSystem* rs = o.engine().render_system();
  if (!rs) return nullptr;
  auto* m = o.add<MeshRenderer>();
  m->mesh = rs->shared_mesh(key, make);
  m->material = material.set() ? material : plain_material(rs);
  return m;
}

// Height of the ground below a car's origin when it rests on its springs.
float ground_offset(const vehicle::CarParams& p) {
  // A spring of frequency f sinks by g / (2 pi f)^2 under its load: at 1.5 Hz that is 9.81 / 88.8,
  // about 0.11. The sag cannot exceed the spring's travel, hence the min.
  const float f = 2.0f * 3.14159265f * p.suspension_frequency;
  const float sag = std::min(p.suspension_length, 9.81f / (f * f));
  // Negative when the ground lies below the origin: mount 0.2, travel 0.4, sag 0.11 and wheel
  // radius 0.35 give -0.44. Body, flame and lights are placed from this value.
  return p.mount_height - p.suspension_length + sag - p.wheel_radius;
}

// The position is relative to the parent, so the part moves with it.
GameObject* child(GameObject& parent, const std::string& name, glm::vec3 at = glm::vec3(0.0f)) {
  GameObject* c = parent.engine().create(name, &parent);
  c->set_local_position(at);
  return c;
}

// Sets the layer of the object itself, not just of the box. Each zone therefore needs its own
// child: used on a car's root it would take the car out of its Cars layer. A trigger reports
// overlaps and pushes nothing.
BoxCollider* trigger_box(GameObject& o, glm::vec3 size, int layer) {
  o.set_layer(layer);
  auto* b = o.add<BoxCollider>();
  b->size = size;
  b->is_trigger = true;
  return b;
}

// Body, wheels and lean; returns the body object.
GameObject* dress_car(GameObject& root, const vehicle::CarParams& p, const std::string& mesh_key,
                      const std::function<render::cars::CarModel()>& model) {
  auto* visuals = root.add<CarVisuals>();
  // Body stays level at ground height, and the Shell inside it is the part CarVisuals gets to
  // lean. Both names are looked up later, by the player's gun mount and by the opponent's hit
  // effect.
  GameObject* body = child(root, "Body", glm::vec3(0.0f, ground_offset(p), 0.0f));
  GameObject* lean = child(*body, "Shell");
  add_mesh(*lean, mesh_key, [model] { return model().body; });
  visuals->body = lean;
  const float r = p.wheel_radius;
  for (int i = 0; i < 4; ++i) {
    // The order is front left, front right, rear left, rear right: i = 2 is neither front nor odd,
    // so it is WheelRL. CarVisuals receives the wheels by this index.
    const bool front = i < 2, left = (i % 2) == 0;
    // The wheel starts where a fully extended spring would hold it, a full travel below the mount.
    GameObject* w = child(root, std::string("Wheel") + (front ? "F" : "R") + (left ? "L" : "R"),
                          glm::vec3(left ? -p.track_half_width : p.track_half_width, p.mount_height - p.suspension_length,
                                    front ? p.front_axle : p.rear_axle));
    // The key holds the radius in whole hundredths, so 0.352 and 0.358 both become wheel-35 and
    // share one mesh.
    add_mesh(*w, "wheel-" + std::to_string(static_cast<int>(r * 100)), [r] { return render::shapes::wheel(r, 0.26f); });
    visuals->wheels[static_cast<std::size_t>(i)] = w;
  }
  // The size of the car's footprint (wheels to bumpers), a little wider than the track.
  const float half_width = p.track_half_width + 0.22f;
  // The front axle lies at negative z, hence the abs. Axles at -1.3 and 1.3 give 0.5 * 2.6 + 0.85
  // = 2.15 from the middle to a bumper.
  const float half_length = 0.5f * std::abs(p.front_axle - p.rear_axle) + 0.85f;
  // Hangs on Body, not on Shell, so it stays flat while the car leans. The 0.03 lifts it off the
  // road, since two surfaces at the same height would flicker.
  GameObject* shadow = child(*body, "Shadow", glm::vec3(0.0f, 0.03f, 0.0f));
  add_mesh(*shadow, "shadow-car-" + std::to_string(static_cast<int>(half_width * 100)) + "x" +
                        std::to_string(static_cast<int>(half_length * 100)),
           [half_width, half_length] { return render::shapes::soft_shadow(half_width, half_length); },
           car_shadow_handle(root.engine().render_system()));
  // Sits 0.9 behind the rear axle and 0.4 above the ground.
  GameObject* flame = child(root, "NitroFlame", glm::vec3(0.0f, ground_offset(p) + 0.4f, p.rear_axle + 0.9f));
  auto* ps = flame->add<ParticleSystem>(render::particle_presets::nitro_flame());
  // Otherwise the flame would burn from the moment the car appears; CarVisuals gets the system to
  // run it.
  ps->play_on_enable = false;
  visuals->nitro_flame = ps;
  return body;
}

// Share of the tyres' sideways grip a player's full lock asks for at speed.
constexpr float kPlayerSteerGrip = 0.65f;

// Numbers start at 1 and wrap around the player's cars: with four cars, number 5 gives 1 + 4 % 4 =
// 1, the first again. The wreck uses the same function, so it matches the car it replaces.
vehicle::CarParams opponent_params(int number) {
  // Opponents drive the player cars' kinds in turn.
  vehicle::CarParams p = car_facts(1 + (number - 1) % kCarCount).profile();
  p.layer = layers::Cars;
  return p;
}

}  // namespace

// The template for the player's car with its gun, sensors, countdown cameras and zones. The looks
// must be made before the gun, which is mounted on the shell they create, and CarStatus before the
// parts that are stored in it.
ObjectTemplate player_car(int number) {
  return ObjectTemplate{"PlayerCar_" + std::to_string(number), [number](GameObject& root) {
                          Engine& e = root.engine();
                          root.set_tag(tags::car);
                          root.set_layer(layers::Cars);
                          const CarFacts& facts = car_facts(number);
                          // A copy, so the player's steering settings below change this car and
                          // not the opponents that use the same profile. They must all be in p
                          // before it goes to the controller.
                          vehicle::CarParams p = facts.profile();
                          p.layer = layers::Cars;
                          // A thumb or a key steers within the tyres' grip at speed.
                          p.steer_grip_share = kPlayerSteerGrip;
                          p.steer_slip_share = 0.0f;
                          p.yaw_assist = 8.0f;
                          auto* cc = root.add<CarController>();
                          cc->params = p;
                          auto* status = root.add<CarStatus>();
                          status->Is_AiCar = false;
                          root.add<PlayerControls>();
                          dress_car(root, p, "player-car-" + std::to_string(number),
                                    [&facts] { return facts.model(); });

                          // The root already carries the car tag, so the Player tag sits on an
                          // empty child that moves with it. A search for that tag finds this
                          // child, and the car is its parent.
                          child(root, "Player")->set_tag(tags::Player);

                          // The automatic gun on the roof and its aiming zone ahead of the car,
                          // which sees only the hit boxes of opponents and the helicopter.
                          GameObject* shell = root.find_child("Body/Shell");
                          // On the shell the gun leans with the body; the root serves if no shell
                          // is found.
                          GameObject* gun = combat::mount_player_gun(shell ? *shell : root, facts.gun_mount);
                          GameObject* aim = child(root, "AimZone", glm::vec3(0.0f, 9.0f, -39.0f));
                          // A box 72 long centred 39 ahead covers from 3 to 75 in front of the
                          // car. It is 9 wide to each side and runs from 4 below to 22 above the
                          // origin, high enough for a target in the air.
                          trigger_box(*aim, glm::vec3(18.0f, 26.0f, 72.0f), layers::AimZone);
                          aim->add<checkAI>()->playerWeapon = gun;

                          // A level with a helicopter sends it after the first car placed in it.
                          if (GameObject* spawn = combat::claim_helicopter_spawn(e)) {
                            // These three belong together: the flag, the template to create and
                            // the place to create it. Without a claimed spawn none of them is
                            // touched.
                            status->is_heli = true;
                            status->heli = combat::helicopter();
                            status->heli_spown_position = spawn;
                          }

                          // The ramp and ground sensor reaches just below the tyres.
                          const float bottom = p.mount_height - p.suspension_length - p.wheel_radius;
                          // The box is 0.3 high and its centre 0.06 above the tyres' lowest point,
                          // so it reaches 0.15 - 0.06 = 0.09 below them.
                          GameObject* sensor = child(root, "RampSensor", glm::vec3(0.0f, bottom + 0.06f, 0.0f));
                          trigger_box(*sensor, glm::vec3(0.8f, 0.3f, 0.8f), layers::CarSensor);
                          sensor->add<checkRamp>()->isPlayer = true;
                          status->checkRampCollider = sensor;

                          // Countdown camera shots: nose, side, high behind.
                          status->animation_Cameras.resize(4);
                          // Offsets from the car: 6.5 ahead, 4.8 to the right, and 5.5 up with 9
                          // behind.
                          const glm::vec3 shots[3] = {{0.0f, 0.6f, -6.5f}, {4.8f, 1.0f, -1.0f}, {0.0f, 5.5f, 9.0f}};
                          for (int i = 0; i < 3; ++i) {
                            GameObject* c = child(root, "ShotCam" + std::to_string(i + 1), shots[i]);
                            // Every shot looks at a point 0.2 above the car's origin: the first,
                            // at 0.6 up and 6.5 ahead, looks along (0, -0.4, 6.5), back at the
                            // nose. quatLookAt needs a unit direction that is not parallel to up,
                            // so a shot from straight above would not work.
                            glm::vec3 d = glm::normalize(glm::vec3(0.0f, 0.2f, 0.0f) - shots[i]);
                            c->set_local_rotation(glm::quatLookAt(d, glm::vec3(0, 1, 0)));
                            auto* cam = c->add<Camera>();
                            cam->depth = 5;
                            cam->fov = 55.0f;
                            // Left inactive so that none of them draws before it is switched on.
                            c->set_active(false);
                            // Places run from 1 to 3 like the names ShotCam1 to ShotCam3; place 0
                            // stays empty, which is why the list has four.
                            status->animation_Cameras[static_cast<std::size_t>(i + 1)] = c;
                          }
                          // Measured from the ground, so the bar sits 0.7 above the road whatever
                          // the car's suspension.
                          GameObject* lights = child(root, "StartLights", glm::vec3(0.0f, ground_offset(p) + 0.7f, -2.3f));
                          add_mesh(*lights, "start-lights", [] { return render::shapes::box({1.4f, 0.12f, 0.12f}, render::rgb255(255, 240, 170)); });
                          status->lights = lights;
                          GameObject* extra = child(root, "Colliders");
                          extra->set_active(false);
                          status->colliders = extra;

                          // Zones that tell opponents whether they are ahead of the player.
                          GameObject* front = child(root, "FrontZone", glm::vec3(0.0f, 0.0f, -152.0f));
                          front->set_tag(tags::playerFront);
                          // 300 long and centred 152 ahead, it covers from 2 to 302 in front. The
                          // back zone mirrors it, so a strip 4 long around the car's middle
                          // belongs to neither, and the tags tell the two apart.
                          trigger_box(*front, glm::vec3(80.0f, 30.0f, 300.0f), layers::Zones);
                          GameObject* back = child(root, "BackZone", glm::vec3(0.0f, 0.0f, 152.0f));
                          back->set_tag(tags::playerBack);
                          trigger_box(*back, glm::vec3(80.0f, 30.0f, 300.0f), layers::Zones);

                          add_car_sounds(root);
                        }};
}

/// The number that rises over a hit opponent: a child "Rise" lifted by one of three clips.
static ObjectTemplate hit_text() {
  // The clips move the child and not the root, because their tracks set a local position: on the
  // root they would overwrite the place where the number was put.
  return ObjectTemplate{"HitText", [](GameObject& root) {
                          auto* h = root.add<HitText>();
                          GameObject* rise = root.engine().create("Rise", &root);
                          auto* a = rise->add<Animator>();
                          // The clips differ only in where they end sideways. Each takes 1.5
                          // seconds to rise by 2, while the local z goes to 0, -1.2 or 1.2.
                          for (auto [name, side] : {std::pair{"rise", 0.0f}, std::pair{"rise_left", -1.2f},
                                                    std::pair{"rise_right", 1.2f}}) {
                            AnimationClip c;
                            c.name = name;
                            c.track("", AnimProperty::position_y, AnimationCurve::ease_in_out(0.0f, 0.0f, 1.5f, 2.0f));
                            c.track("", AnimProperty::position_z, AnimationCurve::linear(0.0f, 0.0f, 1.5f, side));
                            a->add_clip(c);
                            // HitText picks a clip by name, so its list is filled along with the
                            // animator's.
                            h->clips.push_back(name);
                          }
                        }};
}

// The template for an opponent: the same controller and looks as the player's car, with an AI
// driver and pace control in place of the player's controls, and a hit box for the gun to find.
ObjectTemplate opponent_car(int number) {
  return ObjectTemplate{"Opponent_" + std::to_string(number), [number](GameObject& root) {
                          root.set_tag(tags::car);
                          root.set_layer(layers::Cars);
                          vehicle::CarParams p = opponent_params(number);
                          auto* cc = root.add<CarController>();
                          cc->params = p;
                          auto* status = root.add<CarStatus>();
                          status->Is_AiCar = true;
                          // These three are templates, not objects: the blast, the wreck and the
                          // number exist only once something instantiates them.
                          status->Explosion = explosion();
                          status->Destroyed_Car = wreck(number);
                          status->HitText_Prefab = hit_text();
                          auto* ai = root.add<AiDriver>();
                          ai->speed_share = 0.82f;
                          root.add<OpponentPace>();
                          // Car numbers start at 1, but the opponent models count from 0, hence
                          // number - 1.
                          GameObject* body = dress_car(root, p, "opponent-car-" + std::to_string(number),
                                                       [number] { return render::cars::opponent_car(number - 1); });
                          status->Hit_Effect = body->find_child("Shell");
                          // The root's tag and layer are taken by its role as a car, so what the
                          // gun looks for is this child, with its own tag and the Targets layer.
                          // DamageRelay sits here because the hits land on this object.
                          GameObject* hit = child(root, "HitBox", glm::vec3(0.0f, 0.2f, 0.0f));
                          hit->set_tag(tags::AI_Car);
                          trigger_box(*hit, glm::vec3(2.0f, 1.6f, 4.6f), layers::Targets);
                          hit->add<DamageRelay>();
                          // The controller may call this long after the build, so it holds a
                          // handle and does nothing once the car is gone. The effect is an object
                          // of its own, left where the car stood and removed after 2 seconds; it
                          // does not follow the car.
                          cc->beam_in = [h = Handle<GameObject>(&root)] {
                            if (GameObject* car = h.get()) {
                              Engine& e = car->engine();
                              GameObject* fx = e.create("BeamIn");
                              fx->set_position(car->position());
                              fx->add<ParticleSystem>(render::particle_presets::beam_in());
                              e.destroy(fx, 2.0f);
                            }
                          };
                          add_car_sounds(root);
                        }};
}

namespace {
// Holds a waiting opponent where it was put. Added after the car's own
// components, so its creation runs once the car controller has made the car
// and its body (a level builds its cars inside one build scope, when neither
// exists yet).
class ParkWhenMade : public Component {
 public:
  // Repeats the handbrake and the kinematic switch of parked_opponent, which find nothing to act
  // on when the car is still waiting to be made.
  void on_created() override {
    if (auto* cc = object().get<CarController>()) cc->set_handbrake_input(1.0f);
    if (auto* rb = object().get<RigidBody>()) rb->set_kinematic(true);
  }
};
}  // namespace

// Makes an opponent that stands still at the given place. Numbers outside 1 to 4 are pulled in, so
// 0 gives car 1 and 9 gives car 4. Whoever lets it drive must undo every step: release the
// handbrake, enable the controller and CarStatus again, and make the body dynamic.
GameObject* parked_opponent(Engine& e, int template_no, glm::vec3 pos, glm::quat rot) {
  GameObject* car = e.instantiate(opponent_car(std::clamp(template_no, 1, 4)), pos, rot);
  if (auto* cc = car->get<CarController>()) {
    cc->set_handbrake_input(1.0f);
    cc->set_enabled(false);
  }
  if (auto* st = car->get<CarStatus>()) st->set_enabled(false);
  // A kinematic body is moved by neither gravity nor collisions, so the car keeps its exact place
  // even on a slope.
  if (auto* rb = car->get<RigidBody>()) rb->set_kinematic(true);
  car->add<ParkWhenMade>();
  return car;
}

// One template with three particle systems and a sound: fire on the root, debris and smoke on
// children, so that removing the root clears them all.
ObjectTemplate explosion() {
  return ObjectTemplate{"Explosion", [](GameObject& root) {
                          // A fireball that reads from behind the chasing car, flying
                          // debris, and dark smoke rolling up after it.
                          render::ParticleConfig fire = render::particle_presets::explosion();
                          fire.burst = 90;
                          // The limit stays above the burst, 110 for 90 here and 60 for 50 in the
                          // debris, so the whole burst has room.
                          fire.max_particles = 110;
                          fire.speed_max = 13.0f;
                          fire.size_start = 3.2f;
                          fire.size_end = 6.5f;
                          fire.colour_start = render::rgb255(255, 226, 140);
                          root.add<ParticleSystem>(fire);
                          GameObject* debris = child(root, "Debris", glm::vec3(0.0f, 0.6f, 0.0f));
                          render::ParticleConfig d = render::particle_presets::hit_sparks();
                          d.burst = 50;
                          d.max_particles = 60;
                          d.speed_min = 6.0f;
                          d.speed_max = 18.0f;
                          d.spread = 1.6f;
                          d.life_max = 1.2f;
                          d.size_start = 0.4f;
                          debris->add<ParticleSystem>(d);
                          GameObject* smoke = child(root, "Smoke", glm::vec3(0.0f, 1.0f, 0.0f));
                          render::ParticleConfig c = render::particle_presets::smoke_trail();
                          // Gives off smoke for 2.5 seconds at 30 a second, about 75 puffs in all.
                          c.duration = 2.5f;
                          c.rate = 30.0f;
                          c.size_start = 1.2f;
                          c.size_end = 4.5f;
                          // Pointing upwards, this makes the smoke rise instead of fall.
                          c.gravity = glm::vec3(0, 2.0f, 0);
                          c.colour_start = render::rgb255(70, 64, 60, 210);
                          c.colour_mid = render::rgb255(60, 58, 56, 150);
                          smoke->add<ParticleSystem>(c);
                          make_effect_sound(root, "sounds/explosion.ogg");
                          // The smoke stops after 2.5 seconds, which leaves 1.5 for the last puffs
                          // to thin out. A longer effect needs a longer life here too.
                          root.engine().destroy(&root, 4.0f);
                        }};
}

// The burnt body left by a destroyed opponent. It takes the same number as the car, so its size,
// mass and height above the ground come from the same profile.
ObjectTemplate wreck(int number) {
  return ObjectTemplate{"Wreck", [number](GameObject& root) {
                          vehicle::CarParams p = opponent_params(number);
                          GameObject* body = child(root, "Body", glm::vec3(0.0f, ground_offset(p) + 0.45f, 0.0f));
                          // A roll of 8 degrees about the car's length, so the wreck looks tipped
                          // over.
                          body->set_local_rotation(glm::angleAxis(glm::radians(8.0f), glm::vec3(0, 0, 1)));
                          add_mesh(*body, "wreck-" + std::to_string(number), [number] {
                            auto m = render::cars::car(render::cars::CarStyle::opponent, render::rgb255(40, 36, 34),
                                                       render::rgb255(20, 18, 18));
                            return m.body;
                          });
                          GameObject* smoke = child(root, "Smoke", glm::vec3(0.0f, 1.0f, 0.0f));
                          smoke->add<ParticleSystem>(render::particle_presets::smoke_trail());
                          // A body that falls and slides on the ground (and meets the debris), but
                          // like every car passes through cars; it is thrown clear of the road
                          // when it is left.
                          root.set_layer(layers::Markers);
                          auto* box = root.add<BoxCollider>();
                          // The profile holds half sizes, so they are doubled. The extra 0.2 of
                          // height goes on top only: with the centre raised by 0.1, the underside
                          // stays at minus the half height.
                          box->size = glm::vec3(2.0f * p.body_half_extents.x, 2.0f * p.body_half_extents.y + 0.2f,
                                                2.0f * p.body_half_extents.z);
                          box->center = glm::vec3(0.0f, 0.1f, 0.0f);
                          box->friction = 0.6f;
                          auto* rb = root.add<RigidBody>();
                          rb->mass = 0.5f * p.mass;
                          rb->linear_damping = 0.2f;
                          rb->angular_damping = 0.6f;
                          // Wrecks clear themselves away, so a long race does not fill up with
                          // them.
                          root.engine().destroy(&root, 25.0f);
                        }};
}

// A marker that carries its red arch and the green material to change to. Both materials are
// shared between markers, so passing one must swap that renderer's material; recolouring the
// shared one would change them all.
ObjectTemplate checkpoint_marker() {
  return ObjectTemplate{"CheckpointMarker", [](GameObject& root) {
                          root.set_layer(layers::Markers);
                          RenderSystem* rs = root.engine().render_system();
                          auto* marker = root.add<point_Checked>();
                          // The point_Checked component is added before this return, so a
                          // checkpoint exists even without a render system; it just has no arch or
                          // materials.
                          if (!rs) return;
                          auto red = rs->shared_material("checkpoint-red", [] {
                            render::MaterialDesc d;
                            d.colour = render::rgb255(225, 50, 45);
                            return d;
                          });
                          auto green = rs->shared_material("checkpoint-green", [] {
                            render::MaterialDesc d;
                            d.colour = render::rgb255(60, 210, 90);
                            return d;
                          });
                          // The arch hangs 3 below the root, so the marker's own position is that
                          // much above the arch's origin.
                          GameObject* arch = child(root, "Arch", glm::vec3(0.0f, -3.0f, 0.0f));
                          auto* mr = add_mesh(*arch, "checkpoint-arch", [] { return render::shapes::checkpoint_arch(14.0f, 6.0f); }, red);
                          marker->renderer = mr;
                          marker->checkedMaterial = green;
                        }};
}

// The finish: an arch to look at, a trigger tagged as the win zone, and fireworks that wait.
ObjectTemplate finish_line() {
  return ObjectTemplate{"Finish", [](GameObject& root) {
                          GameObject* arch = child(root, "Arch");
                          add_mesh(*arch, "finish-arch", [] { return render::shapes::finish_arch(14.0f, 6.5f); });
                          GameObject* zone = child(root, "WinZone", glm::vec3(0.0f, 3.0f, 0.0f));
                          zone->set_tag(tags::win);
                          // Centred 3 up and 8 high, the zone runs from 1 below the line's origin
                          // to 7 above it, so a car is caught on the ground or in a jump. It is
                          // only 2 deep along z.
                          trigger_box(*zone, glm::vec3(18.0f, 8.0f, 2.0f), layers::Zones);
                          GameObject* fw = child(root, "Fireworks", glm::vec3(0.0f, 8.0f, 0.0f));
                          fw->add<ParticleSystem>(render::particle_presets::fireworks());
                          // Inactive from the start, so the show waits until this child is
                          // switched on.
                          fw->set_active(false);
                        }};
}

}  // namespace rf::scenes
