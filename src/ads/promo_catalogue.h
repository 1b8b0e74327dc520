// The publisher's other games as the game knows them without a network: the
// built-in content of the cross-promotion presenters (names, application
// identifiers and pictures the project made, in assets/promo/builtin/).
#pragma once

#include <string>
#include <vector>

namespace rf::promo {

struct PromoGame {
  std::string name;
  std::string app_id;  ///< application identifier on the store
  std::string icon;    ///< built-in picture names
  std::string poster;
  std::string banner;
};

/// Five games, in the order of the presenters' slots 1..5.
const std::vector<PromoGame>& builtin_games();
/// The built-in full-screen picture of the custom interstitial (its slot 0) and its game.
const PromoGame& builtin_interstitial_game();

}  // namespace rf::promo
