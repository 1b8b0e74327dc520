/*
 * Copies the stored counts into fields and writes the figure chosen by type to a label. A rising
 * coin total may go through count_to instead, a routine that rewrites the label frame by frame.
 * Both paths keep shown_coins_ at the figure last reached, so the next count starts from there.
 */
#include "menus/show_values.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"

namespace rf {

void show_values::show() {
  coins_count = keys::get(player_prefs(), keys::total_coins);
  airstrike = keys::get(player_prefs(), keys::air_strike_count);
  medic = keys::get(player_prefs(), keys::medic_pack_count);
  grenade = keys::get(player_prefs(), keys::grenade_count);
  ui::Text* label = text.get();
  if (!label) label = object().get<ui::Text>();
  std::string figure;
  switch (type) {
    case value_type::coins: figure = std::to_string(coins_count); break;
    case value_type::medic: figure = std::to_string(medic); break;
    case value_type::airstrike: figure = std::to_string(airstrike); break;
    case value_type::grenade: figure = std::to_string(grenade); break;
    case value_type::stars:
      total_str = keys::star_total(player_prefs());
      figure = std::to_string(total_str);
      break;
    default: log::info("select your type"); return;
  }
  // The first figure (shown_coins_ still -1), a fall in coins or an inactive object skips the
  // count and sets the label at once. The check on count_up_seconds also keeps count_to from
  // dividing by zero.
  if (type == value_type::coins && count_up_seconds > 0.0f && shown_coins_ >= 0 && coins_count > shown_coins_ &&
      object().active_in_hierarchy()) {
    stop_routine("count_up");
    start_routine("count_up", count_to(shown_coins_, coins_count));
    return;
  }
  // A count still running would overwrite the new figure on its next frame.
  stop_routine("count_up");
  if (type == value_type::coins) shown_coins_ = coins_count;
  if (label) label->set_text(figure);
}

Routine show_values::count_to(int from, int to) {
  const double begin = engine().time().real;
  while (true) {
    // Capped at 1 so the last step lands exactly on the target: from 100 to 200 over 2 s, 0.5 s
    // gives 0.25 and shows 125.
    const double t = std::min(1.0, (engine().time().real - begin) / count_up_seconds);
    shown_coins_ = from + static_cast<int>(std::lround(t * (to - from)));
    ui::Text* label = text.get();
    if (!label) label = object().get<ui::Text>();
    if (label) label->set_text(std::to_string(shown_coins_));
    if (t >= 1.0) co_return;
    co_await next_frame();
  }
}

void show_values::on_created() { show(); }

void show_values::install_refresh_hook(Engine& engine) {
  game_hooks(engine).refresh_counters = [](Engine& e) { refresh_all(e); };
}

void show_values::refresh_all(Engine& e) {
  for (show_values* v : e.find_objects_of_type<show_values>()) v->show();
}

}  // namespace rf
