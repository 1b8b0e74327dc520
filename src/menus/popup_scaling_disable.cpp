/*
 * Leaves the end effect at fixed coordinates and sets once, which blocks the later reveal.
 */
#include "menus/popup_scaling_disable.h"

namespace rf {

void popup_scaling_disable::sound_mark() {
  if (sound_end_effect)
    engine().instantiate(sound_end_effect, glm::vec3(instantiate_x_pos, instantiate_y_pos, instantiate_z_pos));
  once = true;
}

}  // namespace rf
