// A write that returned is on disk: a child process writes preferences and
// acknowledges each one through a pipe, is killed with SIGKILL at a random
// point, and every acknowledged value must be there after a reopen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>

#include "platform/prefs/sqlite_store.h"
#include "prefs_test_util.h"

namespace rf::prefs {
namespace {

constexpr int kWritesPerRound = 4000;
constexpr int kKeys = 300;
constexpr int kRounds = 6;

// Write number `i` of round `round`: its key and value. Types rotate so
// that a key changes type between writes too.
std::string key_of(int i) { return "key_" + std::to_string(i % kKeys); }

Value value_of(int round, int i) {
  const int n = round * 1000000 + i;
  switch ((i / kKeys + round) % 3) {
    case 0: return std::int32_t{n};
    case 1: return static_cast<float>(n) + 0.5f;
    default: return "value " + std::to_string(n);
  }
}

[[noreturn]] void child_writes(const std::filesystem::path& path, int round, int ack_fd) {
  log::set_quiet(true);
  auto store = SqliteStore::open(path);
  if (!store->persistent() || !store->set_aside_path().empty()) _exit(3);
  for (std::int32_t i = 0; i < kWritesPerRound; ++i) {
    store->set(key_of(i), value_of(round, i));
    if (write(ack_fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  // Wait for the kill even when every write is done, so each round ends
  // the same way.
  for (;;) pause();
}

TEST(KillDurability, EveryAcknowledgedWriteSurvivesSigkill) {
  test::LogCapture log;
  test::ScratchDir dir;
  const auto path = dir / "prefs.db";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  std::map<std::string, Value> expected;  // latest acknowledged value per key
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      child_writes(path, round, fds[1]);
    }
    close(fds[1]);

    const int kill_after = std::uniform_int_distribution<int>(1, kWritesPerRound - 1)(rng);
    int acked = -1;  // highest acknowledged write number
    bool killed = false;
    std::int32_t buf[256];
    std::size_t carry = 0;  // bytes of a partly read acknowledgement
    for (;;) {
      const ssize_t n = read(fds[0], reinterpret_cast<char*>(buf) + carry, sizeof buf - carry);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the child is gone and the pipe is drained
      const std::size_t bytes = carry + static_cast<std::size_t>(n);
      const std::size_t whole = bytes / sizeof(std::int32_t);
      for (std::size_t k = 0; k < whole; ++k) {
        ASSERT_EQ(buf[k], acked + 1) << "acknowledgements arrive in order";
        acked = buf[k];
        expected[key_of(acked)] = value_of(round, acked);
      }
      carry = bytes % sizeof(std::int32_t);
      std::memmove(buf, reinterpret_cast<char*>(buf) + whole * sizeof(std::int32_t), carry);
      if (!killed && acked + 1 >= kill_after) {
        kill(pid, SIGKILL);
        killed = true;
      }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child did not die by the kill (exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
    ASSERT_GE(acked, 0);

    // Check the file as it was left, before the store can touch it.
    ASSERT_EQ(test::integrity(path), "ok");
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store->persistent());
    ASSERT_TRUE(store->set_aside_path().empty());
    // The write in flight at the kill may or may not have committed.
    const int in_flight = acked + 1;
    for (const auto& [key, want] : expected) {
      const Value* got = store->find(key);
      ASSERT_NE(got, nullptr) << key;
      const bool maybe_newer = in_flight < kWritesPerRound && key == key_of(in_flight);
      if (maybe_newer && *got == value_of(round, in_flight)) {
        expected[key] = *got;  // it did commit; later rounds build on it
        continue;
      }
      EXPECT_EQ(*got, want) << key << " after " << acked + 1 << " acknowledged writes";
    }
  }
  EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace rf::prefs
