#include "platform/net/image_decode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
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

// The system's JPEG decoder trusts more of a file than it should, and the
// picture comes from a server, so the whole stream is walked here first the
// way the decoder will read it. A Huffman table claiming more than 256 codes
// makes it write past its arrays; a scan naming a table the file never
// defined (a sequential scan always uses both of its components' tables,
// whatever its spectral range says) makes it decode with whatever memory
// stands there, far outside its arrays; scan data that runs out in the middle
// of a block makes its bit reader shift by 32 bits and more; a DC value whose
// dequantized value overflows is signed overflow in its arithmetic. Each
// sequential scan is decoded symbol by symbol with the file's own tables,
// which is linear in the file's size (every block takes at least two bits).
// Progressive pictures are refused: checking their refinement scans means
// keeping every coefficient, and the posters are sequential JPEGs.
struct JpegHuffman {
  bool defined = false;
  std::array<std::uint8_t, 17> count{};  // codes of each length 1..16
  std::array<std::uint8_t, 256> values{};
};

struct JpegComponent {
  int id = 0, h = 1, v = 1, tq = 0;
};

// Reads entropy-coded bits as the decoder does: "FF 00" is a data byte FF,
// FF bytes before another byte are fill, and any other "FF xx" is a marker
// that ends the data. Running into a marker or the file's end is "out".
class ScanBits {
 public:
  ScanBits(std::span<const std::uint8_t> f, std::size_t at) : f_(f), at_(at) {}
  int bit() {
    if (left_ == 0 && !next_byte()) return -1;
    --left_;
    return (byte_ >> left_) & 1;
  }
  int bits(int n, int& out) {  // 0 when out of data
    out = 0;
    for (int k = 0; k < n; ++k) {
      const int b = bit();
      if (b < 0) return 0;
      out = (out << 1) | b;
    }
    return 1;
  }
  // Drops what is left of the current byte and any bytes up to the next
  // marker; true when that marker is a restart marker, read past it.
  bool restart() {
    left_ = 0;
    while (next_byte()) {
    }
    if (marker_ < 0xD0 || marker_ > 0xD7) return false;
    at_ = marker_end_;
    marker_ = -1;
    return true;
  }

 private:
  bool next_byte() {
    if (marker_ >= 0 || at_ >= f_.size()) return false;
    std::uint8_t b = f_[at_];
    if (b == 0xFF) {
      std::size_t j = at_ + 1;
      while (j < f_.size() && f_[j] == 0xFF) ++j;
      if (j >= f_.size()) return false;
      if (f_[j] != 0x00) {
        marker_ = f_[j];
        marker_end_ = j + 1;
        return false;
      }
      at_ = j + 1;
    } else {
      ++at_;
    }
    byte_ = b;
    left_ = 8;
    return true;
  }
  std::span<const std::uint8_t> f_;
  std::size_t at_;
  std::size_t marker_end_ = 0;
  int marker_ = -1;
  int byte_ = 0, left_ = 0;
};

// The symbol the next code stands for: -1 for bits no code of the table
// starts with, -2 when the data runs out first.
int huffman_symbol(ScanBits& in, const JpegHuffman& t) {
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= 16; ++len) {
    const int b = in.bit();
    if (b < 0) return -2;
    code |= b;
    const int n = t.count[len];
    if (code - first < n) return t.values[index + code - first];
    index += n;
    first = (first + n) << 1;
    code <<= 1;
  }
  return -1;
}

std::string damaged_scan(const char* why) { return std::string("the JPEG picture's scan data is damaged: ") + why; }

// Decodes one block's symbols (its DC difference and AC run/size pairs) the
// way the sequential decoder does, keeping the component's DC prediction.
std::string check_block(ScanBits& in, const JpegHuffman& dc, const JpegHuffman& ac, int dc_quant, int& dc_pred) {
  const int t = huffman_symbol(in, dc);
  if (t == -2) return damaged_scan("it ends inside a block");
  if (t < 0) return damaged_scan("a code its DC table does not have");
  int diff = 0;
  if (t > 0) {
    int raw = 0;
    if (!in.bits(t, raw)) return damaged_scan("it ends inside a block");
    diff = raw < (1 << (t - 1)) ? raw - (1 << t) + 1 : raw;
  }
  dc_pred += diff;  // stays small: the previous value passed the check below, a difference is under 2^11
  // The decoder keeps the prediction in an int and multiplies it by the
  // quantizer in int, for a 16-bit coefficient.
  constexpr std::int64_t lo = std::numeric_limits<std::int16_t>::min(), hi = std::numeric_limits<std::int16_t>::max();
  const std::int64_t dequantized = std::int64_t(dc_pred) * dc_quant;
  if (dc_pred < lo || dc_pred > hi || dequantized < lo || dequantized > hi) return damaged_scan("a DC value out of range");
  int k = 1;
  while (k < 64) {
    const int rs = huffman_symbol(in, ac);
    if (rs == -2) return damaged_scan("it ends inside a block");
    if (rs < 0) return damaged_scan("a code its AC table does not have");
    const int r = rs >> 4, s = rs & 15;
    if (s == 0) {
      if (rs != 0xF0) break;
      k += 16;
      continue;
    }
    k += r + 1;
    int raw = 0;
    if (!in.bits(s, raw)) return damaged_scan("it ends inside a block");
  }
  return {};
}

std::string jpeg_problem(std::span<const std::uint8_t> f) {
  const std::string bad_table = "the JPEG picture has a damaged table";
  JpegHuffman tables[2][4];  // [DC, AC][table id]
  bool quant_defined[4] = {};
  int quant_dc[4] = {};
  std::vector<JpegComponent> frame;
  int width = 0, height = 0, restart_interval = 0;
  std::size_t i = 2;
  while (i + 1 < f.size()) {
    if (f[i] != 0xFF) return bad_table;
    const std::uint8_t m = f[i + 1];
    if (m == 0xFF) {
      ++i;
      continue;
    }
    if (m == 0xD9) return {};
    if (m == 0x00) return bad_table;  // a stuffed zero belongs to scan data; here it is no marker
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 4 > f.size()) return bad_table;
    const std::size_t len = (std::size_t(f[i + 2]) << 8) | f[i + 3];
    if (len < 2 || i + 2 + len > f.size()) return bad_table;
    const std::size_t p0 = i + 4, end = i + 2 + len;
    if (m == 0xC4) {
      std::size_t p = p0;
      while (p < end) {
        if (p + 17 > end) return bad_table;
        const int table_class = f[p] >> 4, id = f[p] & 15;
        if (table_class > 1 || id > 3) return bad_table;
        JpegHuffman t;
        std::size_t total = 0;
        int free_codes = 1;  // codes of the current length still unassigned
        for (int k = 1; k <= 16; ++k) {
          t.count[k] = f[p + k];
          total += t.count[k];
          free_codes = free_codes * 2 - t.count[k];
          if (free_codes < 0) return bad_table;  // more codes than the lengths allow
        }
        if (total > 256 || p + 17 + total > end) return bad_table;
        // The decoder's quick lookup of codes up to 9 bits long marks "no
        // code here" with 255, so a 256th code that short decodes as another.
        if (total == 256 && std::accumulate(t.count.begin() + 10, t.count.end(), 0) == 0) return bad_table;
        for (std::size_t v = 0; v < total; ++v) {
          t.values[v] = f[p + 17 + v];
          // A DC value is the bit length of a difference: at most 11 for 8-bit samples.
          if (table_class == 0 && t.values[v] > 11) return bad_table;
        }
        t.defined = true;
        tables[table_class][id] = t;
        p += 17 + total;
      }
    } else if (m == 0xDB) {
      std::size_t p = p0;
      while (p < end) {
        const int precision = f[p] >> 4, id = f[p] & 15;
        const std::size_t size = precision == 0 ? 64 : 128;
        if (precision > 1 || id > 3 || p + 1 + size > end) return bad_table;
        quant_defined[id] = true;
        quant_dc[id] = precision == 0 ? f[p + 1] : (f[p + 1] << 8) | f[p + 2];
        p += 1 + size;
      }
    } else if (m == 0xDD) {
      if (len != 4) return bad_table;
      restart_interval = (f[p0] << 8) | f[p0 + 1];
    } else if (m == 0xC2) {
      return "progressive JPEG pictures are not taken";
    } else if (m == 0xC0 || m == 0xC1) {
      if (!frame.empty() || len < 8) return bad_table;
      height = (f[p0 + 1] << 8) | f[p0 + 2];
      width = (f[p0 + 3] << 8) | f[p0 + 4];
      const int n = f[p0 + 5];
      if (f[p0] != 8 || width == 0 || height == 0 || (n != 1 && n != 3 && n != 4) || len != 8 + 3 * std::size_t(n))
        return bad_table;
      for (int c = 0; c < n; ++c) {
        const std::uint8_t* q = &f[p0 + 6 + 3 * c];
        JpegComponent comp{q[0], q[1] >> 4, q[1] & 15, q[2]};
        if (comp.h < 1 || comp.h > 4 || comp.v < 1 || comp.v > 4 || comp.tq > 3) return bad_table;
        frame.push_back(comp);
      }
    } else if (m == 0xDA) {
      if (frame.empty()) return bad_table;
      if (p0 >= end) return bad_table;
      const std::size_t n = f[p0];
      if (n == 0 || n > frame.size() || len != 6 + 2 * n) return bad_table;
      struct InScan {
        int comp;
        const JpegHuffman* dc;
        const JpegHuffman* ac;
      };
      std::vector<InScan> scan;
      for (std::size_t c = 0; c < n; ++c) {
        const int id = f[p0 + 1 + 2 * c], dc = f[p0 + 2 + 2 * c] >> 4, ac = f[p0 + 2 + 2 * c] & 15;
        auto it = std::find_if(frame.begin(), frame.end(), [&](const JpegComponent& k) { return k.id == id; });
        if (it == frame.end() || dc > 3 || ac > 3) return bad_table;
        if (!tables[0][dc].defined || !tables[1][ac].defined || !quant_defined[it->tq]) return bad_table;
        scan.push_back({static_cast<int>(it - frame.begin()), &tables[0][dc], &tables[1][ac]});
      }
      if (f[p0 + 1 + 2 * n] != 0 || f[p0 + 3 + 2 * n] != 0) return bad_table;  // sequential: whole blocks, one pass
      int h_max = 1, v_max = 1;
      for (const JpegComponent& c : frame) {
        h_max = std::max(h_max, c.h);
        v_max = std::max(v_max, c.v);
      }
      // Blocks in the order and number the decoder reads them: a scan of one
      // component covers that component's own block grid, an interleaved scan
      // whole MCUs of every component in it.
      ScanBits in(f, end);
      std::vector<int> dc_pred(frame.size(), 0);
      int todo = restart_interval > 0 ? restart_interval : std::numeric_limits<int>::max();
      auto after_unit = [&]() -> std::string {
        if (--todo > 0) return {};
        todo = restart_interval > 0 ? restart_interval : std::numeric_limits<int>::max();
        std::fill(dc_pred.begin(), dc_pred.end(), 0);
        if (!in.restart()) return "stop";
        return {};
      };
      auto block = [&](const InScan& s) {
        return check_block(in, *s.dc, *s.ac, quant_dc[frame[s.comp].tq], dc_pred[s.comp]);
      };
      std::string problem;
      if (n == 1) {
        const JpegComponent& c = frame[scan[0].comp];
        const int cw = (width * c.h + h_max - 1) / h_max, ch = (height * c.v + v_max - 1) / v_max;
        const int bw = (cw + 7) >> 3, bh = (ch + 7) >> 3;
        for (int y = 0; y < bh && problem.empty(); ++y)
          for (int x = 0; x < bw && problem.empty(); ++x) {
            problem = block(scan[0]);
            if (problem.empty()) problem = after_unit();
          }
      } else {
        const int mcu_x = (width + h_max * 8 - 1) / (h_max * 8), mcu_y = (height + v_max * 8 - 1) / (v_max * 8);
        for (int y = 0; y < mcu_y && problem.empty(); ++y)
          for (int x = 0; x < mcu_x && problem.empty(); ++x) {
            for (const InScan& s : scan)
              for (int b = 0; b < frame[s.comp].h * frame[s.comp].v && problem.empty(); ++b) problem = block(s);
            if (problem.empty()) problem = after_unit();
          }
      }
      // "stop": a restart point without its restart marker, where the
      // decoder ends the scan and goes on with the marker it finds.
      if (!problem.empty() && problem != "stop") return problem;
    }
    i = end;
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
        if (j >= f.size()) return bad_table;
        if (f[j] == 0x00 || (f[j] >= 0xD0 && f[j] <= 0xD7)) {
          i = j + 1;
          continue;
        }
        i = j - 1;  // at "FF marker"
        break;
      }
    }
  }
  return {};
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
  if (is_jpeg(file)) {
    if (std::string problem = jpeg_problem(file); !problem.empty()) return failed(Failure::not_an_image, problem);
  }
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
