/*
 * Keeps the built-in promotion entries in function-local statics, built on the first call and
 * alive until the process ends, so callers may hold on to the returned references.
 */
#include "ads/promo_catalogue.h"

namespace rf::promo {

const std::vector<PromoGame>& builtin_games() {
  // Rows count from 0 and slots from 1: slot 3 is games[2], Dune Dash. Reordering rows changes
  // what a slot shows.
  static const std::vector<PromoGame> games = {
      {"Skyline Drift", "com.roadfire.skylinedrift", "icon_1", "poster_1", "banner_1"},
      {"Harbor Haul", "com.roadfire.harborhaul", "icon_2", "poster_2", "banner_2"},
      {"Dune Dash", "com.roadfire.dunedash", "icon_3", "poster_3", "banner_3"},
      {"Metro Rush", "com.roadfire.metrorush", "icon_4", "poster_4", "banner_4"},
      {"Frost Rally", "com.roadfire.frostrally", "icon_5", "poster_5", "banner_5"},
  };
  return games;
}

const PromoGame& builtin_interstitial_game() {
  static const PromoGame g{"Canyon Jumper", "com.roadfire.canyonjumper", "icon_0", "poster_0", "banner_0"};
  return g;
}

}  // namespace rf::promo
