// The start countdown display. Its animation raises PlaySFX(num) for each
// count (3, 2, 1 as num 3, 2, 1; the start signal as num 4), then
// Start_Race() and destroy(). Each count switches the car's camera shot and
// is spoken over a beep (a higher one for the start). Once the start signal
// has been spoken, destroy() has the radio call "Open fire!".
// Sends: "start_Engine" to the starter; "play_open_fire" to "interactive_sound".
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "race/race_messages.h"

namespace rf {

class AudioSource;

class Level_Start_Countdown : public Component {
 public:
  void on_started() override;

  void PlaySFX(int num);
  void Start_Race();
  void destroy();
  RF_MESSAGES(on<&Level_Start_Countdown::PlaySFX>(msg::PlaySFX), on<&Level_Start_Countdown::Start_Race>(msg::Start_Race),
              on<&Level_Start_Countdown::destroy>(msg::destroy))

  Handle<GameObject> starter;
  Handle<AudioSource> audio_player;
  std::string three = "sounds/voice_three.ogg";
  std::string two = "sounds/voice_two.ogg";
  std::string one = "sounds/voice_one.ogg";
  std::string go_go = "sounds/voice_go.ogg";
  std::string beep = "sounds/countdown_beep.ogg";   ///< under each number
  std::string go_beep = "sounds/countdown_go.ogg";  ///< under the start signal
  Handle<GameObject> player_obj;
};

}  // namespace rf
