#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/net/image_decode.h"

namespace rf::net {
namespace {

// A JPEG whose Huffman table claims more codes than a table can hold (found
// by the fuzzer) is turned away before the decoder can write past its arrays.
TEST(DamagedJpeg, AnOversizedHuffmanTableIsRejectedBeforeDecoding) {
  const std::string dir = std::string(RF_SOURCE_DIR) + "/tools/fuzz/crashers/image_decode/";
  std::ifstream f(dir + "crash-bbdb5cd07d3145014f2ca4fb039c377d0474815a", std::ios::binary);
  ASSERT_TRUE(f);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  DecodeResult r = decode_picture(bytes, 2048, 2048);
  EXPECT_EQ(r.image, nullptr);
  EXPECT_NE(r.error.find("damaged table"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace rf::net
