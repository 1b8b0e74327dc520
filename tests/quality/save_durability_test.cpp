// Saves survive the game being killed at any moment: the game binary runs
// its save loop (level wins, car and upgrade purchases, medic packs, paid
// revives, written through the preference keys in the game's order) and is
// killed with SIGKILL at a random moment, again and again on the same data
// folder. After each kill the store must open without being set aside, pass
// SQLite's integrity check, and hold exactly the state after every
// acknowledged action plus a beginning of the one under way: no
// acknowledged write lost, nothing written that the game never wrote, no
// coins below zero, no purchase paid for without its item.
//
// RF_KILL_ROUNDS sets the number of kills (default 200); RF_QUALITY_LONG=1
// makes it 1000.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "quality_support.h"
#include "runner/bench_mode.h"

namespace rf::quality {
namespace {

// Records every write, so the state after each of them can be rebuilt.
class RecordingStore final : public prefs::Store {
 public:
  explicit RecordingStore(prefs::MemoryStore& base) : base_(base) {}
  const prefs::Value* find(std::string_view key) const override { return base_.find(key); }
  void set(std::string_view key, prefs::Value value) override {
    writes.push_back({std::string(key), value});
    base_.set(key, std::move(value));
  }
  std::vector<prefs::Entry> entries() const override { return base_.entries(); }
  std::vector<prefs::Entry> writes;

 private:
  prefs::MemoryStore& base_;
};

prefs::MemoryStore copy_of(const prefs::Store& s) {
  prefs::MemoryStore m;
  for (const auto& e : s.entries()) m.set(e.key, e.value);
  return m;
}

bool same(const std::vector<prefs::Entry>& a, const std::vector<prefs::Entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
  return true;
}

std::string describe(const std::vector<prefs::Entry>& es) {
  std::string out;
  for (const auto& e : es) out += "  " + e.describe() + "\n";
  return out;
}

std::string integrity(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string e = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return e;
  }
  std::string result;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result;
}

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Reads "ack N" lines until `deadline_ms` (or the pipe closes); returns the highest N.
long read_acks(int fd, double deadline_ms, std::string& carry, long acked) {
  char buf[4096];
  for (;;) {
    const double left = deadline_ms - now_ms();
    int timeout = deadline_ms < 0 ? -1 : static_cast<int>(left);
    if (deadline_ms >= 0 && left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, timeout < 0 ? -1 : std::max(timeout, 0));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    carry.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = carry.find('\n')) != std::string::npos) {
      long v = 0;
      if (std::sscanf(carry.c_str(), "ack %ld", &v) == 1) acked = std::max(acked, v);
      carry.erase(0, nl + 1);
    }
  }
  return acked;
}

TEST(SaveDurability, KilledAtRandomMomentsTheStoreHoldsEveryAcknowledgedAction) {
  const long rounds = env_number("RF_KILL_ROUNDS", env_number("RF_QUALITY_LONG", 0) ? 1000 : 200);
  const unsigned seed = static_cast<unsigned>(env_number("RF_KILL_SEED", std::random_device{}()));
  SCOPED_TRACE("RF_KILL_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  log::set_quiet(true);

  ScratchDir dir;
  const auto file = prefs::store_path(dir.path());
  prefs::MemoryStore state;  // the verified state of the file so far
  long total_acks = 0, torn = 0, before_first = 0;
  // The game takes some milliseconds to start and open its store. A third of
  // the kills fall anywhere in that start; the others some milliseconds into
  // the actions.
  std::bernoulli_distribution during_start(1.0 / 3.0);
  std::uniform_real_distribution<double> start_window(0.0, 40.0), into_actions(0.0, 10.0);

  for (long round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const unsigned child_seed = static_cast<unsigned>(rng());
    Child c = spawn({game_binary(), "--bench", "save-loop", "--data-dir", dir.path().string(), "--seed",
                     std::to_string(child_seed)});
    ASSERT_GE(c.pid, 0) << "cannot start " << game_binary();
    std::string carry;
    long acked = 0;
    if (during_start(rng)) {
      acked = read_acks(c.out, now_ms() + start_window(rng), carry, 0);
    } else {
      const double give_up = now_ms() + 5000.0;
      while (acked == 0 && now_ms() < give_up) acked = read_acks(c.out, now_ms() + 1.0, carry, acked);
      acked = read_acks(c.out, now_ms() + into_actions(rng), carry, acked);
    }
    kill(c.pid, SIGKILL);
    int status = 0;
    waitpid(c.pid, &status, 0);
    acked = read_acks(c.out, -1, carry, acked);
    close(c.out);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save loop ended on its own: " << status;
    total_acks += acked;
    if (acked == 0) ++before_first;

    // The writes the child made, rebuilt: the defaults, then each action.
    prefs::MemoryStore model = copy_of(state);
    RecordingStore rec(model);
    keys::write_startup_defaults(rec, 10, false);
    keys::write_main_menu_defaults(rec);
    std::vector<std::size_t> ends{rec.writes.size()};  // ends[n]: writes done when action n finished
    std::mt19937 child_rng(child_seed);
    for (long n = 1; n <= acked + 1; ++n) {
      bench::save_action(rec, child_rng);
      ends.push_back(rec.writes.size());
    }

    if (!std::filesystem::exists(file)) {
      // Killed before the store was created: nothing was acknowledged.
      ASSERT_EQ(acked, 0);
      continue;
    }
    ASSERT_EQ(integrity(file), "ok");
    auto reopened = prefs::SqliteStore::open(file);
    ASSERT_TRUE(reopened->persistent());
    ASSERT_TRUE(reopened->set_aside_path().empty()) << "the store was set aside";
    const auto actual = reopened->entries();
    EXPECT_EQ(bench::check_save_state(*reopened), "");

    // Acknowledged writes all there; beyond them at most a beginning of the next action.
    const std::size_t lo = acked == 0 ? 0 : ends[static_cast<std::size_t>(acked)];
    const std::size_t hi = ends[static_cast<std::size_t>(acked + 1)];
    prefs::MemoryStore replay = copy_of(state);
    std::size_t j = 0;
    for (; j < lo; ++j) replay.set(rec.writes[j].key, rec.writes[j].value);
    bool matched = false;
    for (;; ++j) {
      if (same(replay.entries(), actual)) {
        matched = true;
        if (j > lo && j < hi) ++torn;
        break;
      }
      if (j >= hi) break;
      replay.set(rec.writes[j].key, rec.writes[j].value);
    }
    ASSERT_TRUE(matched) << acked << " actions acknowledged; the file holds\n"
                         << describe(actual) << "and after them the game would hold\n"
                         << describe(replay.entries());
    state = copy_of(*reopened);
    reopened.reset();
  }
  log::set_quiet(false);
  std::printf("save durability: %ld kills, %ld actions acknowledged, %ld kills before the first, %ld inside an "
              "action; final coins %d, levels unlocked %d\n",
              rounds, total_acks, before_first, torn, state.get_int(keys::total_coins.name),
              state.get_int(keys::levels_unlocked.name));
  EXPECT_GT(total_acks, rounds) << "the kills should mostly come after some actions";
}

}  // namespace
}  // namespace rf::quality
