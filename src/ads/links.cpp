/*
 * Copies the store links from the settings into each instance, then picks from them the shared
 * links, once at creation and once at start.
 */
#include "ads/links.h"

#include "ads/ads_settings.h"

namespace rf {

links::links() {
  const auto& l = promo::settings().links;
  android_app_link = l.android_app_link;
  android_more_games = l.android_more_games;
  ios_rate_app = l.ios_rate_app;
  ios_more_app = l.ios_more_app;
  amazon_app_link = l.amazon_app_link;
  amazon_more_games = l.amazon_more_games;
}

void links::reset_shared() {
  const auto& l = promo::settings().links;
  rate_us_link.clear();
  more_games_link.clear();
  more_games_link1 = l.more_games_link1;
  privacy_link = l.privacy_link;
  fb_link = l.fb_link;
}

void links::on_created() { pick(true); }
void links::on_started() { pick(false); }

// At start, more_games_link1 is left alone outside iOS, so a value given to it after creation
// survives there.
void links::pick(bool on_create) {
  if (plate_form == game_for::android) {
    rate_us_link = android_app_link;
    more_games_link = android_more_games;
    if (on_create) more_games_link1 = android_more_games;
  } else {
    rate_us_link = amazon_app_link;
    more_games_link = amazon_more_games;
  }
  // Tested last so that an iOS device overrides whatever plate_form chose; the ids become
  // addresses by joining them to the prefix.
  if (engine().app().platform == "IPhonePlayer") {
    const std::string& prefix = promo::settings().ios_store_prefix;
    rate_us_link = prefix + ios_rate_app;
    more_games_link = prefix + ios_more_app;
    more_games_link1 = prefix + ios_more_app;
  }
}

}  // namespace rf
