// Fuzzes what the cross-promotion server and the geo lookup send: a links
// file split into entries, each entry checked as a link and as a name and
// its store identifier read, and the same bytes read as a geo reply. What
// comes out is bounded as the checks promise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/promo_text.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::log::set_quiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& entry : rf::promo::split_entries(text, rf::promo::links_separators)) {
    if (entry.empty()) std::abort();
    const std::string link = rf::promo::checked_link(entry, "fuzz entry");
    if (link.size() > 2048) std::abort();
    const std::string name = rf::promo::checked_name(entry);
    if (name.size() > 64) std::abort();
    for (unsigned char c : name)
      if (c < 0x20 || c == 0x7f) std::abort();
    (void)rf::promo::identifier_of(entry);
  }
  if (auto country = rf::promo::country_from_geo_reply(text)) {
    for (unsigned char c : *country)
      if (c < 0x20) std::abort();
  }
  return 0;
}
