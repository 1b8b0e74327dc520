/*
 * Carries the stored music and effects levels into GameManager1's shared volumes and onto the
 * audio sources that share an object with a volume component.
 */
#include "audio/audiopausecsharp.h"

#include "persistence/GameManager1.h"
#include "persistence/prefs_keys.h"
#include "platform/audio/audio_source.h"

namespace rf {

void audiopausecsharp::update_value() {
  const float v = keys::get(player_prefs(), isMusic ? keys::music_value : keys::sound_value);
  (isMusic ? GameManager1::music_volume : GameManager1::sound_volume) = v;
  for (AudioSource* s : object().get_all<AudioSource>()) {
    s->set_volume(v);
    // A level of 0 also mutes; the next update with a level above 0 lifts the mute.
    s->set_mute(v <= 0.0f);
  }
}

void read_stored_volumes(Engine& engine, bool store_first_run) {
  prefs::Store& store = engine.player_prefs();
  const auto read = [&store, store_first_run](const keys::FloatKey& k) {
    if (keys::has(store, k.name)) return keys::get(store, k);
    // Once written, the key is found by later calls, so this never overwrites a player's own
    // setting.
    if (store_first_run) keys::set(store, k, k.first_run);
    return k.first_run;
  };
  GameManager1::music_volume = read(keys::music_value);
  GameManager1::sound_volume = read(keys::sound_value);
}

void refresh_volumes(Engine& engine) {
  for (audiopausecsharp* a : engine.find_objects_of_type<audiopausecsharp>()) a->update_value();
}

}  // namespace rf
