/*
 * Drives the audio source beside it, looping nothing itself: one clip from the start, another
 * after the alarm.
 */
#include "audio/ingame_music.h"

#include "platform/audio/audio_source.h"

namespace rf {

void ingame_music::on_started() {
  if (auto* s = object().get<AudioSource>()) {
    if (!clip1.empty() && s->clip.empty()) s->clip = clip1;
    s->play();
  }
}

void ingame_music::change_music() {
  // A repeated message must not restart clip2 from its beginning.
  if (flag_alarm) return;
  is_alarm = true;
  flag_alarm = true;
  if (auto* s = object().get<AudioSource>()) {
    s->stop();
    s->clip = clip2;
    s->play();
  }
}

}  // namespace rf
