// The interface sounds, on the main camera's object of every scene.
// Answers: "Click".
#pragma once

#include <string>

#include "audio/sound_messages.h"
#include "platform/core/engine.h"

namespace rf {

class AudioSource;

class play_btn_Sound : public Component {
 public:
  void on_started() override;
  void Click() { play(btn_click); }
  void Back() { play(back_Sound); }
  void Start_Game() { play(start_Sound); }
  void Career() { play(career_Sound); }
  void Whoosh() { play(whoosh_Sound); }
  RF_MESSAGES(on<&play_btn_Sound::Click>(msg::Click))

  Handle<AudioSource> asource;
  std::string btn_click = "sounds/button_click.wav";
  std::string start_Sound = "sounds/start.ogg";
  std::string career_Sound = "sounds/career.ogg";
  std::string back_Sound = "sounds/back_click.wav";
  std::string whoosh_Sound = "sounds/whoosh.ogg";

 private:
  void play(const std::string& clip);
};

/// Puts the interface sounds on a scene's main camera object: an audio
/// source that follows the effects volume and the play_btn_Sound with the
/// game's clips.
void add_button_sounds(GameObject& camera);

}  // namespace rf
