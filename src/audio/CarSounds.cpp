/*
 * Builds a car's sound objects and drives them from the state of the simulated car. Each frame
 * update reads that state once: the engine and skid loops follow smoothed levels, while nitro and
 * landing play single shots when the state changes. Crashes arrive separately through the
 * collision callback. All levels start from the player's sound volume times a distance factor, and
 * sources switched off by the pause are left alone.
 */
#include "audio/CarSounds.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioSourcesCollector.h"
#include "audio/audiopausecsharp.h"
#include "persistence/GameManager1.h"
#include "platform/audio/audio_source.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_components.h"

namespace rf {
namespace {

// The finite test comes first because std::clamp would pass NaN through; an infinite value also
// becomes 0, not 1.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Moves `current` toward `target` at `rate` per second.
float approach(float current, float target, float rate, float dt) {
  // The min and max below stop at the target, so a long frame cannot overshoot. At 6 per second, a
  // frame of 0.05 s moves the value by at most 0.3.
  const float step = rate * dt;
  if (current < target) return std::min(target, current + step);
  return std::max(target, current - step);
}

// Volume and pitch writes go to the mixer under its lock; skip the ones that change nothing.
void set_level(AudioSource& s, float v) {
  if (std::abs(s.volume - v) > 1e-3f) s.set_volume(v);
}
void set_pitch(AudioSource& s, float p) {
  if (std::abs(s.pitch - p) > 1e-3f) s.set_pitch(p);
}

}  // namespace

// Creates a child of the car with the tag that mute_em_all searches for, and registers it with the
// collector so that volume changes reach it. Without a collector the object is still made, just
// not registered.
GameObject* make_car_sound_source(GameObject& car_root, const std::string& name, const std::string& clip, bool loop) {
  Engine& e = car_root.engine();
  GameObject* obj = e.create(name, &car_root);
  obj->set_tag(tags::All_Audio_Sources);
  auto* src = obj->add<AudioSource>();
  src->clip = clip;
  src->loop = loop;
  obj->add<audiopausecsharp>()->isMusic = false;
  if (GameObject* holder = e.find_with_tag(tags::Objects_Collector))
    if (auto* collector = holder->get<AudioSourcesCollector>()) collector->Add_Object(obj);
  return obj;
}

GameObject* make_effect_sound(GameObject& parent, const std::string& clip) {
  // Callbacks wait until the object is complete: the source has to see
  // play_on_awake when it is enabled, also outside a template.
  Engine::BuildScope scope(parent.engine());
  GameObject* obj = make_car_sound_source(parent, "EffectSound", clip, false);
  obj->get<AudioSource>()->play_on_awake = true;
  return obj;
}

void add_car_sounds(GameObject& car_root) {
  auto* cs = car_root.add<CarSounds>();
  cs->engine_sound = make_car_sound_source(car_root, "EngineSound", "sounds/engine_loop.ogg", true);
  cs->skid_sound = make_car_sound_source(car_root, "SkidSound", "sounds/skid_loop.ogg", true);
  cs->nitro_sound = make_car_sound_source(car_root, "NitroSound", "sounds/nitro_burst.ogg", false);
  cs->landing_sound = make_car_sound_source(car_root, "LandingSound", "sounds/landing_thump.ogg", false);
  cs->crash_sound = make_car_sound_source(car_root, "CrashSound", "sounds/crash.ogg", false);
}

// --- CarSounds ------------------------------------------------------------------

AudioSource* CarSounds::live_source(const Handle<GameObject>& obj) const {
  GameObject* o = obj.get();
  if (!o) return nullptr;
  AudioSource* s = o->get<AudioSource>();
  // A sound object switched off by the pause stays untouched until it is back.
  return s && s->is_active_and_enabled() ? s : nullptr;
}

void CarSounds::find_listener() {
  // A listener that was found is kept, and a new search starts only when the handle is empty, at
  // most once per second of real time.
  if (listener_) return;
  const double now = engine().time().real;
  if (now < listener_search_at_) return;
  listener_search_at_ = now + 1.0;  // a full search walks every object: not every frame
  if (auto* l = engine().find_object_of_type<AudioListener>())
    listener_ = &l->object();
  else
    listener_ = engine().find_with_tag(tags::MainCamera);
}

float CarSounds::distance_share() const {
  GameObject* l = listener_.get();
  // With no active listener to measure from, the car plays at full level instead of falling
  // silent.
  if (!l || !l->active_in_hierarchy()) return 1.0f;
  const float d = glm::length(object().position() - l->position());
  if (d <= near_distance) return 1.0f;
  if (d >= far_distance) return 0.0f;
  // Inverse distance, with the last fifth of the range tapered to nothing.
  float share = near_distance / d;
  // With a near distance of 10 and a far one of 110 the taper starts at 90. At 100 the inverse
  // share of 0.1 is halved to 0.05, and it reaches 0 at 110, so there is no jump at the far limit.
  const float taper = near_distance + (far_distance - near_distance) * 0.8f;
  if (d > taper) share *= (far_distance - d) / (far_distance - taper);
  return share;
}

float CarSounds::base_level() const { return clamp01(GameManager1::sound_volume) * distance_share(); }

void CarSounds::on_started() {
  controller_ = object().get<CarController>();
  if (CarController* cc = controller_.get())
    if (vehicle::Car* car = cc->car()) {
      // Takes over the current landing count and nitro state, so that what happened before the
      // start makes no sound in the first update.
      landings_seen_ = car->sound_state().landings;
      nitro_was_on_ = car->sound_state().nitro;
    }
  find_listener();
}

void CarSounds::update() {
  CarController* cc = controller_.get();
  vehicle::Car* car = cc ? cc->car() : nullptr;
  if (!car) return;
  find_listener();
  const vehicle::CarSoundState st = car->sound_state();
  // Unscaled time keeps the fades at their real speed when game time is slowed or stopped.
  const float dt = engine().time().unscaled_delta;
  const float base = base_level();

  if (AudioSource* s = live_source(engine_sound)) {
    if (st.engine_running) {
      throttle_ = approach(throttle_, clamp01(st.throttle), 6.0f, dt);
      const float revs = clamp01(st.rpm_share);
      // Pitch runs from idle to redline with the revs, and the smoothed throttle adds up to 0.06
      // on top, so pressing the pedal is heard even at steady revs.
      set_pitch(*s, idle_pitch + (redline_pitch - idle_pitch) * revs + 0.06f * throttle_);
      // The weights 0.55 and 0.45 add up to 1: full throttle at full revs reaches the base level,
      // and neither leaves idle_level of it.
      set_level(*s, base * (idle_level + (1.0f - idle_level) * (0.55f * throttle_ + 0.45f * revs)));
      if (!s->is_playing()) s->play();
    } else if (s->is_playing()) {
      s->stop();
      throttle_ = 0.0f;
    }
  }

  if (AudioSource* s = live_source(skid_sound)) {
    // Rescales the slip above the threshold to 0..1: with skid_from at 0.2, a skid of 0.6 gives
    // 0.5, and anything below 0.2 gives 0.
    const float target = clamp01((st.skid - skid_from) / (1.0f - skid_from));
    // Quick to start, slower to let go, so short slip bursts do not stutter.
    skid_level_ = approach(skid_level_, target, target > skid_level_ ? 12.0f : 4.0f, dt);
    // The small threshold lets the loop stop once the fade has become nearly silent.
    if (skid_level_ > 0.02f) {
      set_level(*s, base * skid_level_);
      if (!s->is_playing()) s->play();
    } else if (s->is_playing()) {
      s->stop();
    }
  }

  if (AudioSource* s = live_source(nitro_sound)) {
    set_level(*s, base);
    // Plays only on the change from off to on, so holding nitro does not restart the burst every
    // frame.
    if (st.nitro && !nitro_was_on_) s->play_one_shot(s->clip, 1.0f);
  }
  // Updated even when the source is off, so nitro that began during a mute does not sound late.
  nitro_was_on_ = st.nitro;

  if (st.landings != landings_seen_) {
    // The count is taken over before the source and speed are checked, so a landing that is too
    // soft or muted is dropped, not played later.
    landings_seen_ = st.landings;
    if (AudioSource* s = live_source(landing_sound); s && st.landing >= min_landing_speed) {
      set_level(*s, base);
      // Maps the landing speed to 0..1 between the two limits; the shot then plays at 0.3 for the
      // softest audible landing and 1.0 from the full speed upward.
      const float t = clamp01((st.landing - min_landing_speed) / (full_landing_speed - min_landing_speed));
      s->play_one_shot(s->clip, 0.3f + 0.7f * t);
    }
  }
}

void CarSounds::on_collision_enter(const Collision& c) {
  // Floor-like contacts are the suspension's business (the landing thump).
  if (std::abs(c.normal.y) > 0.8f) return;
  if (c.relative_speed < min_crash_speed) return;
  const double now = engine().time().real;
  // Limits how often crashes sound, so a car scraping along a wall does not stack a shot on every
  // contact.
  if (now - last_crash_ < crash_gap) return;
  AudioSource* s = live_source(crash_sound);
  if (!s) return;
  // Set only once a source is ready, so a hit while the sound is off does not use up the gap.
  last_crash_ = now;
  set_level(*s, base_level());
  const float t = clamp01((c.relative_speed - min_crash_speed) / (full_crash_speed - min_crash_speed));
  s->play_one_shot(s->clip, 0.3f + 0.7f * t);
}

}  // namespace rf
