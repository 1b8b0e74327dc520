// Fuzzes the decoding of downloaded pictures with its size caps: any bytes
// give either a picture within the caps whose pixel buffer matches its size,
// or a failure with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/core/log.h"
#include "platform/net/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::log::set_quiet(true);
  constexpr int kMaxW = 512, kMaxH = 512;
  rf::net::DecodeResult r = rf::net::decode_picture(std::span<const std::uint8_t>(data, size), kMaxW, kMaxH);
  if (r.image) {
    const auto& im = *r.image;
    if (im.width <= 0 || im.height <= 0 || im.width > kMaxW || im.height > kMaxH) std::abort();
    if (im.rgba.size() != static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height) * 4) std::abort();
  } else if (r.error.empty()) {
    std::abort();
  }
  return 0;
}
