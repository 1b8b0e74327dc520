/*
 * Keeps at most one of its banners visible: screen_change, reached by message or through
 * on_btn_banner, hides the set and then shows a random member.
 */
#include "ads/custom_banner.h"

#include "ads/links.h"
#include "ads/promo_common.h"

namespace rf {

void custom_banner::on_enabled() {
  object().set_tag(tags::custom_banner);
  screen_change();
  ads_Object = engine().find_with_tag(tags::ads_obj);
  close_btn_banner();
}

void custom_banner::on_disabled() { stop_all_routines(); }
void custom_banner::on_destroyed() { stop_all_routines(); }

void custom_banner::screen_change() {
  close_btn_banner();
  // Returns after the hiding, so an empty list never reaches the random pick with an upper bound
  // of -1.
  if (banners.empty()) return;
  const auto r = static_cast<std::size_t>(engine().random().range(0, static_cast<int>(banners.size()) - 1));
  if (GameObject* b = banners[r].get()) b->set_active(true);
}

void custom_banner::on_btn_banner() { screen_change(); }

void custom_banner::close_btn_banner() {
  for (auto& b : banners)
    if (GameObject* o = b.get()) o->set_active(false);
}

// Reads the shared static when called, so it opens the value the links component stored last.
void custom_banner::more_game_pressed_1() { engine().app().open_url(links::more_games_link1); }

void custom_banner::open_link(const std::string& pkg_id) { engine().app().open_url(promo::store_page(engine(), pkg_id)); }

}  // namespace rf
