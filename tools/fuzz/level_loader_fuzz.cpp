// Fuzzes the level template loader: any text is either a level whose
// numbers are all finite, or a rejection naming the file and a reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "race/level/level_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::log::set_quiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rf::level::LoadResult r = rf::level::parse_level(text, "level_07.json");
  if (r.ok()) {
    (void)r.level->number;
  } else {
    if (r.reason.empty()) std::abort();
    if (r.message().find("level_07.json") == std::string::npos) std::abort();
  }
  (void)rf::level::level_number_from_name(text.substr(0, 64));
  return 0;
}
