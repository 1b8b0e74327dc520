/*
 * Counts the rivals ahead each frame, then advances this car's own tracking; the interface pass
 * uses the count as an index into the pictures.
 */
#include "race/player_pos_gui.h"

#include "platform/ui/gui.h"
#include "race/Computer_Car_Script.h"

namespace rf {

int player_pos_gui::cars_ahead() const {
  int ahead = 0;
  for (const Handle<Computer_Car_Script>& h : computercars)
    if (const Computer_Car_Script* other = h.get(); other && is_ahead(*other, *this)) ++ahead;
  return ahead;
}

void player_pos_gui::update() {
  // Counted before follow_car, so this car is compared by the progress it stored last frame.
  raceposition = cars_ahead();
  follow_car();
}

void player_pos_gui::on_gui() {
  // With three pictures, a car with three rivals ahead draws nothing.
  if (!showgui || raceposition < 0 || static_cast<std::size_t>(raceposition) >= PosTextures.size()) return;
  const PositionPicture& pic = PosTextures[static_cast<std::size_t>(raceposition)];
  const gui::Rect r{static_cast<float>(position_x), static_cast<float>(position_y), static_cast<float>(position_width),
                    static_cast<float>(position_height)};
  gui::set_reference(1280.0f, 720.0f);
  if (!pic.sprite.empty()) {
    gui::texture(r, pic.sprite);
  } else {
    // The badge: a rounded box of the picture's colour, its text filling it.
    gui::Style& st = gui::style();
    // The style is shared, so it is copied here and put back after the badge.
    const gui::Style kept = st;
    st.box = pic.colour;
    st.font_size = r.h / 1.6f;
    st.corner_radius = r.h * 0.25f;
    gui::box(r, pic.text);
    st = kept;
  }
  gui::set_matrix({1.0f, 1.0f});
}

}  // namespace rf
