// The lap counter: shows the player's lap over the number of laps ("2/3"),
// then "Finished", and counts the finishing order. Reads the computer cars
// from `storage` on "Storage" when it starts. Sends "RaceFinished" (int, the
// finishing count) to CsObject and its children once the player has
// finished, when useCs is set. It never ends the race.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class player_pos_gui;
class Computer_Car_Script;
namespace ui {
class Text;
}

class lap_script : public Component {
 public:
  void on_started() override;
  void update() override;
  void Main() {}

  Handle<player_pos_gui> PlayerCar;
  std::vector<Handle<Computer_Car_Script>> ComputerCars;
  Handle<ui::Text> lapDisplay;
  int numberOfLaps = 3;
  float initialFontSize = 0.0f;
  float finishedFontSize = 10.0f;
  /// 1, plus one per computer car that finished before the player, plus one
  /// when the player finishes.
  int positionfinished = 1;
  bool hasfinished = false;
  bool useCs = false;
  Handle<GameObject> CsObject;
  bool hasSentCsInfo = false;

 private:
  void show(const std::string& text, float size);
};

}  // namespace rf
