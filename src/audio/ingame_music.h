// The level music: starts with the scene; change_music switches to the
// second clip once. Answers: "change_music" (sent by scene events).
#pragma once

#include <string>

#include "audio/sound_messages.h"
#include "platform/core/engine.h"

namespace rf {

class GameManager;

class ingame_music : public Component {
 public:
  void on_started() override;
  void change_music();
  RF_MESSAGES(on<&ingame_music::change_music>(msg::change_music))

  std::string clip1;
  std::string clip2;
  bool flag_alarm = false;
  static inline bool is_alarm = false;
  /// The HUD object's GameManager. The race sits above the sounds, so the
  /// scene that builds both sets it rather than the music looking it up.
  Handle<GameManager> game_manager_script;
};

}  // namespace rf
