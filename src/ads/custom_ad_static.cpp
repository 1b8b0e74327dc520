/*
 * Runs one routine while enabled that picks an index and copies the matching picture, name and
 * application identifier into place; open_link then uses the stored pkg_id.
 */
#include "ads/custom_ad_static.h"

#include "ads/ads_settings.h"
#include "ads/promo_common.h"

namespace rf {

void custom_ad_static::on_enabled() { start_routine("rotate", rotate()); }
void custom_ad_static::on_disabled() { stop_all_routines(); }
void custom_ad_static::on_destroyed() { stop_all_routines(); }

Routine custom_ad_static::rotate() {
  for (;;) {
    if (!game_images.empty()) {
      // The picture list sets the range, and the lists match by index: pick 2 means
      // game_images[2], game_names[2] and games_links[2]. A name or link list too short for the
      // pick is skipped.
      const auto r = static_cast<std::size_t>(engine().random().range(0, static_cast<int>(game_images.size()) - 1));
      if (GameObject* o = icon.get())
        if (auto* img = o->get<ui::Image>()) promo::show_picture(img, game_images[r]);
      if (ui::Text* t = game_name.get(); t && r < game_names.size()) t->set_text(game_names[r]);
      if (r < games_links.size()) pkg_id = games_links[r];
    }
    co_await wait_game(2.0f);
  }
}

void custom_ad_static::open_link() { engine().app().open_url(promo::store_page(engine(), pkg_id)); }

void custom_ad_static::open_sponsored_link() { engine().app().open_url(promo::settings(engine()).ad_privacy_page); }

}  // namespace rf
