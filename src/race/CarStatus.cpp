#include "race/CarStatus.h"

#include "race/HitText.h"

#include "audio/sound_messages.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/GameManager.h"
#include "race/HitText.h"
#include "race/HudLink.h"
#include "race/Level_Start_Position.h"
#include "race/CrashCamera.h"
#include "race/Vehicle_LevelScript.h"
#include "race/checkRamp.h"
#include "race/game_starter.h"
#include "race/point_Checked.h"
#include "race/race_layers.h"

namespace rf {

namespace {
// Seconds with every wheel off the ground before the flight counts as a jump.
constexpr float kJumpAirTime = 0.3f;
}  // namespace

void CarStatus::on_created() {
  if (auto* ps = engine().physics()) ps->ignore_layer_collision(8, 16);
  if (GameObject* level = engine().find_with_tag(tags::Car_Level)) Level_Script = level->get<Vehicle_LevelScript>();
  if (GameObject* hud = engine().find_with_tag(tags::ingamegui)) {
    gui_script = hud->get<HudLink>();
    game_manager = hud->get<GameManager>();
  }
  if (is_heli && heli) {
    glm::vec3 at = heli_spown_position ? heli_spown_position->position() : object().position();
    heli_object = engine().instantiate(heli, at, glm::quat(1, 0, 0, 0));
  }
}

void CarStatus::on_started() {
  if (!Is_AiCar) start_routine("enable_Colliders", enable_Colliders());
}

Routine CarStatus::enable_Colliders() {
  co_await wait_game(3.0f);
  // Fetched after the wait rather than before it, since the object may be gone by then.
  if (GameObject* c = colliders.get()) c->set_active(true);
}

void CarStatus::update() {
  if (is_heli)
    if (GameObject* h = heli_object.get()) {
      glm::vec3 d = object().position() - h->position();
      if (glm::length(d) > 1e-4f) h->set_rotation(glm::quatLookAt(glm::normalize(d), glm::vec3(0, 1, 0)));
    }
  if (Is_AiCar) return;

  checkRamp* ramp = checkRampCollider ? checkRampCollider->get<checkRamp>() : nullptr;
  const bool on_ground = ramp ? ramp->isOnGround : true;
  const bool on_ramp = ramp ? ramp->onRamp : false;
  HudLink* gui = gui_script.get();
  auto* car = object().get<CarController>();
  auto* body = object().get<RigidBody>();

  if (on_ramp) ramp_jump_ = true;
  bool hit = false;
  if (auto* ps = engine().physics()) {
    int ground = ps->layer_by_name("Ground");
    if (ground >= 0) hit = ps->raycast(object().position(), glm::vec3(0, -1, 0), 1.0f, physics::layer_bit(ground)).has_value();
  }

  if (on_ground && gui && gui->air_time_points() >= 550) {
    _timer = 0.0f;
    gui->Show_XP();
  }
  if (hit) {
    if (!check && on_ground) {
      if (car) car->set_resetting(false);
      check = true;
      _timer = 0.0f;
      _once = false;
      ramp_jump_ = false;
      if (gui) gui->Disable_AirTime();
      if (body) body->clear_constraints();
    }
  } else if (!on_ground) {
    check = false;
    // Air time is for jumps off ramps, once all four wheels have been off
    // the ground for a moment: a kerb, a bump or a bounce across the verge
    // earns none.
    vehicle::Car* vc = car ? car->car() : nullptr;
    const bool flying = ramp_jump_ && (!vc || vc->air_time() >= kJumpAirTime);
    if (!_once && game_starter::is_Race_Begin && !on_ramp && flying) {
      if (car && car->isResettingCar()) return;
      _timer = 0.0f;
      if (gui) gui->Show_AirTime();
      ++air_time_displays;
      _once = true;
    }
    if (game_starter::is_Race_Begin && !on_ramp && _once) {
      _timer += static_cast<float>(engine().time().game);
      if (_timer >= 1100.0f) {
        _timer = 0.0f;
        if (gui) gui->Update_AirTime(engine().random().range(90, 169));
        if (GameObject* s = engine().find_with_tag(tags::interactive_sound)) engine().send(s, msg::play_update);
      }
    }
    if (body) body->set_constraints(body->frozen_position(), glm::bvec3(false, true, false));
  }
  if (on_ground && gui) gui->Disable_AirTime();
}

void CarStatus::on_trigger_enter(GameObject& other) {
  if (!Is_AiCar) {
    if (other.compare_tag(tags::win) && !_Once) {
      End_Game();
      _Once = true;
    } else if (other.compare_tag(tags::lose) && !_Once) {
      ++fail_zone_touches;
      End_Game_Fail();
      _Once = true;
    }
    if (other.compare_tag(tags::XP)) {
      if (HudLink* gui = gui_script.get()) gui->Show_XP();
    }
    if (other.compare_tag(tags::checkPoint)) {
      for (GameObject* child : other.children())
        if (auto* marker = child->get<point_Checked>()) {
          marker->checked();
          break;
        }
      if (GameObject* gs = engine().find_with_tag(tags::gamestarter))
        if (auto* starter = gs->get<game_starter>()) starter->recentCheckPoint = &other;
      ++checkpoints_passed;
    }
    return;
  }
  if (other.compare_tag(tags::playerFront)) in_FrontOfPlayer = true;
  if (other.compare_tag(tags::playerBack)) in_FrontOfPlayer = false;
}

void CarStatus::End_Game() {
  engine().set_time_scale(0.4f);
  // The finish sensor's own win step: the player's car is what crosses the line.
  if (GameObject* env = engine().find_with_tag("env"))
    if (auto* p = env->get<Level_Start_Position>()) p->start_Fireworks();
  if (GameManager* gm = game_manager.get()) {
    gm->is_game_status = true;
    gm->call_game_end();
  }
}

void CarStatus::End_Game_Fail() {
  engine().set_time_scale(1.0f);
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera))
    if (auto* view = cam->get<CrashCamera>()) view->hold_over(object().position());
  if (HudLink* gui = gui_script.get()) gui->get_Paid_Life();
}

void CarStatus::make_damage(int damage) {
  if (!Is_AiCar) return;
  Ai_CarHealth -= damage;
  // The gun hits many times a second: one number every 0.3 s keeps them readable.
  if (engine().time().game - last_hit_text_ >= 0.3) {
    last_hit_text_ = engine().time().game;
    ShowHitText();
  }
  if (GameObject* fx = Hit_Effect.get()) {
    SKR = fx->get<MeshRenderer>();
    RenderSystem* rs = engine().render_system();
    if (MeshRenderer* skr = SKR.get(); skr && rs) {
      auto& r = rs->renderer();
      // The flash is this car's own: the body material is shared with its twins.
      if (!r.valid(flash_material_)) {
        flash_material_ = r.clone_material(skr->material);
        skr->material = flash_material_;
      }
      r.set_shader(flash_material_, "Character/Ghost Shader");
      r.set_float(flash_material_, "_Brightness", 1.5f);
      start_routine("Disable_Hit_Effect", Disable_Hit_Effect());
    }
  }
  if (Ai_CarHealth <= 0) {
    if (Explosion) engine().instantiate(Explosion, object().position(), glm::quat(1, 0, 0, 0));
    if (Destroyed_Car) {
      GameObject* w = engine().instantiate(Destroyed_Car, object().position(), object().rotation());
      if (auto* wrb = w ? w->get<RigidBody>() : nullptr) throw_clear(*wrb);
    }
    if (GameObject* s = engine().find_with_tag(tags::interactive_sound)) engine().send(s, msg::play_explode);
    send_event_sound(engine(), msg::enemy_death_sound);
    ++opponents_destroyed;
    engine().destroy(&object());
  }
}

// Cars pass through one another, so a wreck left where the car died, on the
// racing line, would be driven through by the player's car right behind it.
// It goes on with the car's motion and is thrown up and sideways, away from
// the player's line: it lands at the roadside, rolling.
void CarStatus::throw_clear(RigidBody& wreck) {
  const auto* rb = object().get<RigidBody>();
  const glm::vec3 motion = rb ? rb->velocity() : glm::vec3(0.0f);
  glm::vec3 side = object().right();
  side.y = 0.0f;
  side = glm::length(side) > 1e-3f ? glm::normalize(side) : glm::vec3(1.0f, 0.0f, 0.0f);
  for (GameObject* c : engine().find_all_with_tag("car"))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar && !c->destroyed()) {
      // The side of the player's line the car was on; straight ahead, the
      // side the player is not steering toward.
      const glm::vec3 d = object().position() - c->position();
      const float across = glm::dot(d, c->right());
      if (std::abs(across) > 0.3f) {
        if (glm::dot(side, c->right()) * across < 0.0f) side = -side;
      } else if (const auto* prb = c->get<RigidBody>()) {
        const float turning = prb->angular_velocity().y;  // positive: to the left, so throw it right
        if (glm::dot(side, c->right()) * turning < 0.0f) side = -side;
      }
      break;
    }
  wreck.set_velocity(motion + side * wreck_throw_sideways + glm::vec3(0.0f, wreck_throw_up, 0.0f));
  wreck.set_angular_velocity(object().forward() * (glm::dot(side, object().right()) > 0.0f ? -3.0f : 3.0f));
}

Routine CarStatus::Disable_Hit_Effect() {
  co_await wait_game(0.5f);
  if (RenderSystem* rs = engine().render_system(); rs && rs->renderer().valid(flash_material_))
    rs->renderer().set_float(flash_material_, "_Brightness", 0.0f);
}

// Switches the whole list off first, so at most one of these cameras ends up active. An index
// outside the list, such as -1, leaves them all off.
void CarStatus::Enable_Animation_Camera(int cam_Index) {
  if (Is_AiCar) return;
  for (auto& c : animation_Cameras)
    if (GameObject* o = c.get()) o->set_active(false);
  // The sign is tested before the cast, since -1 as size_t would be a huge number.
  if (cam_Index >= 0 && static_cast<std::size_t>(cam_Index) < animation_Cameras.size())
    if (GameObject* o = animation_Cameras[static_cast<std::size_t>(cam_Index)].get()) o->set_active(true);
}

void CarStatus::off_Animation_Cam() {
  for (auto& c : animation_Cameras)
    if (GameObject* o = c.get()) o->set_active(false);
  DestroyLights();
}

void CarStatus::DestroyLights() {
  if (GameObject* l = lights.get()) engine().destroy(l);
}

void CarStatus::ShowHitText() {
  if (!HitText_Prefab) return;
  GameObject* t = engine().instantiate(HitText_Prefab, object().position(), glm::quat(1, 0, 0, 0), &object());
  if (!t) return;
  if (auto* h = t->get<HitText>()) {
    // 50 of the label's units along x, as its own offsets are.
    t->set_position(object().position() + glm::vec3(50.0f * h->unit, 0.0f, 0.0f));
    h->text = std::to_string(std::max(0, Ai_CarHealth));
  }
}

// stop_change is a latch shared with forword_pressed: once one of them has acted, repeated calls
// do nothing until the other has run.
void CarStatus::brake_pressed() {
  if (stop_change) return;
  current_point = 0;
  stop_change = true;
  is_stop = true;
}

void CarStatus::forword_pressed() {
  if (!stop_change) return;
  stop_change = false;
  is_stop = true;
  current_point = forward;
}

}  // namespace rf
