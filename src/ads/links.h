// The link registry: this game's and the publisher's store pages, the rate
// and more-games links the buttons open, the privacy and social pages.
// The shared links are picked from the platform when created and when started.
#pragma once

#include <string>

#include "ads/ads_settings.h"
#include "platform/core/engine.h"

namespace rf {

class links : public Component {
 public:
  enum class game_for { android = 0, amazon = 1 };

  void on_created() override;
  void on_started() override;

  game_for plate_form = game_for::android;
  std::string android_app_link;
  std::string android_more_games;
  std::string ios_rate_app;
  std::string ios_more_app;
  std::string amazon_app_link;
  std::string amazon_more_games;

  static inline std::string rate_us_link;
  static inline std::string more_games_link;
  static inline std::string more_games_link1;
  static inline std::string privacy_link;
  static inline std::string fb_link;

  /// Sets the shared links to the settings' defaults (at the start of a run).
  static void reset_shared(const promo::Settings& s);

 private:
  void pick(bool on_create);
};

}  // namespace rf
