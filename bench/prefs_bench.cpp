// Preference store speed: what one write (committed to disk) and one read
// cost, as Google Benchmark means and, after them, as a per-call latency
// distribution with the median the game budgets for (write <= 100 us,
// read <= 2 us). The store file lives in a scratch folder under $TMPDIR.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/sqlite_store.h"

namespace {

using rf::prefs::SqliteStore;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 300;  // about as many as a long-played game holds

// Made on first use and the same for every later call. mkdtemp writes the unique name over the X's
// in place, so it needs the string's own buffer. main removes the folder at the end.
std::filesystem::path scratch_dir() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rf_prefs_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

// Built once and kept, so the timed loops do not pay for putting the names together.
const std::vector<std::string>& keys() {
  static const std::vector<std::string> k = [] {
    std::vector<std::string> out;
    for (int i = 0; i < kKeys; ++i) out.push_back("weapon_" + std::to_string(i) + "_clipsize");
    return out;
  }();
  return k;
}

// Opens the named store and writes all 300 keys. It aborts when the store is not persistent, since
// the figures would then not be those of a file on disk.
std::unique_ptr<SqliteStore> filled_store(const std::string& name) {
  auto store = SqliteStore::open(scratch_dir() / name);
  if (!store->persistent()) std::abort();
  for (int i = 0; i < kKeys; ++i) {
    // The types take turns: key 3 holds the int 3, key 4 the float 2.0, key 5 the string "value
    // 5". Each type gets 100 keys.
    switch (i % 3) {
      case 0: store->set_int(keys()[i], i); break;
      case 1: store->set_float(keys()[i], static_cast<float>(i) * 0.5f); break;
      default: store->set_string(keys()[i], "value " + std::to_string(i)); break;
    }
  }
  return store;
}

void BM_WriteInt(benchmark::State& state) {
  auto store = filled_store("write_int.db");
  // The first write goes to key 1000 % 300 = 100. That key comes round again at n = 1300, with
  // another value, so no write repeats what is stored.
  std::int32_t n = 1000;
  for (auto _ : state) {
    store->set_int(keys()[static_cast<std::size_t>(n % kKeys)], n);  // always a new value
    ++n;
  }
}
BENCHMARK(BM_WriteInt);

void BM_WriteString(benchmark::State& state) {
  auto store = filled_store("write_string.db");
  std::string value = "Chile 0000";
  int n = 0;
  for (auto _ : state) {
    // Writes 0 to 299 end in '0', 300 to 599 in '1', and after 3000 the digit starts over, still
    // unlike the '9' before it. The length never changes.
    value.back() = static_cast<char>('0' + n / kKeys % 10);  // each pass over the keys writes new values
    store->set_string(keys()[static_cast<std::size_t>(n % kKeys)], value);
    ++n;
  }
}
BENCHMARK(BM_WriteString);

// Walks through all the keys, of which a third were filled as ints, so the mean also covers asking
// for an int where another type was stored.
void BM_ReadInt(benchmark::State& state) {
  auto store = filled_store("read.db");
  std::size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store->get_int(keys()[n++ % kKeys]));
}
BENCHMARK(BM_ReadInt);

void BM_ReadString(benchmark::State& state) {
  auto store = filled_store("read.db");
  std::size_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store->get_string(keys()[n++ % kKeys]));
}
BENCHMARK(BM_ReadString);

// filled_store writes only keys that begin with weapon_, so this lookup misses every time.
void BM_HasKeyMissing(benchmark::State& state) {
  auto store = filled_store("read.db");
  for (auto _ : state) benchmark::DoNotOptimize(store->has_key("share_us_propmt"));
}
BENCHMARK(BM_HasKeyMissing);

// The filled store is closed at the end of its block, before the timed opens of the same file
// begin.
void BM_OpenFilledStore(benchmark::State& state) {
  { filled_store("open.db"); }
  // The opened store is a temporary, destroyed within the iteration, so the time includes closing
  // it.
  for (auto _ : state) benchmark::DoNotOptimize(SqliteStore::open(scratch_dir() / "open.db"));
}
BENCHMARK(BM_OpenFilledStore)->Unit(benchmark::kMicrosecond);

struct Spread {
  double median_us, p99_us, max_us;
};

// Sorts the caller's vector in place, which must not be empty. With 20,000 samples the median is
// index 10,000 and p99 index 19,800.
Spread spread(std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[us.size() * 99 / 100], us.back()};
}

// Per-call latencies: the means above hide the checkpoint stalls that a
// frame would feel.
void print_latencies() {
  auto store = filled_store("latency.db");

  constexpr int kWrites = 20000;
  std::vector<double> writes;
  writes.reserve(kWrites);
  for (int i = 0; i < kWrites; ++i) {
    const auto t0 = Clock::now();
    // The value rises with each write, so a key never gets the one it already holds.
    store->set_int(keys()[static_cast<std::size_t>(i % kKeys)], 1000 + i);
    writes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }

  // One read is shorter than the clock's resolution: time batches of 100.
  constexpr int kBatches = 20000, kBatch = 100;
  std::vector<double> reads;
  reads.reserve(kBatches);
  // Uses up the results so that the reads cannot be optimised away. It has 64 bits because the
  // writes above leave values near 20,000, and two million of them add up to about 4e10.
  std::int64_t sink = 0;
  for (int b = 0; b < kBatches; ++b) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) sink += store->get_int(keys()[static_cast<std::size_t>((b + i) % kKeys)]);
    // Each sample is the mean of 100 reads, so the read p99 and max describe batches; a single
    // slow read is spread over its batch.
    reads.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kBatch);
  }
  benchmark::DoNotOptimize(sink);

  const Spread w = spread(writes);
  const Spread r = spread(reads);
  std::printf("\nprefs store latency (%d keys, file under %s)\n", kKeys, scratch_dir().c_str());
  std::printf("  write median %7.2f us   p99 %7.2f us   max %8.2f us   (%d committed writes; goal median <= 100 us) %s\n",
              w.median_us, w.p99_us, w.max_us, kWrites, w.median_us <= 100.0 ? "ok" : "OVER");
  std::printf("  read  median %7.3f us   p99 %7.3f us   max %8.3f us   (%d batches of %d; goal <= 2 us) %s\n",
              r.median_us, r.p99_us, r.max_us, kBatches, kBatch, r.median_us <= 2.0 ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  rf::log::set_quiet(true);
  benchmark::Initialize(&argc, argv);
  // Stops on a mistyped option before the scratch folder has been made, so nothing is left to
  // remove.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_latencies();
  std::error_code ec;
  // The stores are closed by now. With the error code, a failed removal neither throws nor changes
  // the exit status.
  std::filesystem::remove_all(scratch_dir(), ec);
  return 0;
}
