/*
 * Plays each count of the start countdown: finds the player's car, switches its camera and layers
 * a spoken clip over a beep. PlaySFX plays through the audio source that on_started looked up;
 * without one the camera still switches, silently.
 */
#include "race/Level_Start_Countdown.h"

#include "audio/sound_messages.h"
#include "platform/audio/audio_source.h"
#include "race/CarStatus.h"
#include "race/race_messages.h"

namespace rf {

void Level_Start_Countdown::on_started() { audio_player = object().get<AudioSource>(); }

void Level_Start_Countdown::PlaySFX(int num) {
  // Checked before anything changes: a num of 0 or 5 leaves player_obj, camera and sound as they
  // were.
  if (num < 1 || num > 4) return;
  // Opponents are tagged "car" too (and the level's waiting ones are made
  // first): the shots belong to the player's car.
  GameObject* car = nullptr;
  for (GameObject* c : engine().find_all_with_tag(tags::car))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) {
      car = c;
      break;
    }
  player_obj = car;
  CarStatus* status = car ? car->get<CarStatus>() : nullptr;
  const std::string* clip = nullptr;
  if (num <= 3) {
    if (status) status->Enable_Animation_Camera(num);
    clip = num == 1 ? &one : num == 2 ? &two : &three;
  } else {
    if (status) status->off_Animation_Cam();
    clip = &go_go;
  }
  if (AudioSource* a = audio_player.get()) {
    a->play_one_shot(num <= 3 ? beep : go_beep);
    a->play_one_shot(*clip);
  }
}

void Level_Start_Countdown::Start_Race() {
  if (GameObject* s = starter.get()) engine().send(s, msg::start_Engine);
}

void Level_Start_Countdown::destroy() {
  send_event_sound(engine(), msg::play_open_fire);
  // The display goes by destroying its parent; with no parent only the radio call happens.
  if (GameObject* p = object().parent()) engine().destroy(p);
}

}  // namespace rf
