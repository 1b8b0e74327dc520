/*
 * Copies the stored volume into the GameManager1 static that other sounds read, then applies it to
 * every source on this object, muting at zero.
 */
#include "audio/audiopausecsharp.h"

#include "persistence/GameManager1.h"
#include "persistence/prefs_keys.h"
#include "platform/audio/audio_source.h"

namespace rf {

void audiopausecsharp::update_value() {
  const float v = keys::get(isMusic ? keys::music_value : keys::sound_value);
  (isMusic ? GameManager1::music_volume : GameManager1::sound_volume) = v;
  for (AudioSource* s : object().get_all<AudioSource>()) {
    s->set_volume(v);
    s->set_mute(v <= 0.0f);
  }
}

}  // namespace rf
