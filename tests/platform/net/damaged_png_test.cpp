// PNG files that would make the decoder allocate far more than their header's
// size needs: image data that inflates past it (a zip bomb) and chunks that
// claim more bytes than the file holds. Pictures built here from raw rows, so
// the exact data size of every colour type, depth and interlacing is known.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/net/image_decode.h"

namespace rf::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, as PNG stores its numbers: 784 becomes 00 00 03 10.
void put32(Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Appends one PNG chunk: length, four-letter type, data, checksum. The length counts the data
// alone, while the checksum covers type and data, which is why start is taken after the length has
// been written.
void chunk(Bytes& out, const char* type, const Bytes& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

Bytes deflated(const Bytes& raw) {
  // n goes in as the room available, the worst case for this input, and comes back as the size
  // really used; the buffer is then cut to that.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(n);
  EXPECT_EQ(compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  out.resize(n);
  return out;
}

// channels has to match the colour type. It is not written to the file; raw_rows needs it to work
// out row sizes.
struct Format {
  int colour, depth, channels;
};

Bytes png(std::uint32_t w, std::uint32_t h, Format f, bool interlaced, const Bytes& idat) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  // Depth, colour type, the compression and filter methods (0 is the only one defined for each)
  // and the interlace flag. With width and height this makes the 13 bytes of the header.
  ihdr.insert(ihdr.end(), {std::uint8_t(f.depth), std::uint8_t(f.colour), 0, 0, std::uint8_t(interlaced)});
  chunk(out, "IHDR", ihdr);
  // Colour type 3 needs a palette before the image data. Sixteen entries of three bytes cover
  // every index that 4 bits can hold.
  if (f.colour == 3) chunk(out, "PLTE", Bytes(16 * 3, 0x80));
  // Split in two chunks: the data stream runs across IDAT boundaries.
  const std::size_t half = idat.size() / 2;
  chunk(out, "IDAT", Bytes(idat.begin(), idat.begin() + static_cast<std::ptrdiff_t>(half)));
  chunk(out, "IDAT", Bytes(idat.begin() + static_cast<std::ptrdiff_t>(half), idat.end()));
  chunk(out, "IEND", {});
  return out;
}

// Filtered rows of zero pixels, counted pixel by pixel over the passes.
Bytes raw_rows(std::uint32_t w, std::uint32_t h, Format f, bool interlaced) {
  // First column and row of a pass, and the distance to the next ones.
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  // The seven passes of PNG's Adam7 interlacing, or a single pass over every pixel.
  const std::vector<Pass> passes =
      interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                 : std::vector<Pass>{{0, 0, 1, 1}};
  std::size_t bytes = 0;
  for (const Pass& p : passes) {
    std::size_t cols = 0;
    for (std::uint32_t x = p.x0; x < w; x += p.dx) ++cols;
    // A pass without columns has no rows either, not even their filter bytes. In the 3x2 case the
    // second pass starts at column 4 and is skipped here.
    if (cols == 0) continue;
    // One filter byte, then the pixel bits rounded up to whole bytes. For 13 pixels of 1 bit that
    // is 1 + (13 + 7) / 8 = 3 bytes a row, or 21 for the 7 rows.
    for (std::uint32_t y = p.y0; y < h; y += p.dy) bytes += 1 + (cols * f.channels * f.depth + 7) / 8;
  }
  return Bytes(bytes, 0);
}

TEST(DamagedPng, DataOfExactlyTheHeadersSizeDecodesAndOneByteMoreIsRefused) {
  struct Case {
    const char* name;
    std::uint32_t w, h;
    Format f;
    bool interlaced;
  } cases[] = {
      {"grey 1 bit", 13, 7, {0, 1, 1}, false},
      {"grey 16 bit", 5, 3, {0, 16, 1}, false},
      {"palette 4 bit, interlaced", 9, 10, {3, 4, 1}, true},
      {"rgb 8 bit, interlaced", 11, 9, {2, 8, 3}, true},
      {"grey and alpha, one pixel, interlaced", 1, 1, {4, 8, 2}, true},
      {"rgba 16 bit, interlaced with empty passes", 3, 2, {6, 16, 4}, true},
      {"rgba 8 bit", 16, 16, {6, 8, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes raw = raw_rows(c.w, c.h, c.f, c.interlaced);
    DecodeResult ok = decode_picture(png(c.w, c.h, c.f, c.interlaced, deflated(raw)), 64, 64);
    ASSERT_NE(ok.image, nullptr) << ok.error;
    EXPECT_EQ(ok.image->width, int(c.w));
    EXPECT_EQ(ok.image->height, int(c.h));
    // The header stays the same and the data grows by a single byte, so the limit is tested
    // exactly where it lies.
    raw.push_back(0);
    DecodeResult over = decode_picture(png(c.w, c.h, c.f, c.interlaced, deflated(raw)), 64, 64);
    EXPECT_EQ(over.image, nullptr);
    EXPECT_EQ(over.failure, Failure::too_large) << over.error;
  }
}

// 16x16 pixels whose data inflates to 16 MB from about 16 kB: refused after
// the first bytes past the 784 its header needs, without decoding.
TEST(DamagedPng, ZipBombIsRefused) {
  const Format rgb{2, 8, 3};
  const Bytes bomb = png(16, 16, rgb, false, deflated(Bytes(16u << 20, 0)));
  // Makes sure the file itself is small, so that the refusal is about what the data inflates to.
  ASSERT_LT(bomb.size(), 32u * 1024u);
  DecodeResult r = decode_picture(bomb, 512, 512);
  EXPECT_EQ(r.image, nullptr);
  EXPECT_EQ(r.failure, Failure::too_large);
  // 16 rows of 1 filter byte and 16 * 3 colour bytes: 16 * 49 = 784.
  EXPECT_NE(r.error.find("784 bytes"), std::string::npos) << r.error;
}

TEST(DamagedPng, BrokenStructureIsRefused) {
  const Format rgb{2, 8, 3};
  const Bytes good = png(4, 4, rgb, false, deflated(raw_rows(4, 4, rgb, false)));
  // Damages a fresh copy, so that the cases do not affect each other. The checksums are not
  // brought up to date, yet each case expects the message about its own damage.
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  // The signature takes 8 bytes and the header chunk 25: 4 length, 4 type, 13 data and 4 checksum.
  // This is the top byte of the first data chunk's length, and setting it to 0x40 claims about 1
  // GB; 8 bytes further on the compressed data begins.
  const std::size_t first_idat = 8 + 25;
  // Offsets used below: the end chunk has no data and is 12 bytes long, and the bit depth is byte
  // 24, after the signature, the chunk's length and type, and the two sizes. The last case is one
  // pixel wider than the cap of 512.
  struct Case {
    const char* name;
    Bytes file;
    Failure failure;
    const char* says;
  } cases[] = {
      {"chunk longer than the file", with([&](Bytes& b) { b[first_idat] = 0x40; }), Failure::not_an_image,
       "more than the file holds"},
      {"cut inside the data", Bytes(good.begin(), good.begin() + first_idat + 12), Failure::not_an_image,
       "more than the file holds"},
      {"no end chunk", Bytes(good.begin(), good.end() - 12),
       Failure::not_an_image, "cut short"},
      {"damaged data stream", with([&](Bytes& b) { b[first_idat + 8] ^= 0xff; }), Failure::not_an_image,
       "damaged"},
      {"bit depth the colour type lacks", with([&](Bytes& b) { b[8 + 8 + 8] = 4; }), Failure::not_an_image,
       "does not exist"},
      {"too wide for the cap", png(513, 1, rgb, false, deflated(raw_rows(513, 1, rgb, false))),
       Failure::too_many_pixels, "513x1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeResult r = decode_picture(c.file, 512, 512);
    EXPECT_EQ(r.image, nullptr);
    EXPECT_EQ(r.failure, c.failure) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

// The fuzzer's find: a 16x16 picture whose image-data chunk claims 1 GB.
TEST(DamagedPng, FuzzerFoundOversizedChunkIsRefused) {
  const std::string path = std::string(RF_SOURCE_DIR) +
                           "/tools/fuzz/crashers/image_decode/oom-8239e762455b306274a579c1c12997018fcc5af6";
  std::ifstream f(path, std::ios::binary);
  // Stops here if the sample cannot be opened, since an empty input would be refused for another
  // reason.
  ASSERT_TRUE(f) << path;
  // The extra parentheses around the first argument are needed: without them this line would
  // declare a function.
  const Bytes bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  DecodeResult r = decode_picture(bytes, 512, 512);
  EXPECT_EQ(r.image, nullptr);
  EXPECT_NE(r.error.find("more than the file holds"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace rf::net
