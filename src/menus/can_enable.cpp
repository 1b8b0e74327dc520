/*
 * Either closed gate hides the button; open gates leave its active state alone.
 */
#include "menus/can_enable.h"

#include "ads/read_date.h"

namespace rf {

void can_enable::apply() {
  if (!can_show_without_date && !is_language_changer_button && !read_date::dev_release) object().set_active(false);
  if (!country_gate_passes(player_prefs())) object().set_active(false);
}

}  // namespace rf
