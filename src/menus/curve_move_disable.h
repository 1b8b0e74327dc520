// A slide like curveMove's that hides its own object when it arrives: a
// notice that slides in and goes.
#pragma once

#include "menus/curveMove.h"

namespace rf {

class curve_move_disable : public curveMove {
 public:
  void update() override;
};

}  // namespace rf
