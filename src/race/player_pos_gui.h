// The player's lap and position tracker, on the player's car: places the car
// among the computer cars every frame and draws the player's position as a
// picture in the interface pass.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/draw_list.h"
#include "race/PositionTracker.h"

namespace rf {

class Computer_Car_Script;

/// A position picture: a sprite by name, or, without one, a badge of its
/// colour with its text ("1ST").
struct PositionPicture {
  std::string sprite;
  ui::Color colour{1, 1, 1, 1};
  std::string text;
};

class player_pos_gui : public PositionTracker {
 public:
  void update() override;
  void on_gui() override;

  /// Cars ahead of this one among `computercars`.
  int cars_ahead() const;

  std::vector<Handle<Computer_Car_Script>> computercars;
  std::vector<PositionPicture> PosTextures;  ///< by `raceposition`
  bool showgui = true;
  // The picture's rectangle on the 1280x720 reference screen.
  int position_x = 0;
  int position_y = 0;
  int position_width = 0;
  int position_height = 0;
};

}  // namespace rf
