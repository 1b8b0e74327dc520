#include "audio/play_btn_Sound.h"

#include "platform/audio/audio_source.h"

namespace rf {

void play_btn_Sound::on_started() { asource = object().get<AudioSource>(); }

void play_btn_Sound::play(const std::string& clip) {
  AudioSource* s = asource.get();
  if (!s || clip.empty()) return;
  s->play_one_shot(clip);
  last_played = clip;
}

}  // namespace rf
