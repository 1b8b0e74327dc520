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

}  // namespace rf
