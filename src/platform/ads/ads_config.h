// Configuration of the ad package: whether ads may be shown, the test
// networks with their readiness and fill per kind of ad, and the mediation
// that picks a network for banners, interstitials and rewarded videos.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rf::ads {

enum class AdKind { banner, interstitial, rewarded };

/// One kind of ad of one network.
struct KindConfig {
  bool ready = false;  ///< the network serves this kind at all
  float fill = 1.0f;   ///< 0..1: chance that a load brings an ad
};

struct NetworkConfig {
  int index = 0;       ///< the package's network number, 0..9
  std::string name;    ///< shown on its test ads and passed to rewarded-video completions
  KindConfig banner, interstitial, rewarded;
  const KindConfig& of(AdKind k) const {
    return k == AdKind::banner ? banner : k == AdKind::interstitial ? interstitial : rewarded;
  }
};

enum class Mediation { order, percent };

struct WeightedNetwork {
  int index = 0;
  float percent = 0.0f;
};

struct AdsConfig {
  bool ads_may_be_shown = true;
  bool banners_enabled = true;
  Mediation interstitial_mediation = Mediation::order;
  std::vector<int> interstitial_order;              ///< used with Mediation::order
  std::vector<WeightedNetwork> interstitial_percent;  ///< used with Mediation::percent
  std::vector<int> banner_order;
  std::vector<int> rewarded_order;
  float load_seconds = 1.5f;      ///< real seconds a network takes to load an ad
  float retry_seconds = 15.0f;    ///< real seconds before a load that brought nothing is tried again
  float interstitial_close_after = 2.0f;  ///< real seconds before the test interstitial can be closed
  float rewarded_seconds = 5.0f;  ///< real seconds a test rewarded video plays
  int sort_order = 1000;          ///< canvas sort order of the test ads (above the game's interface)
  std::vector<NetworkConfig> networks;

  /// The network with this index, or null.
  const NetworkConfig* network(int index) const;
};

/// Reads the configuration file. A missing or malformed file, or a bad field,
/// is logged with the file and the field; the result then keeps the defaults
/// for what could not be read (no networks when the list is unusable).
AdsConfig load_ads_config(const std::filesystem::path& path);
/// The same from JSON text; `origin` names the source in log lines.
AdsConfig parse_ads_config(const std::string& json_text, const std::string& origin);

}  // namespace rf::ads
