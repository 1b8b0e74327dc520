// Writes that fail: a full file system and a store locked by another
// process. The game keeps running and says so in its log; a purchase made
// while writes fail is complete in the running game, reaches the file whole
// once writes work again, and is never on disk as paid for without its item.
//
// The full disk is a small tmpfs mounted in a private mount namespace of a
// child process (needs the privilege to mount: the test is skipped, saying
// so, where that is refused); the lock is another connection holding the
// database's write lock; single failed writes come from a file system under
// SQLite that refuses the write chosen, at every position a purchase has.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "failing_vfs.h"
#include "quality_support.h"
#include "runner/bench_mode.h"
#include "runner/game_run.h"

namespace rf::quality {
namespace {

constexpr int kCoins = 20000;

nlohmann::json state_json(const prefs::Store& s) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& e : s.entries()) j[e.key] = prefs::value_text(e.value);
  return j;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The on-disk rule of a car purchase: paid means owned.
void expect_not_paid_without_item(const nlohmann::json& disk, int coins_before, const char* when) {
  SCOPED_TRACE(when);
  const int coins = std::stoi(disk.value(std::string(keys::total_coins.name), std::string("0")));
  const bool owned = disk.value(keys::weapons_unlocked(2), std::string("0")) == "1";
  EXPECT_TRUE(coins == coins_before || coins == coins_before - bench::kCarPrice[2]) << disk.dump(1);
  if (coins == coins_before - bench::kCarPrice[2]) {
    EXPECT_TRUE(owned) << "paid for car 2 without it: " << disk.dump(1);
  }
}

// In the child: the game on a store in `dir`, writes failing from the purchase on.
nlohmann::json full_disk_child(const std::filesystem::path& dir, bool space_comes_back) {
  nlohmann::json out;
  if (unshare(CLONE_NEWNS) != 0) return {{"unavailable", std::string("unshare: ") + std::strerror(errno)}};
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return {{"unavailable", std::string("private mounts: ") + std::strerror(errno)}};
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") != 0)
    return {{"unavailable", std::string("mount tmpfs: ") + std::strerror(errno)}};

  std::vector<std::string> lines;
  const int sink = log::add_sink([&](log::Level, std::string_view t) { lines.emplace_back(t); });
  log::set_quiet(true);
  const auto file = dir / "prefs.db";
  set_prefs(prefs::SqliteStore::open(file));
  keys::write_startup_defaults(player_prefs(), 10, false);
  keys::set(keys::total_coins, kCoins);
  out["before"] = state_json(player_prefs());
  long frames = 0;
  {
    GameRun run;
    run.start("2");
    run.enable_autopilot();
    run.frames(60);
    // Empty the log into the file, then take every byte left.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    {
      std::ofstream filler(dir / "filler", std::ios::binary);
      const std::vector<char> block(4096, 'x');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    }
    out["bought"] = bench::buy_car(player_prefs(), 2);
    out["in_game"] = state_json(player_prefs());
    run.frames(120);
    if (space_comes_back) {
      std::filesystem::remove(dir / "filler");
      std::mt19937 rng(3);
      bench::win_level(player_prefs(), 1, rng);
      out["in_game_after_win"] = state_json(player_prefs());
    }
    run.frames(60);
    frames = static_cast<long>(run.engine().time().frame);
  }
  set_prefs(std::make_unique<prefs::MemoryStore>());  // closes the store: its last try to save
  std::error_code ec;
  std::filesystem::remove(dir / "filler", ec);
  {
    auto again = prefs::SqliteStore::open(file);
    out["reopened_set_aside"] = !again->set_aside_path().empty();
    out["disk"] = state_json(*again);
  }
  log::remove_sink(sink);
  out["frames"] = frames;
  out["log"] = lines;
  return out;
}

nlohmann::json in_child(const std::filesystem::path& dir, bool space_comes_back) {
  int fds[2];
  if (pipe(fds) != 0) return {{"unavailable", "pipe"}};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string text = full_disk_child(dir, space_comes_back).dump();
    if (write(fds[1], text.data(), text.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {{"crashed", status}};
  return nlohmann::json::parse(text, nullptr, false);
}

bool logged(const nlohmann::json& r, const std::string& what) {
  for (const auto& l : r["log"])
    if (l.get<std::string>().find(what) != std::string::npos) return true;
  return false;
}

TEST(WriteFailures, DiskFullWhileTheGameRunsAndUntilItEnds) {
  ScratchDir dir;
  const nlohmann::json r = in_child(dir.path(), false);
  if (r.contains("unavailable")) GTEST_SKIP() << "no private tmpfs here: " << r["unavailable"];
  ASSERT_FALSE(r.contains("crashed")) << r.dump();
  EXPECT_GE(r["frames"].get<long>(), 240) << "the game kept running";
  EXPECT_TRUE(r["bought"].get<bool>());
  // The running game has the whole purchase.
  EXPECT_EQ(r["in_game"][keys::weapons_unlocked(2)], "1");
  EXPECT_EQ(r["in_game"][std::string(keys::total_coins.name)], std::to_string(kCoins - bench::kCarPrice[2]));
  EXPECT_TRUE(logged(r, "cannot save")) << r["log"].dump(1);
  EXPECT_TRUE(logged(r, "could not be saved")) << "the end of the run says what was lost: " << r["log"].dump(1);
  EXPECT_FALSE(r["reopened_set_aside"].get<bool>());
  expect_not_paid_without_item(r["disk"], kCoins, "on disk after a run that ended with the disk full");
}

TEST(WriteFailures, DiskFullThenSpaceAgainSavesThePurchaseWhole) {
  ScratchDir dir;
  const nlohmann::json r = in_child(dir.path(), true);
  if (r.contains("unavailable")) GTEST_SKIP() << "no private tmpfs here: " << r["unavailable"];
  ASSERT_FALSE(r.contains("crashed")) << r.dump();
  EXPECT_TRUE(logged(r, "cannot save")) << r["log"].dump(1);
  EXPECT_TRUE(logged(r, "work again")) << r["log"].dump(1);
  const auto& disk = r["disk"];
  EXPECT_EQ(disk[keys::weapons_unlocked(2)], "1");
  EXPECT_EQ(disk[std::string(keys::weapon_sel_1.name)], "2");
  // Everything the game held at the end reached the file (the HUD's own writes too).
  for (const auto& [k, v] : r["in_game_after_win"].items()) EXPECT_EQ(disk.value(k, std::string("<missing>")), v) << k;
}

TEST(WriteFailures, LockedStoreKeepsThePurchaseAndSavesItWholeWhenReleased) {
  ScratchDir dir;
  const auto file = dir / "prefs.db";
  std::vector<std::string> lines;
  const int sink = log::add_sink([&](log::Level, std::string_view t) { lines.emplace_back(t); });
  log::set_quiet(true);
  auto store = prefs::SqliteStore::open(file);
  keys::write_startup_defaults(*store, 10, false);
  store->set_int(keys::total_coins.name, kCoins);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_TRUE(exec(other, "BEGIN IMMEDIATE"));  // holds the write lock

  ASSERT_TRUE(bench::buy_car(*store, 2));
  EXPECT_EQ(store->get_int(keys::weapons_unlocked(2)), 1);
  EXPECT_EQ(store->get_int(keys::total_coins.name), kCoins - bench::kCarPrice[2]);
  EXPECT_EQ(store->unsaved_count(), 3u);
  {
    // What the other connection sees on disk: nothing of the purchase.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'total_coins'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), kCoins);
    sqlite3_finalize(st);
  }
  ASSERT_TRUE(exec(other, "ROLLBACK"));
  sqlite3_close(other);

  std::mt19937 rng(5);
  bench::win_level(*store, 1, rng);  // the next write goes through and takes the unsaved ones along
  EXPECT_EQ(store->unsaved_count(), 0u);
  const auto held = store->entries();
  store.reset();
  log::remove_sink(sink);
  log::set_quiet(false);

  bool said = false;
  for (const auto& l : lines) said |= l.find("cannot save") != std::string::npos;
  EXPECT_TRUE(said) << "the failed writes are logged";
  auto again = prefs::SqliteStore::open(file);
  EXPECT_EQ(again->entries().size(), held.size());
  for (const auto& e : held) {
    const prefs::Value* v = again->find(e.key);
    ASSERT_NE(v, nullptr) << e.key;
    EXPECT_EQ(*v, e.value) << e.key;
  }
}

// What the file holds, read past the store through the real file system.
std::map<std::string, int> on_disk(const std::filesystem::path& file, const std::vector<std::string>& keys) {
  std::map<std::string, int> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") != SQLITE_OK) {
    sqlite3_close(db);
    ADD_FAILURE() << "cannot read " << file;
    return out;
  }
  for (const std::string& k : keys) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
    out[k] = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

std::string show(const std::map<std::string, int>& m) {
  std::string out;
  for (const auto& [k, v] : m) out += k + "=" + std::to_string(v) + " ";
  return out;
}

// Each purchase, with one write refused at each position it has (alone, as
// an I/O error does, or with every later one, as a full disk does), then a
// level won while the failure lasts and again once writes work: on disk the
// purchase is at every moment either whole or absent, never its coins without
// its item or the reverse, and once writes work it all reaches the file.
TEST(WriteFailures, InjectedWriteFailuresNeverSaveHalfAPurchase) {
  struct Purchase {
    const char* name;
    std::function<bool(prefs::Store&)> buy;
    std::vector<std::string> keys;  // everything the purchase writes, coins included
  };
  const std::string coins_key(keys::total_coins.name);
  const std::vector<Purchase> purchases = {
      {"car", [](prefs::Store& s) { return bench::buy_car(s, 3); },
       {keys::weapons_unlocked(3), std::string(keys::weapon_sel_1.name), coins_key}},
      {"upgrade", [](prefs::Store& s) { return bench::buy_upgrade(s, "damage"); },
       {keys::weapon_stat(1, "damage"), coins_key}},
      // The item store's order: the coins first in the list, the pack after.
      {"item pack",
       [&](prefs::Store& s) {
         keys::set_together(s, {{keys::total_coins.name, s.get_int(keys::total_coins.name) - 300},
                                {keys::grenade_count.name, s.get_int(keys::grenade_count.name) + 3}});
         return true;
       },
       {coins_key, std::string(keys::grenade_count.name)}},
  };
  log::set_quiet(true);
  FailingVfs vfs;
  for (const Purchase& p : purchases) {
    long positions = 0;
    for (bool and_later : {false, true}) {
      for (long at = 0;; ++at) {
        SCOPED_TRACE(std::string(p.name) + (and_later ? ", disk full from write " : ", write failed: ") +
                     std::to_string(at));
        ScratchDir dir;
        const auto file = dir / "prefs.db";
        auto store = prefs::SqliteStore::open(file);
        ASSERT_TRUE(store->persistent());
        keys::write_startup_defaults(*store, 10, false);
        store->set_int(keys::total_coins.name, kCoins);
        std::vector<std::string> watched = p.keys;
        watched.push_back(std::string(keys::levels_unlocked.name));
        auto in_game = [&] {
          std::map<std::string, int> m;
          for (const auto& k : watched) m[k] = store->has_key(k) ? store->get_int(k) : -1;
          return m;
        };
        // The states the file may hold: each one the game held after a whole change.
        std::vector<std::map<std::string, int>> allowed{in_game()};
        ASSERT_EQ(on_disk(file, watched), allowed.back());
        auto on_disk_is_allowed = [&](const char* when) {
          const auto disk = on_disk(file, watched);
          std::string told;
          for (const auto& a : allowed) told += "\n  or " + show(a);
          EXPECT_NE(std::find(allowed.begin(), allowed.end(), disk), allowed.end())
              << when << ": on disk " << show(disk) << "\n  expected one of" << told;
        };

        vfs.fail_at(at, and_later);
        ASSERT_TRUE(p.buy(*store));
        const long purchase_writes = vfs.writes();
        allowed.push_back(in_game());
        ASSERT_NE(allowed.back().at(coins_key), kCoins) << "the purchase is made in the running game";
        on_disk_is_allowed("after the purchase");
        std::mt19937 rng(1);
        bench::win_level(*store, 1, rng);  // a retry while the failure may still last
        allowed.push_back(in_game());
        on_disk_is_allowed("after a level won");
        vfs.heal();
        bench::win_level(*store, 2, rng);
        EXPECT_EQ(store->unsaved_count(), 0u);
        const auto held = store->entries();
        store.reset();
        auto again = prefs::SqliteStore::open(file);
        for (const auto& e : held) {
          const prefs::Value* v = again->find(e.key);
          ASSERT_NE(v, nullptr) << e.key;
          EXPECT_EQ(*v, e.value) << e.key;
        }
        if (at >= purchase_writes) break;  // no write of the purchase left to refuse
        ++positions;
      }
    }
    EXPECT_GE(positions, 2) << p.name << ": the purchase's writes were refused at some positions";
  }
  log::set_quiet(false);
}

}  // namespace
}  // namespace rf::quality
