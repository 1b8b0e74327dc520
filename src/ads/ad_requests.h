// The game's ad requests: the gated, ungated and network-specific
// interstitial requests, the banner methods and the silencing of the custom
// banner, as the level bootstrap, the level interface and the menu call them.
// Every request goes to the engine's ad manager; without one nothing happens.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace rf::promo {

/// The ad package's network index of an ad network key ("admob" 0,
/// "chartboost" 3, "vendorads" 4, "heyzap" 5, "applovin" 6, "facebook" 7);
/// -1 for no key or any other string (compared exactly).
int network_index_of(std::string_view ad_is);

/// Returns at once unless the release gate and the country gate pass; then
/// as show_ad_without_date_checker.
void show_ad_with_date_checker(Engine& engine, const std::string& ad_is = {});
/// A known key asks for that network's interstitial, anything else for the mediation order.
void show_ad_without_date_checker(Engine& engine, const std::string& ad_is = {});
/// Past level `untillWhichLevel`: mediation order. Up to it: that network's
/// interstitial when ready, else the game's own interstitial (online only);
/// an unknown key gives no ad at all.
void show_ad_network_specific(Engine& engine, const std::string& ad_is, int untillWhichLevel);
/// A smart banner at the bottom.
void Show_Banner(Engine& engine);
/// Hides every banner (the custom banner through the package's notice).
void Hide_Banner(Engine& engine);
/// The level bootstrap's Hide_Banner: silences the custom banner first (its
/// object given by the scene, else looked up by tag), then hides every banner.
/// `banner_script` is updated with what the lookup found.
void Hide_Banner_silencing(const GameObject& caller, Handle<GameObject>& banner_script);

}  // namespace rf::promo
