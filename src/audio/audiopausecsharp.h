// The volume component beside every audio source that follows a setting:
// applies the stored music or effects volume to its source.
// Prefs: "sound_value", "music_value". Answers: "update_value".
#pragma once

#include "audio/sound_messages.h"
#include "platform/core/engine.h"

namespace rf {

class audiopausecsharp : public Component {
 public:
  void on_created() override { update_value(); }
  void on_started() override { update_value(); }
  void update_value();
  RF_MESSAGES(on<&audiopausecsharp::update_value>(msg::update_value))

  bool isMusic = false;
};

/// Sets the run's volumes (GameManager1::music_volume, sound_volume) from
/// the stored ones as a scene starts, whichever scene a run starts in. A
/// volume never stored yet counts at the first-run value the start-up scene
/// writes, and with `store_first_run` that value is stored, so a run that
/// starts straight in a race is heard (the start-up scene and the main menu
/// store their own defaults).
void read_stored_volumes(Engine& engine, bool store_first_run);

/// Every volume component of the scene re-reads the stored volumes: what
/// is playing follows a volume setting at once.
void refresh_volumes(Engine& engine);

}  // namespace rf
