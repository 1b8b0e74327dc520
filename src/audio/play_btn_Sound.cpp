/*
 * Plays interface clips as one-shots on the camera's AudioSource; add_button_sounds adds only the
 * components that are absent, so calling it again on the same camera adds no duplicates.
 */
#include "audio/play_btn_Sound.h"

#include "audio/audiopausecsharp.h"
#include "platform/audio/audio_source.h"

namespace rf {

void play_btn_Sound::on_started() { asource = object().get<AudioSource>(); }

void play_btn_Sound::play(const std::string& clip) {
  AudioSource* s = asource.get();
  if (!s || clip.empty()) return;
  s->play_one_shot(clip);
}

void add_button_sounds(GameObject& camera) {
  if (!camera.get<AudioSource>()) camera.add<AudioSource>();
  if (!camera.get<audiopausecsharp>()) camera.add<audiopausecsharp>()->isMusic = false;
  if (!camera.get<play_btn_Sound>()) camera.add<play_btn_Sound>();
}

}  // namespace rf
