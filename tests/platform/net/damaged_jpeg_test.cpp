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
// can hold (the decoder wrote past its arrays), and a scan naming a table the
// file never defines (the decoder read far outside its arrays with whatever
// memory stood there). Both are turned away before the decoder sees them; a
// sound JPEG still decodes.
TEST(DamagedJpeg, BadHuffmanTablesAreRejectedBeforeDecoding) {
  const std::string dir = std::string(RF_SOURCE_DIR) + "/tools/fuzz/";
  for (const char* name : {"crashers/image_decode/crash-bbdb5cd07d3145014f2ca4fb039c377d0474815a",
                           "crashers/image_decode/undefined-huffman-table.jpg"}) {
    const DecodeResult r = decode_picture(read(dir + name), 2048, 2048);
    EXPECT_EQ(r.image, nullptr) << name;
    EXPECT_NE(r.error.find("damaged table"), std::string::npos) << name << ": " << r.error;
  }
  const DecodeResult good = decode_picture(read(dir + "corpus/image_decode/seed_8x8.jpg"), 2048, 2048);
  ASSERT_NE(good.image, nullptr) << good.error;
  EXPECT_EQ(good.image->width, 8);
}

}  // namespace
}  // namespace rf::net
