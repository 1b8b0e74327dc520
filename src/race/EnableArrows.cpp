/*
 * Hides arrow index 1 on level 6 and index 0 on level 10, once at start; short lists are
 * tolerated.
 */
#include "race/EnableArrows.h"

#include "persistence/run_fields.h"

namespace rf {

void EnableArrows::on_started() {
  auto off = [&](std::size_t i) {
    if (i < Arrows.size())
      if (GameObject* a = Arrows[i].get()) a->set_active(false);
  };
  if (GameManagerRunFields::level_no == 6) off(1);
  if (GameManagerRunFields::level_no == 10) off(0);
}

}  // namespace rf
