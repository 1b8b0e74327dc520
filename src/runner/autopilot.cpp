#include "runner/autopilot.h"

#include <algorithm>
#include <cmath>

#include "ads/Custom_Interstitial.h"
#include "hud/InGameGUI.h"
#include "persistence/economy.h"
#include "persistence/prefs_keys.h"
#include "platform/ads/ad_manager.h"
#include "platform/ads/test_ad_views.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/event_system.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/DriveControls.h"
#include "race/Vehicle_LevelScript.h"
#include "race/game_starter.h"

namespace rf {
namespace {

constexpr double kPressInterval = 0.4;  // seconds of real time between two presses
constexpr double kLookAgain = 0.1;       // seconds before a button not found is looked for again
constexpr float kRampKmh = 95.0f;      // speed the bot takes a ramp at
constexpr double kStrikeInterval = 2.5;  // seconds of real time between two air strikes
constexpr int kGasPointer = 1101, kBrakePointer = 1102, kSteerPointer = 1103, kNitroPointer = 1104;

bool visible(GameObject* o) { return o && o->active_in_hierarchy(); }

GameObject* player_car(Engine& e) {
  for (GameObject* c : e.find_all_with_tag(tags::car))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) return c;
  return nullptr;
}

}  // namespace

Autopilot::Autopilot(Engine& engine, bool crash_first, std::optional<int> levels_to_win)
    : engine_(engine), crash_first_(crash_first), levels_to_win_(levels_to_win) {}

Autopilot::~Autopilot() = default;

bool Autopilot::press(std::string_view key) {
  if (real_ - last_press_ < kPressInterval) return false;
  // A button looked for and not on screen is looked for again a tenth of a
  // second later, not every frame (a person takes longer to see it appear):
  // searching the screen for the consent button every frame of a race was a
  // noticeable part of the frame.
  auto missed = std::find_if(missed_.begin(), missed_.end(), [&](const auto& m) { return m.first == key; });
  if (missed != missed_.end() && real_ - missed->second < kLookAgain) return false;
  ui::Button* b = ui::find_button(engine_, key);
  if (!b) {
    if (missed != missed_.end())
      missed->second = real_;
    else
      missed_.emplace_back(std::string(key), real_);
    return false;
  }
  if (missed != missed_.end()) missed_.erase(missed);
  return press(*b, key);
}

bool Autopilot::press(ui::Button& b, std::string_view what) {
  if (real_ - last_press_ < kPressInterval) return false;
  if (!b.is_interactable() || !b.object().active_in_hierarchy()) return false;
  if (!ui::click_widget(engine_, b)) return false;
  last_press_ = real_;
  actions_.push_back(engine_.scenes().active() + ": " + std::string(what));
  return true;
}

bool Autopilot::close_ads() {
  auto close_in = [&](GameObject* ad, std::string_view what) {
    GameObject* c = ad ? ad->find_descendant("Close") : nullptr;
    if (ui::Button* b = c ? c->get<ui::Button>() : nullptr) press(*b, what);
  };
  if (ads::AdManager* m = engine_.ads(); m && m->fullscreen_ad_showing()) {
    release_controls();
    if (auto* v = dynamic_cast<ads::CanvasAdView*>(&m->view())) close_in(v->interstitial(), "close the interstitial");
    return true;
  }
  // A copy: closing one takes it off the list.
  const std::vector<Handle<Custom_Interstitial>> own_ads = Custom_Interstitial::enabled_ones(engine_);
  for (const Handle<Custom_Interstitial>& h : own_ads) {
    Custom_Interstitial* own = h.get();
    if (!own) continue;
    ui::RawImage* pic = own->inst_bg.get();
    if (!pic || !visible(&pic->object())) continue;
    release_controls();
    close_in(&pic->object(), "close the game's own interstitial");
    return true;
  }
  return false;
}

void Autopilot::hold(int pointer, GameObject* widget, bool on) {
  const bool held = std::find(held_.begin(), held_.end(), pointer) != held_.end();
  if (on && !held && widget) {
    if (auto* s = widget->get<ui::Selectable>(); s && ui::press_widget(engine_, *s, pointer)) held_.push_back(pointer);
  } else if (!on && held) {
    ui::release_pointer(engine_, pointer);
    std::erase(held_, pointer);
  }
}

void Autopilot::release_controls() {
  for (int p : held_) ui::release_pointer(engine_, p);
  held_.clear();
  steer_estimate_ = 0.0f;
  PlayerControls::touch(engine_).tilt = 0.0f;
  engine_.input().clear_accelerometer();
}

void Autopilot::drive(GameObject& car, float dt) {
  auto* cc = car.get<CarController>();
  vehicle::Car* vc = cc ? cc->car() : nullptr;
  GameObject* dvx = engine_.find_with_tag(tags::Dvx_Canvas);
  auto* controls = dvx ? dvx->get<DriveControls>() : nullptr;
  if (!vc || !controls) return;

  if (car.id() != car_id_) {  // a new car (start or revive): learn the route again
    car_id_ = car.id();
    std::vector<glm::vec3> route;
    bool circuit = false;
    if (GameObject* level = engine_.find_with_tag(tags::Car_Level))
      if (auto* ls = level->get<Vehicle_LevelScript>()) {
        route = ls->route;
        circuit = ls->route_closed;
      }
    vehicle::AiDriverParams p;
    p.loop = circuit;  // round and round a circuit until the finish counts
    p.reset_time = 1e9f;  // a player cannot teleport; it reverses out instead
    p.off_route_distance = 1e9f;
    p.speed_share = 0.97f;
    p.corner_grip = 0.5f;
    p.braking = 0.55f;
    brain_ = std::make_unique<vehicle::AiDriver>(p);
    // A ramp that covers only part of the road is met square, with both
    // sides of the car: the line moves over to the ramp's middle before it
    // and back after it (met with one side, a ramp rolls the car).
    for (GameObject* z : engine_.find_all_with_tag(tags::ramp)) {
      if (route.empty()) break;
      auto* box = z->get<BoxCollider>();
      const float half = box ? 0.5f * box->size.z : 8.0f;
      const glm::vec3 c = z->position(), f = z->forward(), side = z->right();
      std::size_t near = 0;
      for (std::size_t i = 1; i < route.size(); ++i)
        if (glm::distance(route[i], c) < glm::distance(route[near], c)) near = i;
      const float off = glm::dot(c - route[near], side);
      if (std::abs(off) < 0.5f || glm::distance(route[near], c) > 20.0f) continue;
      for (glm::vec3& q : route) {
        const float along = glm::dot(q - c, f);
        float w = 0.0f;
        if (along >= -half - 8.0f && along <= half + 10.0f) w = 1.0f;
        else if (along > -half - 70.0f && along < -half - 8.0f) w = (along + half + 70.0f) / 62.0f;
        else if (along > half + 10.0f && along < half + 50.0f) w = (half + 50.0f - along) / 40.0f;
        if (w > 0.0f && std::abs(glm::dot(q - c, side)) < 30.0f) q += side * (off * w);
      }
    }
    brain_->set_waypoints(route);
    // Start at the route point nearest the car.
    int best = 0;
    float best_d = 1e30f;
    for (std::size_t i = 0; i < route.size(); ++i) {
      float d = glm::distance(route[i], car.position());
      if (d < best_d) best_d = d, best = static_cast<int>(i);
    }
    brain_->set_current_waypoint(std::min<int>(best + 1, std::max<int>(0, static_cast<int>(route.size()) - 1)));
    brain_->set_enabled(true);
  }
  vehicle::CarInput want = brain_->update(*vc, dt);

  // Ramps are taken at a speed the landing can follow: in the air the car
  // keeps its heading, and flying off at full speed (the ramp's boost on top)
  // it lands past the next bend. No gas from a little before the ramp until
  // its end has been passed.
  for (GameObject* z : engine_.find_all_with_tag(tags::ramp)) {
    auto* box = z->get<BoxCollider>();
    const float half = box ? 0.5f * box->size.z : 8.0f;
    const glm::vec3 d = z->position() - car.position();
    const float ahead = glm::dot(d, car.forward());
    if (ahead < -half || ahead > 80.0f || std::abs(glm::dot(d, car.right())) > 12.0f) continue;
    const float kmh = cc->speed();
    if (kmh > kRampKmh) {
      want.gas = 0.0f;
      want.nitro = 0.0f;
      if (kmh > kRampKmh + 15.0f) want.brake = 1.0f;
    }
    break;
  }

  if (crash_first_ && !crashed_) {
    // Into the nearest pit: a fail zone of its own size (not the catch plane
    // under the whole level), taken slowly so the car drops in instead of
    // flying over it from the ramp.
    GameObject* target = nullptr;
    float best = 1e30f;
    for (GameObject* z : engine_.find_all_with_tag(tags::lose)) {
      auto* box = z->get<BoxCollider>();
      if (!box || (box->size.x > 300.0f && box->size.z > 300.0f)) continue;
      glm::vec3 d = z->position() - car.position();
      float flat = glm::length(glm::vec2(d.x, d.z));
      if (flat < best) best = flat, target = z;
    }
    if (target && best < 220.0f) {  // slow from far enough out to be slow at the lip
      glm::vec3 to = target->position() - car.position();
      glm::vec3 r = car.right();
      glm::vec2 to2 = glm::normalize(glm::vec2(to.x, to.z));
      glm::vec2 r2 = glm::normalize(glm::vec2(r.x, r.z));
      want.steer = std::clamp((to2.x * r2.x + to2.y * r2.y) * 2.0f, -1.0f, 1.0f);
      const float kmh = cc->speed();
      want.gas = kmh < 35.0f ? 1.0f : 0.0f;
      want.brake = kmh > 45.0f ? 1.0f : 0.0f;
      want.nitro = 0.0f;
    }
  }

  // A helicopter ahead: call in an air strike on it, one every few seconds
  // while there are strikes left (bullets alone take too long).
  if (keys::get(engine_.player_prefs(), keys::air_strike_count) > 0 && real_ - last_strike_ > kStrikeInterval)
    for (GameObject* h : engine_.find_all_with_tag(tags::Enemy)) {
      if (!h->get<BoxCollider>()) continue;
      const glm::vec3 d = h->position() - car.position();
      if (glm::dot(d, car.forward()) > 20.0f && glm::length(d) < 220.0f && press("Item0")) {
        last_strike_ = real_;
        break;
      }
    }

  const int layout = PlayerControls::layouts(engine_).layout_index();
  hold(kGasPointer, controls->gas ? &controls->gas->object() : nullptr, want.gas > 0.3f);
  hold(kBrakePointer, controls->brake ? &controls->brake->object() : nullptr, want.brake > 0.3f);
  hold(kNitroPointer, controls->nitro ? &controls->nitro->object() : nullptr, want.nitro > 0.5f);
  if (layout == 0) {
    // The buttons steer gradually: press toward where the wheel should be.
    const vehicle::ControlLayouts& lay = PlayerControls::layouts(engine_);
    const float rate = lay.button_steer_rate() * dt, back = lay.settings().return_rate * dt;
    int dir = 0;
    if (want.steer > steer_estimate_ + 0.08f) dir = 1;
    else if (want.steer < steer_estimate_ - 0.08f) dir = -1;
    else if (std::abs(want.steer) > 0.1f) dir = want.steer > 0 ? 1 : -1;
    GameObject* l = controls->left ? &controls->left->object() : nullptr;
    GameObject* r = controls->right ? &controls->right->object() : nullptr;
    if (dir > 0) {
      hold(kSteerPointer + 1, l, false);
      hold(kSteerPointer, r, true);
      steer_estimate_ = std::min(1.0f, steer_estimate_ + (steer_estimate_ < 0 ? back : rate));
    } else if (dir < 0) {
      hold(kSteerPointer, r, false);
      hold(kSteerPointer + 1, l, true);
      steer_estimate_ = std::max(-1.0f, steer_estimate_ - (steer_estimate_ > 0 ? back : rate));
    } else {
      hold(kSteerPointer, r, false);
      hold(kSteerPointer + 1, l, false);
      steer_estimate_ = std::abs(steer_estimate_) <= back ? 0.0f : steer_estimate_ - std::copysign(back, steer_estimate_);
    }
  } else if (layout == 1) {
    // Tilting the phone: gravity along the screen's x axis.
    const float tilt = std::clamp(want.steer / (2.0f * PlayerControls::layouts(engine_).sensitivity()), -1.0f, 1.0f);
    engine_.input().set_accelerometer(glm::vec3(tilt, -std::sqrt(std::max(0.0f, 1.0f - tilt * tilt)), 0.0f));
  } else if (layout == 2) {
    if (TouchWheel* w = controls->wheel.get())
      w->angle = std::clamp(want.steer / (2.0f * PlayerControls::layouts(engine_).sensitivity()), -1.0f, 1.0f) * w->max_angle;
  } else if (TouchStick* s = controls->stick.get()) {
    s->value = glm::vec2(want.steer, want.gas - want.brake);
  }
}

void Autopilot::before_frame(double real_seconds) {
  real_ += real_seconds;
  if (finished_) return;
  const std::string scene = engine_.scenes().active();
  const std::size_t activations = engine_.scenes().history().size();
  if (scene != scene_ || activations != scenes_seen_) {
    scenes_seen_ = activations;
    if (scene_.empty() && scene == "2") race_scene_only_ = true;
    if (scene == "main_menu") saw_menu_ = true;
    release_controls();
    car_id_ = 0;
    scene_ = scene;
    race_end_seen_ = -1.0;
  }
  const float dt = static_cast<float>(real_seconds * engine_.time_scale());

  // Consent, wherever it shows.
  if (press("Agree")) return;
  if (close_ads()) return;

  if (scene == "2") {
    GameObject* hud = engine_.find_with_tag(tags::ingamegui);
    auto* gui = hud ? hud->get<InGameGUI>() : nullptr;
    if (!gui) return;
    if (visible(gui->level_success_panel.get()) || visible(gui->level_fail_panel.get())) {
      release_controls();
      const bool won = visible(gui->level_success_panel.get());
      if (race_end_seen_ < 0) {
        race_end_seen_ = real_;
        if (won) ++wins_; else ++losses_;
      }
      if (levels_to_win_ && wins_ >= *levels_to_win_) {
        finished_ = true;
        return;
      }
      if (race_scene_only_ && !levels_to_win_) {
        if (real_ - race_end_seen_ > 1.0) finished_ = true;
        return;
      }
      if (real_ - race_end_seen_ < 1.0) return;  // let the panel be read
      if (close_race_prompts(*gui)) return;
      press(won ? "Next" : "Restart");
      return;
    }
    if (visible(gui->get_A_Life.get())) {
      release_controls();
      crashed_ = true;
      if (keys::get(engine_.player_prefs(), keys::total_coins) >= kRevivePrice && press("Revive500"))
        ++revives_paid_;
      else if (visible(gui->video_LifeContent.get()))
        press("WatchVideo");
      return;
    }
    if (gui->pause_panel && visible(gui->pause_panel.get())) {
      press("Resume");
      return;
    }
    if (GameObject* sp = engine_.find_with_tag(tags::gamestarter))
      if (auto* st = sp->get<game_starter>(); st && visible(st->start_panel.get())) {
        press("Start");
        return;
      }
    if (!game_starter::is_Race_Begin) return;
    if (GameObject* car = player_car(engine_)) drive(*car, dt);
    return;
  }
  if (scene == "main_menu") menu_step();
}

bool Autopilot::close_race_prompts(InGameGUI& gui) {
  const struct {
    GameObject* panel;
    const char* button;
  } prompts[] = {{gui.rate_us_check.get(), "No"},        {gui.rate_us_panel.get(), "Later"},
                 {gui.share_added_coins.get(), "Ok"},    {gui.share_us_panel.get(), "Close"},
                 {gui.doubled_panel.get(), "Ok"}};
  for (const auto& p : prompts)
    if (visible(p.panel)) {
      press(p.button);
      return true;
    }
  return false;
}

void Autopilot::menu_step() {
  auto shown = [&](const char* name) {
    for (GameObject* o : engine_.all_objects())
      if (o->name() == name && visible(o)) return true;
    return false;
  };
  if (shown("languages_panel")) {
    press("Language1");
    return;
  }
  if (shown("not_enough_coinobj")) {
    press("Ok");
    return;
  }
  if (shown("level_selection_panel")) {
    // The newest unlocked level's button (its page opens with the panel).
    const int level = std::clamp(keys::get(engine_.player_prefs(), keys::levels_unlocked), 1, 30);
    if (!press("LevelBtn" + std::to_string(level))) press("Play");
    return;
  }
  if (shown("character_Selection")) {
    // The car on show is the selected one; equip it when it is not marked so yet.
    if (ui::Button* equip = ui::find_button(engine_, "Equip"); equip && press("Equip")) return;
    press("NextLevel");
    return;
  }
  press("Play");
}

nlohmann::json Autopilot::report() const {
  return {{"wins", wins_}, {"losses", losses_}, {"revives_paid", revives_paid_}, {"crashed", crashed_},
          {"actions", actions_}};
}

}  // namespace rf
