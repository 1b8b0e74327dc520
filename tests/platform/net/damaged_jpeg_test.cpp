#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/net/image_decode.h"

namespace rf::net {
namespace {

std::vector<std::uint8_t> read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  EXPECT_TRUE(f) << path;
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// JPEGs the fuzzer found: a Huffman table claiming more codes than a table
// can hold (the decoder wrote past its arrays), a scan naming a table the
// file never defines (the decoder read far outside its arrays with whatever
// memory stood there), and such an oversized table hidden behind a fill byte
// and a stuffed zero in the scan data, which a check reading "FF 00" as a
// marker steps over. All are turned away before the decoder sees them; sound
// JPEGs, one with that fill byte and stuffed zero in its scan, still decode.
TEST(DamagedJpeg, BadHuffmanTablesAreRejectedBeforeDecoding) {
  const std::string dir = std::string(RF_SOURCE_DIR) + "/tools/fuzz/";
  for (const char* name : {"crashers/image_decode/crash-bbdb5cd07d3145014f2ca4fb039c377d0474815a",
                           "crashers/image_decode/undefined-huffman-table.jpg",
                           "crashers/image_decode/stuffed-zero-hides-huffman-table.jpg"}) {
    const DecodeResult r = decode_picture(read(dir + name), 2048, 2048);
    EXPECT_EQ(r.image, nullptr) << name;
    EXPECT_NE(r.error.find("damaged table"), std::string::npos) << name << ": " << r.error;
  }
  for (const char* name : {"corpus/image_decode/seed_8x8.jpg", "corpus/image_decode/seed_8x8_fill_before_stuffed_zero.jpg"}) {
    const DecodeResult good = decode_picture(read(dir + name), 2048, 2048);
    ASSERT_NE(good.image, nullptr) << name << ": " << good.error;
    EXPECT_EQ(good.image->width, 8) << name;
  }
}

// A picture of the given shape as the promo server's painter writes it: a
// sequential JPEG, its colours subsampled below quality 90.
std::vector<std::uint8_t> written_jpeg(int w, int h, int comp, int quality) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * comp);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 37) ^ (i / 7));
  std::vector<std::uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, comp, px.data(), quality);
  return out;
}

// Offset of the first byte of scan data.
std::size_t scan_start(const std::vector<std::uint8_t>& f) {
  for (std::size_t i = 2; i + 3 < f.size();) {
    const std::size_t len = (std::size_t(f[i + 2]) << 8) | f[i + 3];
    if (f[i + 1] == 0xDA) return i + 2 + len;
    i += 2 + len;
  }
  ADD_FAILURE() << "no scan";
  return f.size();
}

// JPEGs the fuzzer found whose tables are sound by their counts but whose
// scans the decoder cannot follow: sequential scans that say they end at the
// DC coefficient and name an AC table the file never defines (the decoder
// decodes every coefficient of a sequential scan, and its slow Huffman path
// read at symbol index -1 and -13193 with what stood in that table's place),
// and scan data that runs out inside a block (its bit reader then shifted by
// 32 bits and more). A progressive picture is refused as a whole.
TEST(DamagedJpeg, ScansTheDecoderWouldMisreadAreRejectedBeforeDecoding) {
  const std::string dir = std::string(RF_SOURCE_DIR) + "/tools/fuzz/crashers/image_decode/";
  std::vector<std::uint8_t> progressive = written_jpeg(16, 16, 3, 80);
  *std::find(progressive.begin() + 2, progressive.end(), 0xC0) = 0xC2;
  const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
      {read(dir + "scan-symbol-index-minus-one.jpg"), "damaged table"},
      {read(dir + "scan-symbol-index-far-below.jpg"), "damaged table"},
      {read(dir + "scan-shift-past-32-bits.jpg"), "scan data is damaged"},
      {progressive, "progressive"},
  };
  for (const auto& [file, why] : cases) {
    SCOPED_TRACE(why);
    const DecodeResult r = decode_picture(file, 2048, 2048);
    EXPECT_EQ(r.image, nullptr);
    EXPECT_EQ(r.failure, Failure::not_an_image);
    EXPECT_NE(r.error.find(why), std::string::npos) << r.error;
  }
}

// The scan walk counts blocks the way the decoder does for every shape of
// picture (one or three components, subsampled or not, sizes off the 8 and
// 16 pixel grid): each sound picture decodes, and the same picture with its
// scan data cut to half is refused.
TEST(DamagedJpeg, SoundPicturesOfEveryShapeDecodeAndTheirCutScansAreRefused) {
  for (int comp : {1, 3})
    for (int quality : {50, 95})
      for (auto [w, h] : {std::pair{1, 1}, {8, 8}, {17, 9}, {33, 47}, {250, 3}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " comp " + std::to_string(comp) + " quality " +
                     std::to_string(quality));
        const std::vector<std::uint8_t> f = written_jpeg(w, h, comp, quality);
        const DecodeResult good = decode_picture(f, 2048, 2048);
        ASSERT_NE(good.image, nullptr) << good.error;
        EXPECT_EQ(good.image->width, w);
        EXPECT_EQ(good.image->height, h);
        const std::size_t start = scan_start(f), data = f.size() - 2 - start;
        std::vector<std::uint8_t> cut(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(start + data / 2));
        cut.insert(cut.end(), {0xFF, 0xD9});
        const DecodeResult r = decode_picture(cut, 2048, 2048);
        EXPECT_EQ(r.image, nullptr);
        EXPECT_NE(r.error.find("scan data is damaged"), std::string::npos) << r.error;
      }
}

// Restart markers every three blocks (the last interval short), each one
// resetting the DC prediction: the walk follows them as the decoder does and
// the flat grey blocks come out at their own values.
TEST(DamagedJpeg, RestartIntervalsAreFollowedAndTheirPictureDecodes) {
  const auto f = read(std::string(RF_SOURCE_DIR) + "/tools/fuzz/corpus/image_decode/seed_32x16_grey_restart_every_3_blocks.jpg");
  const DecodeResult r = decode_picture(f, 2048, 2048);
  ASSERT_NE(r.image, nullptr) << r.error;
  ASSERT_EQ(r.image->width, 32);
  ASSERT_EQ(r.image->height, 16);
  const int grey[8] = {16, 40, 64, 100, 128, 160, 200, 240};
  for (int b = 0; b < 8; ++b) {
    const int x = (b % 4) * 8 + 3, y = (b / 4) * 8 + 4;
    EXPECT_NEAR(r.image->rgba[(static_cast<std::size_t>(y) * 32 + x) * 4], grey[b], 1) << "block " << b;
  }
}

}  // namespace
}  // namespace rf::net
