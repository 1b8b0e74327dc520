/*
 * Switches models on and off by their position in the list, skipping empty handles; the active
 * flags themselves record which one is shown.
 */
#include "menus/characer_selection_env.h"

namespace rf {

void characer_selection_env::make_charater_on(int id) {
  // Hiding comes first, so an id out of range leaves the stand empty.
  make_allcharater_off();
  if (characters.empty()) return;
  if (id >= 0 && id < static_cast<int>(characters.size()))
    if (GameObject* m = characters[static_cast<std::size_t>(id)].get()) m->set_active(true);
}

void characer_selection_env::make_allcharater_off() {
  for (auto& h : characters)
    if (GameObject* m = h.get()) m->set_active(false);
}

int characer_selection_env::shown() const {
  // Starts at 1 because 0 is the answer for none.
  for (std::size_t i = 1; i < characters.size(); ++i)
    if (GameObject* m = characters[i].get(); m && m->active_self()) return static_cast<int>(i);
  return 0;
}

}  // namespace rf
