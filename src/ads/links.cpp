#include "ads/links.h"

#include "ads/ads_settings.h"

namespace rf {

void links::reset_shared(const promo::Settings& s) {
  const auto& l = s.links;
  rate_us_link.clear();
  more_games_link.clear();
  more_games_link1 = l.more_games_link1;
  privacy_link = l.privacy_link;
  fb_link = l.fb_link;
}

void links::on_created() {
  // The store links default to the settings the engine carries, read once the
  // component is on its engine; a link the scene gave it before that stays.
  const auto& l = promo::settings(engine()).links;
  auto fill = [](std::string& link, const std::string& fallback) {
    if (link.empty()) link = fallback;
  };
  fill(android_app_link, l.android_app_link);
  fill(android_more_games, l.android_more_games);
  fill(ios_rate_app, l.ios_rate_app);
  fill(ios_more_app, l.ios_more_app);
  fill(amazon_app_link, l.amazon_app_link);
  fill(amazon_more_games, l.amazon_more_games);
  pick(true);
}
void links::on_started() { pick(false); }

void links::pick(bool on_create) {
  if (plate_form == game_for::android) {
    rate_us_link = android_app_link;
    more_games_link = android_more_games;
    if (on_create) more_games_link1 = android_more_games;
  } else {
    rate_us_link = amazon_app_link;
    more_games_link = amazon_more_games;
  }
  if (engine().app().platform == "IPhonePlayer") {
    const std::string& prefix = promo::settings(engine()).ios_store_prefix;
    rate_us_link = prefix + ios_rate_app;
    more_games_link = prefix + ios_more_app;
    more_games_link1 = prefix + ios_more_app;
  }
}

}  // namespace rf
