/*
 * Uses kept_ to mark the instance that claimed the shared flag, so a destroyed duplicate never
 * clears it.
 */
#include "effects/infinite_object.h"

namespace rf {

void infinite_object::on_created() {
  if (objCreated) {
    engine().destroy(&object());
    return;
  }
  objCreated = true;
  kept_ = true;
  engine().keep_across_loads(object().root());
}

void infinite_object::on_destroyed() {
  if (kept_) objCreated = false;
}

}  // namespace rf
