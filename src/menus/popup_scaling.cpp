/*
 * Runs a panel's scale-in as a step counter that begin resets and update advances, by the hit
 * sound's length or by the set speed. The first showing starts from on_started and later ones from
 * on_enabled, with first_time keeping the two from both running.
 */
#include "menus/popup_scaling.h"

#include "persistence/GameManager1.h"
#include "platform/audio/audio_source.h"

namespace rf {

void popup_scaling::on_enabled() {
  if (first_time) return;  // the start step runs the first time
  once = false;
  show_all(next_obj, false);
  targetToReach = object().local_position();
  begin();
  once = false;
}

void popup_scaling::on_started() {
  if (!first_time) return;
  first_time = false;
  once = false;
  show_all(next_obj, false);
  begin();
}

void popup_scaling::begin() {
  if (!QuickSlideOnEnable) return;
  set_scale(initial_scale_factor);
  incrementStep = 0.0f;
  // With the effects muted there is no sound to time the pop by: it runs at its speed.
  sound_timed_ = is_sound_depended && GameManager1::sound_volume > 0.0f;
  if (sound_timed_) {
    play_hit();
    // Without a known clip length the preset sound_time stays in use.
    if (AudioSource* s = sound_player.get(); s && s->clip_length() > 0.0f) sound_time = s->clip_length();
  }
}

void popup_scaling::update() {
  // Tested before the early return below, because a step that passes 1 is only noticed here on the
  // next frame.
  if (incrementStep >= reveal_step() && !once) {
    once = true;
    show_all(next_obj, true);
  }
  if (incrementStep >= 1.0f) return;
  if (paused()) {
    // A fixed step keeps the pop moving while paused: 34 frames take it from 0 past 1.
    incrementStep += 0.03f;
    set_scale(glm::mix(current_factor(), final_scale_factor, weight()));
  }
  // The blend starts from the current scale, so it compounds: at weight 0.5 a scale of 0.5 becomes
  // 0.75, then 0.875.
  set_scale(glm::mix(current_factor(), final_scale_factor, weight()));
  if (sound_timed_) {
    incrementStep += frame_time() / (sound_time > 0.0f ? sound_time : 1.0f);
    // From here the speed drives the rest, and later showings too, as is_sound_depended is
    // cleared.
    if (incrementStep >= 0.3f && !once) {
      sound_mark();
      is_sound_depended = false;
      sound_timed_ = false;
    }
  } else {
    incrementStep += speed * frame_time();
  }
}

void popup_scaling::sound_mark() {
  play_hit();
  if (sound_end_effect) {
    const glm::vec3 p = object().position();
    engine().instantiate(sound_end_effect, glm::vec3(p.x, p.y, instantiate_z_pos));
  }
}

void popup_scaling::play_hit() {
  if (!sound_player) sound_player = object().get<AudioSource>();
  AudioSource* s = sound_player.get();
  if (!s || hit_sound.empty()) return;
  s->clip = hit_sound;
  s->set_volume(1.0f);
  s->play();
}

void popup_scaling::set_scale(float f) {
  object().set_local_scale(glm::vec3(f));
}

float popup_scaling::current_factor() const { return object().local_scale().x; }

}  // namespace rf
