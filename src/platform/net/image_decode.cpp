#include "platform/net/image_decode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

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
// more than 256 codes makes it write past its own arrays. It also decodes a
// scan with whatever memory stands where a table the file never defined
// would be, and reads far outside its arrays with it. Every table of the file
// is checked, and every scan must name tables defined before it.
bool jpeg_tables_sane(std::span<const std::uint8_t> f) {
  bool defined[2][4] = {};  // [DC, AC][table id]
  std::size_t i = 2;
  while (i + 1 < f.size()) {
    if (f[i] != 0xFF) return false;
    const std::uint8_t m = f[i + 1];
    if (m == 0xFF) {
      ++i;
      continue;
    }
    if (m == 0xD9) return true;
    if (m == 0x00) return false;  // a stuffed zero belongs to scan data; here it is no marker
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
        const int table_class = f[p] >> 4, id = f[p] & 15;
        if (table_class > 1 || id > 3) return false;
        defined[table_class][id] = true;
        p += 17 + total;
      }
    }
    if (m == 0xDA) {
      // Components, each with its DC and AC table; then the spectral range
      // and the refinement bits. A first DC pass decodes with the DC tables,
      // any pass over the AC coefficients with the AC tables.
      const std::size_t p = i + 4, end = i + 2 + len;
      if (p >= end) return false;
      const std::size_t n = f[p];
      if (n == 0 || n > 4 || p + 1 + 2 * n + 3 > end) return false;
      const std::uint8_t ss = f[p + 1 + 2 * n], se = f[p + 2 + 2 * n], ah = f[p + 3 + 2 * n] >> 4;
      for (std::size_t c = 0; c < n; ++c) {
        const std::uint8_t tables = f[p + 2 + 2 * c];
        const int dc = tables >> 4, ac = tables & 15;
        if (dc > 3 || ac > 3) return false;
        if (ss == 0 && ah == 0 && !defined[0][dc]) return false;
        if (se > 0 && !defined[1][ac]) return false;
      }
    }
    i += 2 + len;
    if (m == 0xDA) {
      // Entropy-coded data runs to the next marker, read the way the decoder
      // reads it: FF bytes before another byte are fill, so "FF FF 00" is one
      // stuffed data byte and not a marker 00 whose "length" would step over
      // the table after it; restart markers belong to the data.
      while (i < f.size()) {
        if (f[i] != 0xFF) {
          ++i;
          continue;
        }
        std::size_t j = i + 1;
        while (j < f.size() && f[j] == 0xFF) ++j;
        if (j >= f.size()) return false;
        if (f[j] == 0x00 || (f[j] >= 0xD0 && f[j] <= 0xD7)) {
          i = j + 1;
          continue;
        }
        i = j - 1;  // at "FF marker"
        break;
      }
    }
  }
  return true;
}

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Samples per pixel for a PNG colour type, with the bit depths it allows; 0
// for a colour type or depth the format does not have.
int png_channels(int colour_type, int depth) {
  const bool d8_16 = depth == 8 || depth == 16;
  const bool d1_8 = depth == 1 || depth == 2 || depth == 4 || depth == 8;
  switch (colour_type) {
    case 0: return d1_8 || depth == 16 ? 1 : 0;
    case 2: return d8_16 ? 3 : 0;
    case 3: return d1_8 ? 1 : 0;
    case 4: return d8_16 ? 2 : 0;
    case 6: return d8_16 ? 4 : 0;
    default: return 0;
  }
}

// Bytes of filtered image data a PNG's header implies: one filter byte per
// row plus the packed samples, summed over the seven passes when interlaced.
std::uint64_t png_raw_size(std::uint64_t w, std::uint64_t h, int channels, int depth, bool interlaced) {
  auto rows = [&](std::uint64_t pw, std::uint64_t ph) -> std::uint64_t {
    if (pw == 0 || ph == 0) return 0;
    return ph * (1 + (pw * std::uint64_t(channels) * std::uint64_t(depth) + 7) / 8);
  };
  if (!interlaced) return rows(w, h);
  static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::uint64_t total = 0;
  for (const auto& p : kPass) {
    const std::uint64_t pw = w > std::uint64_t(p[0]) ? (w - p[0] + p[2] - 1) / p[2] : 0;
    const std::uint64_t ph = h > std::uint64_t(p[1]) ? (h - p[1] + p[3] - 1) / p[3] : 0;
    total += rows(pw, ph);
  }
  return total;
}

// The PNG decoder sizes its buffers from what the file claims: a chunk length
// past the end of the file, or a small image-data stream that inflates far
// beyond what the header's size needs, makes it allocate gigabytes. The
// chunks are walked and the image data inflated into a counting sink first,
// stopping as soon as it passes the size the header implies.
DecodeResult png_checked(std::span<const std::uint8_t> f, int max_width, int max_height) {
  constexpr std::size_t kSig = 8, kHead = 8, kCrc = 4;
  std::size_t i = kSig;
  std::uint64_t expected = 0;
  bool have_header = false, have_data = false, data_ended = false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return failed(Failure::not_an_image, "the PNG picture cannot be checked");
  struct End {
    z_stream* z;
    ~End() { inflateEnd(z); }
  } end{&z};
  std::array<std::uint8_t, 16384> sink;
  std::uint64_t inflated = 0;

  while (true) {
    if (i + kHead > f.size()) return failed(Failure::not_an_image, "the PNG picture is cut short");
    const std::uint32_t len = be32(&f[i]);
    const std::uint8_t* type = &f[i + 4];
    if (len > 0x7fffffffu || len + kCrc > f.size() - i - kHead)
      return failed(Failure::not_an_image, "a PNG chunk claims " + std::to_string(len) + " bytes, more than the file holds");
    const std::uint8_t* data = &f[i + kHead];
    const bool is_ihdr = std::memcmp(type, "IHDR", 4) == 0;
    if (have_header == is_ihdr) return failed(Failure::not_an_image, "the PNG picture does not start with its header");
    if (is_ihdr) {
      if (len != 13) return failed(Failure::not_an_image, "the PNG header has the wrong length");
      const std::uint32_t w = be32(data), h = be32(data + 4);
      const int depth = data[8], colour = data[9], interlace = data[12];
      if (w == 0 || h == 0) return failed(Failure::not_an_image, "the picture has no pixels");
      if (w > std::uint32_t(max_width) || h > std::uint32_t(max_height))
        return failed(Failure::too_many_pixels, "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                                                    " pixels, more than " + std::to_string(max_width) + "x" +
                                                    std::to_string(max_height));
      const int channels = png_channels(colour, depth);
      if (channels == 0 || data[10] != 0 || data[11] != 0 || interlace > 1)
        return failed(Failure::not_an_image, "the PNG header names a format that does not exist");
      expected = png_raw_size(w, h, channels, depth, interlace == 1);
      have_header = true;
    } else if (std::memcmp(type, "CgBI", 4) == 0) {
      return failed(Failure::not_an_image, "the PNG picture is in a device-specific variant");
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (data_ended) return failed(Failure::not_an_image, "the PNG picture has image data after its end");
      have_data = true;
      z.next_in = const_cast<Bytef*>(data);
      z.avail_in = len;
      while (z.avail_in > 0 && !data_ended) {
        z.next_out = sink.data();
        z.avail_out = sink.size();
        const int rc = inflate(&z, Z_NO_FLUSH);
        inflated += sink.size() - z.avail_out;
        if (inflated > expected)
          return failed(Failure::too_large, "the PNG picture's data inflates past the " + std::to_string(expected) +
                                                " bytes its size needs");
        if (rc == Z_STREAM_END) {
          data_ended = true;
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
          return failed(Failure::not_an_image, std::string("the PNG picture's data is damaged: ") +
                                                   (z.msg ? z.msg : "inflate failed"));
        } else if (rc == Z_BUF_ERROR && z.avail_out != 0) {
          break;  // wants the next chunk
        }
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    i += kHead + len + kCrc;
  }
  if (!have_data) return failed(Failure::not_an_image, "the PNG picture has no image data");
  if (!data_ended) return failed(Failure::not_an_image, "the PNG picture's data is cut short");
  return {};
}

// The size of a w x h picture scaled down, proportions kept, to fit a
// fit_w x fit_h box (never up, never below one pixel).
void fitted_size(int w, int h, int fit_w, int fit_h, int& out_w, int& out_h) {
  out_w = w;
  out_h = h;
  if (fit_w <= 0 || fit_h <= 0 || (w <= fit_w && h <= fit_h)) return;
  const double scale = std::min(double(fit_w) / w, double(fit_h) / h);
  out_w = std::max(1, std::min(fit_w, static_cast<int>(w * scale)));
  out_h = std::max(1, std::min(fit_h, static_cast<int>(h * scale)));
}

// Each output pixel is the mean of the source pixels it covers: one pass
// over the source, whatever the scale.
void shrink_into(const stbi_uc* src, int w, int h, std::vector<std::uint8_t>& out, int nw, int nh) {
  out.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4, 0);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(nw) * 4);
  for (int oy = 0; oy < nh; ++oy) {
    const int y0 = static_cast<int>(std::int64_t(oy) * h / nh), y1 = static_cast<int>(std::int64_t(oy + 1) * h / nh);
    std::fill(row.begin(), row.end(), 0u);
    for (int y = y0; y < y1; ++y) {
      const stbi_uc* line = src + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
      for (int ox = 0; ox < nw; ++ox) {
        const int x0 = static_cast<int>(std::int64_t(ox) * w / nw), x1 = static_cast<int>(std::int64_t(ox + 1) * w / nw);
        std::uint32_t* acc = &row[static_cast<std::size_t>(ox) * 4];
        for (int x = x0; x < x1; ++x)
          for (int c = 0; c < 4; ++c) acc[c] += line[static_cast<std::size_t>(x) * 4 + c];
      }
    }
    for (int ox = 0; ox < nw; ++ox) {
      const int x0 = static_cast<int>(std::int64_t(ox) * w / nw), x1 = static_cast<int>(std::int64_t(ox + 1) * w / nw);
      const std::uint32_t n = static_cast<std::uint32_t>((x1 - x0) * (y1 - y0));
      for (int c = 0; c < 4; ++c)
        out[(static_cast<std::size_t>(oy) * nw + ox) * 4 + c] =
            static_cast<std::uint8_t>((row[static_cast<std::size_t>(ox) * 4 + c] + n / 2) / n);
    }
  }
}

}  // namespace

DecodeResult decode_picture(std::span<const std::uint8_t> file, int max_width, int max_height, int fit_width,
                            int fit_height) {
  // stb_image reads many formats; only the two the servers use are let through.
  if (!is_png(file) && !is_jpeg(file)) return failed(Failure::not_an_image, "the body is not a JPEG or PNG picture");
  if (file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return failed(Failure::too_large, "the picture file is too large");
  const int len = static_cast<int>(file.size());
  if (is_jpeg(file) && !jpeg_tables_sane(file))
    return failed(Failure::not_an_image, "the JPEG picture has a damaged table");
  if (is_png(file)) {
    if (DecodeResult r = png_checked(file, max_width, max_height); r.failure != Failure::none) return r;
  }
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
  fitted_size(dw, dh, fit_width, fit_height, img->width, img->height);
  if (img->width == dw && img->height == dh)
    img->rgba.assign(pixels, pixels + static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4);
  else
    shrink_into(pixels, dw, dh, img->rgba, img->width, img->height);
  stbi_image_free(pixels);
  return {img, Failure::none, {}};
}

}  // namespace rf::net
