#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rf::net
