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

void read_stored_volumes() {
  for (const keys::FloatKey* k : {&keys::music_value, &keys::sound_value})
    if (!keys::has(k->name)) keys::set(*k, k->first_run);
  GameManager1::music_volume = keys::get(keys::music_value);
  GameManager1::sound_volume = keys::get(keys::sound_value);
}

void refresh_volumes(Engine& engine) {
  for (audiopausecsharp* a : engine.find_objects_of_type<audiopausecsharp>()) a->update_value();
}

}  // namespace rf
