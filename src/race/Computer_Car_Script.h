// A computer car's lap and position tracker, on the computer car: places the
// car among the other computer cars and the player every frame and shows its
// position as the material of a marker above the car. It does not drive.
#pragma once

#include <vector>

#include "platform/render/render_types.h"
#include "race/PositionTracker.h"

namespace rf {

class Computer_Car_Script : public PositionTracker {
 public:
  void update() override;

  /// Cars ahead of this one among the other computer cars and the player.
  int cars_ahead() const;

  std::vector<Handle<Computer_Car_Script>> othercomputercars;
  Handle<GameObject> playercar;               ///< carries player_pos_gui
  Handle<GameObject> objecttochangetexture;   ///< its renderer shows the position
  std::vector<render::MaterialHandle> positionTextures;  ///< by `raceposition`
  bool textureEnabled = true;
  bool hasbeenaddedtofinishingposition = false;

 private:
  void show_position();
};

}  // namespace rf
