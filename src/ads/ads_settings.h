// The settings of the game's ads and cross-promotion: the two family servers,
// the geo lookup page, the store link prefixes, the privacy pages, the share
// headline, the analytics endpoint, the link registry's defaults and the
// bounds of every download. Read from assets/config/settings.json, then from
// an override file (--settings). The defaults name no service: nothing is
// requested, the game plays offline with its built-in content.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/net/http_client.h"

namespace rf::promo {

struct LinkDefaults {
  std::string android_app_link;
  std::string android_more_games;
  std::string ios_rate_app;
  std::string ios_more_app;
  std::string amazon_app_link;
  std::string amazon_more_games;
  std::string more_games_link1;
  std::string privacy_link;
  std::string fb_link;
};

struct Settings {
  std::string local_host;       ///< empty: no cross-promotion server is asked
  std::string global_host;
  std::string geo_page;         ///< empty: the country is not looked up
  std::string more_games_page;
  std::string android_store_prefix = "market://details?id=";
  std::string ios_store_prefix = "itms-apps://apps.example/app/id";
  std::string ad_privacy_page = "https://ads.roadfire.invalid/privacy";
  std::string share_headline = "Roadfire";
  std::string share_plugin_class = "com.roadfire.share.SharePlugin";
  std::string analytics_endpoint;  ///< empty: events stay in the queue
  std::string ads_config = "config/ads.json";      ///< under the assets folder unless absolute
  std::string accounts = "config/accounts.json";   ///< under the assets folder unless absolute
  LinkDefaults links;
  net::Limits http;
};

/// The settings `engine` carries (the built-in defaults until some are installed).
const Settings& settings(const Engine& engine);
/// Installs the run's settings on its engine.
void set_settings(Engine& engine, Settings s);

/// Reads `file` over `base`: every field present and valid replaces base's
/// value; a bad field is logged with the file, the field and the reason and
/// keeps base's value. A missing or malformed file is logged and gives `base`.
Settings read_settings(const std::filesystem::path& file, Settings base);
/// Loads the shipped settings (assets/config/settings.json over the built-in
/// defaults), then `override_file` when given, into `out`.
/// Returns false when the override file is missing, unreadable, not JSON or
/// not an object; `problem` (when given) then says which, else it is logged.
/// `out` holds the shipped settings then.
bool load_settings(Settings& out, const std::filesystem::path& override_file = {}, std::string* problem = nullptr);

/// A path of the settings resolved against the assets folder.
std::filesystem::path asset_path(const std::string& p);

}  // namespace rf::promo
