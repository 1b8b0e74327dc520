/*
 * Compares lap numbers each frame to show progress and count finishers. Computer cars that pass
 * numberOfLaps raise positionfinished until the player does; the player's finish adds one more and
 * freezes the count. The list of computer cars is read once, at the start.
 */
#include "race/lap_script.h"

#include <string>

#include "platform/ui/text.h"
#include "race/Computer_Car_Script.h"
#include "race/GeneralEndOfRaceCS.h"
#include "race/player_pos_gui.h"
#include "race/storage.h"

namespace rf {

void lap_script::on_started() {
  if (GameObject* s = engine().find(kStorageName))
    if (auto* st = s->get<storage>()) ComputerCars = st->allcomputercars;
  if (ui::Text* t = lapDisplay.get()) initialFontSize = t->font_size;
}

void lap_script::show(const std::string& text, float size) {
  ui::Text* t = lapDisplay.get();
  if (!t) return;
  t->font_size = size;
  if (t->text != text) t->set_text(text);
}

void lap_script::update() {
  player_pos_gui* player = PlayerCar.get();
  if (!player) return;  // between a lost car and its revive
  if (player->currentlap > numberOfLaps) {
    // With two computer cars already counted, the value goes from 3 to 4. The player is tested
    // first, so a car finishing in the same frame is not counted.
    if (!hasfinished) positionfinished += 1;
    show("Finished", finishedFontSize);
    hasfinished = true;
    if (useCs && !hasSentCsInfo) {
      if (GameObject* cs = CsObject.get()) engine().broadcast(cs, msg::RaceFinished, positionfinished);
      hasSentCsInfo = true;
    }
    return;
  }
  show(std::to_string(player->currentlap) + "/" + std::to_string(numberOfLaps), initialFontSize);
  if (hasfinished) return;
  for (const Handle<Computer_Car_Script>& h : ComputerCars) {
    Computer_Car_Script* car = h.get();
    if (!car || car->hasbeenaddedtofinishingposition || car->currentlap <= numberOfLaps) continue;
    car->hasbeenaddedtofinishingposition = true;
    positionfinished += 1;
  }
}

}  // namespace rf
