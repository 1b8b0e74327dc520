// Silences and restores the race scene's sound objects (tagged
// "All_Audio_Sources") for the pause menu, and refreshes the registered car
// sounds after a volume change. Lives on the object tagged "Objects_Collector".
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class AudioSourcesCollector : public Component {
 public:
  void Add_Object(GameObject* obj);
  void Update_AudioPause();
  void mute_em_all();
  void UnMute_em_all();

  std::vector<Handle<GameObject>> objects;
  std::vector<Handle<GameObject>> all;
};

}  // namespace rf
