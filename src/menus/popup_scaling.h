// The scale-in pop of a panel: from `initial_scale_factor` to
// `final_scale_factor` through the curve each time the panel is shown,
// revealing its follow-up objects when it is done; optionally timed by a hit
// sound that plays when it starts and again, with an end effect, at step 0.3.
// Reads: the effects volume (GameManager1::sound_volume).
#pragma once

#include <string>
#include <vector>

#include "menus/CurveTween.h"

namespace rf {

class AudioSource;

class popup_scaling : public CurveTween {
 public:
  void on_enabled() override;
  void on_started() override;
  void update() override;

  std::vector<Handle<GameObject>> next_obj;
  bool once = false;
  glm::vec3 start_scale{1.0f};  ///< not driven
  glm::vec3 final_scale{1.0f};  ///< not driven
  float initial_scale_factor = 0.5f;
  float final_scale_factor = 1.0f;
  bool is_sound_depended = false;
  std::string hit_sound;  ///< clip path under assets/
  Handle<AudioSource> sound_player;
  float sound_time = 1.0f;
  ObjectTemplate sound_end_effect;
  float instantiate_z_pos = -22.0f;

 protected:
  /// The step at which the follow-up objects show.
  virtual float reveal_step() const { return 1.0f; }
  /// The sound-driven mark at step 0.3: replays the sound and leaves the end effect.
  virtual void sound_mark();
  void begin();
  void play_hit();
  void set_scale(float f);
  float current_factor() const;
  /// This showing is timed by the hit sound (sound-driven and the effects are on).
  bool sound_timed_ = false;
};

}  // namespace rf
