// The float text the web build writes (its library cannot format floats):
// it must read back as the same float and be as short as the standard's
// shortest form, which the desktop writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/prefs/store.h"

namespace rf::prefs {
namespace {

std::string std_text(float f) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  EXPECT_EQ(ec, std::errc{});
  return std::string(buf, end);
}

TEST(ShortestFloatText, KnownValues) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},         {-0.0f, "-0"},          {1.0f, "1"},          {0.1f, "0.1"},
      {-2.5f, "-2.5"},     {100000.0f, "1e+05"},   {123456.0f, "123456"}, {1e-7f, "1e-07"},
      {0.75f, "0.75"},     {3.4028235e38f, "3.4028235e+38"}, {1.17549435e-38f, "1.1754944e-38"},
      {INFINITY, "inf"},   {-INFINITY, "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortest_float_text(c.value), c.text) << c.text;
  EXPECT_EQ(shortest_float_text(NAN), "nan");
}

// Random bit patterns over the whole range, denormals included: every text
// reads back bit for bit and is no longer than the standard's shortest.
TEST(ShortestFloatText, RoundTripsAndIsShortest) {
  std::mt19937 rng(24);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    const std::string t = shortest_float_text(f);
    const float back = std::strtof(t.c_str(), nullptr);
    std::uint32_t back_bits;
    std::memcpy(&back_bits, &back, sizeof back);
    ASSERT_EQ(back_bits, bits) << t;
    ASSERT_EQ(t.size(), std_text(f).size()) << t << " against " << std_text(f);
    ++checked;
  }
  EXPECT_GT(checked, 190000);
}

}  // namespace
}  // namespace rf::prefs
