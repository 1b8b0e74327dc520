/*
 * Picks a store address from the platform name: Android and both Windows names go through
 * store_page, iOS joins its own prefix to the id, the rest only log.
 */
#include "ads/open_adv_games.h"

#include "ads/ads_settings.h"
#include "ads/promo_common.h"
#include "platform/core/log.h"

namespace rf {

void open_adv_games::open_link(const std::string& pkg_id) {
  const std::string& p = engine().app().platform;
  if (p == "Android" || p == "WindowsPlayer" || p == "WindowsEditor")
    engine().app().open_url(promo::store_page(engine(), pkg_id));
  else if (p == "IPhonePlayer")
    engine().app().open_url(promo::settings(engine()).ios_store_prefix + pkg_id);
  else
    log::info("store pages are not opened on " + p + " (" + pkg_id + ")");
}

}  // namespace rf
