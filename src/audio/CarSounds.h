// The car sounds: the engine loop whose pitch follows the revs and whose
// loudness follows revs and gas, the tyre skid loop, the nitro burst, the
// landing thump and the collision crash. Each sound is its own object under
// the car, made by the sound-source factory, so the pause menu can silence
// them (tag "All_Audio_Sources") and a volume toggle can refresh them (the
// collector's list). Levels are shares of the effects volume, faded with the
// distance to the listener so far cars stay in the background. The race's
// one-off effect sounds (explosions, bombs, the medic kit) come from the same
// factory, so they follow the effects volume and the pause alike.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/engine.h"

namespace rf {

class AudioSource;
class CarController;

/// Makes one car sound object: a child of `car_root` named `name`, tagged
/// "All_Audio_Sources", with an AudioSource for `clip` (a path under assets/)
/// and an effects volume component, and registers it with the
/// AudioSourcesCollector of the object tagged "Objects_Collector" when there
/// is one.
GameObject* make_car_sound_source(GameObject& car_root, const std::string& name, const std::string& clip, bool loop);

/// A one-off effect (an explosion, an item's bomb, the medic kit's chime): a
/// sound object from the same factory under `parent`, playing `clip` once as
/// soon as the object is live, at the effects volume and silenced by the
/// pause like the car sounds.
GameObject* make_effect_sound(GameObject& parent, const std::string& clip);

/// On a car's root, beside its CarController; drives the car's sound objects.
class CarSounds : public Component {
 public:
  Handle<GameObject> engine_sound, skid_sound, nitro_sound, landing_sound, crash_sound;

  float idle_pitch = 0.55f;          ///< engine loop pitch at 0 revs
  float redline_pitch = 1.85f;       ///< engine loop pitch at the redline
  float idle_level = 0.4f;           ///< engine loudness with no gas at idle, share of the effects volume
  float skid_from = 0.2f;            ///< tyre slip share below which the tyres are quiet
  float min_landing_speed = 2.0f;    ///< m/s downward; softer landings make no thump
  float full_landing_speed = 9.0f;   ///< m/s downward for the loudest thump
  float min_crash_speed = 3.0f;      ///< m/s relative speed of the softest crash
  float full_crash_speed = 18.0f;    ///< m/s for the loudest crash
  float crash_gap = 0.3f;            ///< s of real time between two crash sounds
  float near_distance = 8.0f;        ///< m from the listener within which nothing fades
  float far_distance = 160.0f;       ///< m from the listener beyond which the car is silent

  void on_started() override;
  void update() override;
  void on_collision_enter(const Collision& c) override;

  /// Share 0..1 the car's sounds keep at its distance from the listener.
  float distance_share() const;
  /// Effects volume times the distance share: the level of a one-shot at scale 1.
  float base_level() const;

 private:
  AudioSource* live_source(const Handle<GameObject>& obj) const;
  void find_listener();

  Handle<CarController> controller_;
  Handle<GameObject> listener_;
  double listener_search_at_ = -1.0;
  float throttle_ = 0.0f;
  float skid_level_ = 0.0f;
  std::uint32_t landings_seen_ = 0;
  bool nitro_was_on_ = false;
  double last_crash_ = -1e9;
};

/// Gives a car root its sound objects (engine, skid, nitro, landing, crash)
/// and the CarSounds component that drives them. Called by the car templates.
void add_car_sounds(GameObject& car_root);

}  // namespace rf
