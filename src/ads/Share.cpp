/*
 * Looks the share plugin up at start and hands it the settings' headline with a fixed subject and
 * a text ending in the rating link. The plugin pointer is static, so every Share component uses
 * the result of the latest Android lookup.
 */
#include "ads/Share.h"

#include "ads/ads_settings.h"
#include "ads/links.h"
#include "platform/core/log.h"

namespace rf {

void Share::on_started() {
  if (engine().app().platform != "Android") return;
  sharePluginClass = share::find_plugin(engine(), promo::settings(engine()).share_plugin_class);
  log::info(sharePluginClass ? "sharePluginClass is not null" : "sharePluginClass is null");
  // Both flags only mirror whether the plugin was found; nothing else is looked up for them.
  playerClass = sharePluginClass != nullptr;
  currActivity = playerClass;
}

void Share::share_game() {
  if (engine().app().platform == "Android") {
    CallShare();
    return;
  }
  log::info("share: there is no share sheet on " + engine().app().platform);
}

void Share::CallShare() {
  CallShare(promo::settings(engine()).share_headline, "Real awesome game", "Try this game as a challenge " + links::rate_us_link);
}

void Share::CallShare(const std::string& handline, const std::string& subject, const std::string& text) {
  log::info("share call start");
  if (sharePluginClass)
    sharePluginClass->share(handline, subject, text);
  else
    log::info("share: no share plugin");
  log::info("share call end");
}

}  // namespace rf
