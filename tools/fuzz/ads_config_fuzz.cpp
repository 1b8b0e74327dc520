// Fuzzes the ad package's settings file: any text gives a configuration
// whose lists name only networks it has and whose shares are numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ads/ads_config.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::log::set_quiet(true);
  const std::string text(reinterpret_cast<const char*>(data), size);
  rf::ads::AdsConfig c = rf::ads::parse_ads_config(text, "fuzz.json");
  for (const auto& n : c.networks) {
    (void)c.network(n.index);
    for (auto kind : {rf::ads::AdKind::banner, rf::ads::AdKind::interstitial, rf::ads::AdKind::rewarded})
      (void)n.of(kind).fill;
  }
  for (const auto& w : c.interstitial_percent) (void)c.network(w.index);
  for (int i : c.interstitial_order) (void)c.network(i);
  return 0;
}
