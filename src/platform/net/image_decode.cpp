#include "platform/net/image_decode.h"

#include <cstring>
#include <limits>

#include <stb_image.h>

namespace rf::net {
namespace {

bool is_png(std::span<const std::uint8_t> f) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return f.size() >= 8 && std::memcmp(f.data(), sig, 8) == 0;
}

bool is_jpeg(std::span<const std::uint8_t> f) { return f.size() >= 3 && f[0] == 0xFF && f[1] == 0xD8 && f[2] == 0xFF; }

DecodeResult failed(Failure f, std::string why) { return {nullptr, f, std::move(why)}; }

// The JPEG decoder trusts a Huffman table's code counts; a table that claims
// more than 256 codes makes it write past its own arrays. Every table of the
// file is checked before the decoder sees it.
bool jpeg_tables_sane(std::span<const std::uint8_t> f) {
  std::size_t i = 2;
  while (i + 1 < f.size()) {
    if (f[i] != 0xFF) return false;
    const std::uint8_t m = f[i + 1];
    if (m == 0xFF) {
      ++i;
      continue;
    }
    if (m == 0xD9) return true;
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 4 > f.size()) return false;
    const std::size_t len = (std::size_t(f[i + 2]) << 8) | f[i + 3];
    if (len < 2 || i + 2 + len > f.size()) return false;
    if (m == 0xC4) {
      std::size_t p = i + 4;
      const std::size_t end = i + 2 + len;
      while (p < end) {
        if (p + 17 > end) return false;
        std::size_t total = 0;
        for (int k = 1; k <= 16; ++k) total += f[p + k];
        if (total > 256 || p + 17 + total > end) return false;
        p += 17 + total;
      }
    }
    i += 2 + len;
    if (m == 0xDA) {  // entropy-coded data runs to the next marker
      while (i + 1 < f.size() && !(f[i] == 0xFF && f[i + 1] != 0x00 && !(f[i + 1] >= 0xD0 && f[i + 1] <= 0xD7))) ++i;
    }
  }
  return true;
}

}  // namespace

DecodeResult decode_picture(std::span<const std::uint8_t> file, int max_width, int max_height) {
  // stb_image reads many formats; only the two the servers use are let through.
  if (!is_png(file) && !is_jpeg(file)) return failed(Failure::not_an_image, "the body is not a JPEG or PNG picture");
  if (file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return failed(Failure::too_large, "the picture file is too large");
  const int len = static_cast<int>(file.size());
  if (is_jpeg(file) && !jpeg_tables_sane(file))
    return failed(Failure::not_an_image, "the JPEG picture has a damaged table");
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(file.data(), len, &w, &h, &comp))
    return failed(Failure::not_an_image, std::string("unreadable picture header: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0) return failed(Failure::not_an_image, "the picture has no pixels");
  if (w > max_width || h > max_height)
    return failed(Failure::too_many_pixels, "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                                                " pixels, more than " + std::to_string(max_width) + "x" +
                                                std::to_string(max_height));
  int dw = 0, dh = 0, dc = 0;
  stbi_uc* pixels = stbi_load_from_memory(file.data(), len, &dw, &dh, &dc, 4);
  if (!pixels) return failed(Failure::not_an_image, std::string("the picture cannot be decoded: ") + stbi_failure_reason());
  if (dw != w || dh != h) {
    stbi_image_free(pixels);
    return failed(Failure::not_an_image, "the picture's size changed while decoding");
  }
  auto img = std::make_shared<Image>();
  img->width = dw;
  img->height = dh;
  img->rgba.assign(pixels, pixels + static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4);
  stbi_image_free(pixels);
  return {img, Failure::none, {}};
}

}  // namespace rf::net
