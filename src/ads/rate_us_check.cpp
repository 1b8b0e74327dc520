/*
 * Sets a button's label, picture and click target from one stored flag: nonzero means rating, zero
 * means more games. The click reads the flag again, so the link follows its current value even if
 * the label was set earlier.
 */
#include "ads/rate_us_check.h"

#include "ads/links.h"
#include "persistence/Language_Changer_Manager.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/selectable.h"

namespace rf {

void rate_us_check::on_enabled() {
  if (ui::Text* t = object().get_in_children<ui::Text>(true)) text = t;
  const bool rate = keys::get(player_prefs(), keys::yes_no_rate_us) != 0;
  std::string label = rate ? "RATE US" : "MORE GAMES";
  if (Language_Changer_Manager* lang = Language_Changer_Manager::get(engine())) label = lang->GetText(label);
  if (ui::Text* t = text.get()) t->set_text(label);
  // The handler tests a handle first, so a click that comes after this component is gone does
  // nothing.
  if (auto* b = object().get<ui::Button>())
    b->on_click.set([self = Handle<rate_us_check>(this)] {
      if (self) self->call_listner();
    });
  if (!rate)
    if (ui::Image* i = icon.get()) promo::show_picture(i, more_Games);
}

void rate_us_check::call_listner() {
  engine().app().open_url(keys::get(player_prefs(), keys::yes_no_rate_us) != 0 ? links::rate_us_link : links::more_games_link);
}

}  // namespace rf
