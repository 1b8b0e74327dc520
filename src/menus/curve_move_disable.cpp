/*
 * Runs curveMove's slide without its reveal or HUD message, then hides the object.
 */
#include "menus/curve_move_disable.h"

namespace rf {

void curve_move_disable::update() {
  const bool arrived = slide(0.025f);
  if (arrived || incrementStep >= 1.0f || object().local_position() == targetToReach) object().set_active(false);
}

}  // namespace rf
