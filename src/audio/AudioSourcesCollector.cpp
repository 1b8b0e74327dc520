/*
 * Keeps two separate lists: registered objects whose volume is refreshed on request, and the
 * tagged objects switched off by the last mute, which unmuting switches back on. Both hold
 * handles, so objects that are gone are skipped.
 */
#include "audio/AudioSourcesCollector.h"

#include "audio/audiopausecsharp.h"

namespace rf {

void AudioSourcesCollector::Add_Object(GameObject* obj) {
  if (obj) objects.emplace_back(obj);
}

void AudioSourcesCollector::Update_AudioPause() {
  for (auto& h : objects)
    if (GameObject* o = h.get())
      if (auto* v = o->get<audiopausecsharp>()) v->update_value();
}

void AudioSourcesCollector::mute_em_all() {
  all.clear();
  for (GameObject* o : engine().find_all_with_tag(tags::All_Audio_Sources)) {
    all.emplace_back(o);
    o->set_active(false);
  }
}

void AudioSourcesCollector::UnMute_em_all() {
  for (auto& h : all)
    if (GameObject* o = h.get()) o->set_active(true);
}

}  // namespace rf
