// A level list that runs down and snaps: once a drag slows down the nearest
// level button glides to the middle. It is told which level is the newest
// unlocked (`unlocked_level_is`) and glides to it when the list opens.
#pragma once

#include "menus/LevelListSnapper.h"

namespace rf {

class ScrollRectSnap_vertical : public LevelListSnapper {
 public:
  void on_enabled() override;

  int unlocked_level_is = 1;

 protected:
  int axis() const override { return 1; }
};

}  // namespace rf
