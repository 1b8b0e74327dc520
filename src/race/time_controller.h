// The race countdown clock: refreshes the HUD once per second of game time
// once the race has begun. Reaching zero ends nothing. When `low_time`
// seconds are left in a race still on, the music turns to the alarm and the
// radio hurries the player ("change_music" to "ingame_music",
// "play_random_military_sound" to "interactive_sound"), once.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class HudLink;

class time_controller : public Component {
 public:
  void on_started() override;
  void update() override;
  void add_time(float time_to_add);
  void time_finished() {}

  float total_time = 90.0f;
  float init_time = 0.0f;
  float end_time = 0.0f;
  float time_change_at = 0.0f;
  Handle<HudLink> gui_script;  ///< the HUD (InGameGUI)
  bool time_stop = false;
  int refreshes = 0;  ///< HUD refreshes made (tests read it)
  float low_time = 20.0f;  ///< seconds left at which time runs low
  bool low_time_called = false;

 private:
  void refresh();
};

}  // namespace rf
