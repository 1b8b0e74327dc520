// What the cross-promotion presenters share: the ad manager and the network
// state they look at, the rule that copies fetched native content (never a
// game's own store link), development-only error lines and store pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ads/promo_picture.h"
#include "platform/ads/ad_manager.h"
#include "platform/core/engine.h"

namespace rf {
class Get_Data_From_Server;
}

namespace rf::promo {

/// The engine's ad manager, or null.
inline ads::AdManager* ad_manager(const Engine& e) { return e.ads(); }
/// Whether the ad package lets ads be shown (false without a manager).
inline bool ads_may_be_shown(const Engine& e) { return e.ads() && e.ads()->ads_may_be_shown(); }
/// The device has internet, as the last network results say.
inline bool online(Engine& e) { return e.app().internet != Reachability::not_reachable; }

/// Whether a fetched link may be shown by this game: it names a game (an
/// identifier after "=") and that game is not this one.
bool promotes_another_game(std::string_view link, std::string_view own_identifier);

/// Copies every fetched native slot whose picture arrived and whose link is
/// another game's into the presenter's own arrays (slots 1.. of the fetcher).
void copy_native_content(const Get_Data_From_Server& fetcher, std::string_view own_identifier,
                         std::vector<Picture>& images, std::vector<std::string>& links,
                         std::vector<std::string>& names);

/// An error line in development builds only.
void dev_error(std::string_view text);

/// The Android store page of an application identifier, by the engine's settings.
std::string store_page(const Engine& e, std::string_view pkg_id);

}  // namespace rf::promo
