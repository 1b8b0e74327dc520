/*
 * Ranks a computer car every frame by counting the rivals ahead of it, then uses that count as an
 * index into the marker's materials. The count is refreshed before the marker is drawn from it.
 */
#include "race/Computer_Car_Script.h"

#include "platform/render/render_system.h"
#include "race/player_pos_gui.h"

namespace rf {

int Computer_Car_Script::cars_ahead() const {
  int ahead = 0;
  // Cars whose handle is dead are left out of the count. With two computer cars and the player
  // ahead the result is 3; the leader gets 0.
  for (const Handle<Computer_Car_Script>& h : othercomputercars)
    if (const Computer_Car_Script* other = h.get(); other && is_ahead(*other, *this)) ++ahead;
  if (GameObject* p = playercar.get())
    if (const auto* player = p->get<player_pos_gui>(); player && is_ahead(*player, *this)) ++ahead;
  return ahead;
}

void Computer_Car_Script::update() {
  raceposition = cars_ahead();
  show_position();
  follow_car();
}

void Computer_Car_Script::show_position() {
  GameObject* marker = objecttochangetexture.get();
  MeshRenderer* mr = marker ? marker->get<MeshRenderer>() : nullptr;
  if (!mr) return;
  // The sign test comes first because a negative value cast to size_t would become huge.
  const bool known = raceposition >= 0 && static_cast<std::size_t>(raceposition) < positionTextures.size();
  // A position without a material shows nothing for the frame.
  mr->set_enabled(textureEnabled && known);
  if (textureEnabled && known) mr->material = positionTextures[static_cast<std::size_t>(raceposition)];
}

}  // namespace rf
