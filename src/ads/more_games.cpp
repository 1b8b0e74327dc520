#include "ads/more_games.h"

namespace rf {

void more_games::on_enabled() {
  shown_this_appearance_ = false;
  show_next();
}

// The first appearance reaches both the enabled and the started step; it
// still counts as one appearance.
void more_games::on_started() { show_next(); }

void more_games::show_next() {
  if (shown_this_appearance_) return;
  shown_this_appearance_ = true;
  if (counter >= static_cast<int>(games_panels.size()) || counter < 0) counter = 0;
  for (auto& p : games_panels)
    if (GameObject* o = p.get()) o->set_active(false);
  if (counter < static_cast<int>(games_panels.size()))
    if (GameObject* o = games_panels[static_cast<std::size_t>(counter)].get()) o->set_active(true);
  counter += 1;
}

}  // namespace rf
