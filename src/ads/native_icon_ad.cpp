/*
 * Lays fetched content over the built-in slots when enabled, then runs a routine that draws a
 * random slot, fills the icon and name from it and waits three game seconds. Presses open the link
 * of the slot drawn last. Disabling stops the routine, so a later enable starts with a single one.
 */
#include "ads/native_icon_ad.h"

#include "ads/Get_Data_From_Server.h"
#include "ads/ads_settings.h"
#include "ads/promo_common.h"

namespace rf {

void native_icon_ad::on_enabled() {
  if (!promo::online(engine())) {
    object().set_active(false);
    return;
  }
  if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
  if (Get_Data_From_Server* f = server_script.get())
    promo::copy_native_content(*f, engine().app().identifier, game_images, games_links, game_names);
  start_routine("rotate", rotate());
}

void native_icon_ad::on_started() {
  if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
}

void native_icon_ad::on_disabled() { stop_all_routines(); }
void native_icon_ad::on_destroyed() { stop_all_routines(); }

Routine native_icon_ad::rotate() {
  for (;;) {
    // Kept in a member because open_link reads it between turns.
    rand = engine().random().range(1, 5);
    ui::RawImage* i = icon.get();
    ui::Text* t = game_name.get();
    if (i && t) {
      // Each list is checked by itself: a short one leaves the earlier picture or name in place.
      if (rand < static_cast<int>(game_images.size())) promo::show_picture(i, game_images[static_cast<std::size_t>(rand)]);
      if (rand < static_cast<int>(game_names.size())) t->set_text(game_names[static_cast<std::size_t>(rand)]);
    } else {
      promo::dev_error("Icon or game name " + object().name() + " is not assigned");
    }
    co_await wait_game(3.0f);
  }
}

void native_icon_ad::open_link() {
  if (rand >= 0 && rand < static_cast<int>(games_links.size()))
    engine().app().open_url(games_links[static_cast<std::size_t>(rand)]);
}

void native_icon_ad::open_sponsored_link() { engine().app().open_url(promo::settings(engine()).ad_privacy_page); }

}  // namespace rf
