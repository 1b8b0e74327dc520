/*
 * Turns a bar's fill into a text once, at the start, so later changes of the bar are not followed.
 */
#include "menus/inventory_handler.h"

#include <cmath>
#include <string>

#include "menus/localise.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace rf {

std::string inventory_handler::reading(Engine& engine, float fill, bool is_speed) {
  // fill / 10 x 100 in whole steps; the small bias keeps 0.4 from reading 3.
  const int v = static_cast<int>(std::floor(fill * 10.0f + 1e-3f));
  // A fill of 0.6 gives v = 6, shown as "6 /10" or as 360 before the unit.
  return is_speed ? std::to_string(v * 60) + " " + tr(engine, "KM/H") : std::to_string(v) + " /10";
}

void inventory_handler::on_started() {
  ui::Image* bar = fill_bar.get();
  ui::Text* text = percentage_txt.get();
  if (!bar || !text) return;
  text->set_text(reading(engine(), bar->fill_amount, is_speed));
}

}  // namespace rf
