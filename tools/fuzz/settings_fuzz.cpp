// Fuzzes the settings file of the ads and cross-promotion: any bytes read
// over the built-in settings give settings whose fields are either read
// from the file or kept from the base.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ads/ads_settings.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::log::set_quiet(true);
  // The reader takes a path: hand it an in-memory file.
  static const int fd = memfd_create("settings_fuzz", 0);
  if (fd < 0) std::abort();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const rf::promo::Settings base;
  rf::promo::Settings s = rf::promo::read_settings(path, base);
  (void)s.local_host.size();
  (void)s.links.privacy_link.size();
  return 0;
}
