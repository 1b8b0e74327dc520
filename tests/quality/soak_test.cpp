// Back-to-back races in one process, as a long session plays them: every
// race is built, raced by the player bot to its end and torn down, and the
// resident memory after the last race stays within 2 MB of what it was
// after the fifth. Leaks are LeakSanitizer's to report in the sanitizer
// build, where the resident figure means nothing (the allocator holds freed
// memory back on purpose) and fewer races run.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/log.h"
#include "quality_support.h"
#include "runner/bench_mode.h"

#if defined(__SANITIZE_ADDRESS__)
#define RF_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RF_UNDER_ASAN 1
#endif
#endif

namespace rf::quality {
namespace {

#ifdef RF_UNDER_ASAN
constexpr bool kMeasureMemory = false;
constexpr long kDefaultRaces = 6;
#else
constexpr bool kMeasureMemory = true;
constexpr long kDefaultRaces = 50;
#endif

TEST(Soak, BackToBackRacesKeepTheirMemory) {
  const long races = quality::env_number("RF_SOAK_RACES", kDefaultRaces);
  ASSERT_GE(races, 6);
  log::set_quiet(true);
  long after_fifth = 0, after_last = 0;
  int won = 0;
  for (long i = 1; i <= races; ++i) {
    bench::RaceConfig c;
    c.level = static_cast<int>((i - 1) % 4) + 1;
    c.cars = 2;
    c.seed = static_cast<std::uint64_t>(i);
    const bench::RaceResult r = bench::race(c);
    ASSERT_TRUE(r.ok) << "race " << i;
    EXPECT_EQ(r.log_errors, 0) << "race " << i;
    EXPECT_FALSE(r.outcome.empty()) << "race " << i << " did not come to its end";
    won += r.outcome == "won";
    if (i == 5) after_fifth = bench::resident_kb();
    after_last = bench::resident_kb();
  }
  log::set_quiet(false);
  std::printf("soak: %ld races, %d won; resident after the fifth %.2f MB, after the last %.2f MB\n", races, won,
              double(after_fifth) / 1024.0, double(after_last) / 1024.0);
  if (kMeasureMemory) {
    EXPECT_LE(after_last - after_fifth, 2048) << "kB grown from the fifth race to the last";
  }
}

}  // namespace
}  // namespace rf::quality
