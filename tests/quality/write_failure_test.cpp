// Writes that fail: a full file system, a file-size limit and a store locked
// by another process. The game keeps running and says so in its log; a
// purchase made while writes fail is complete in the running game, reaches
// the file whole once writes work again, and is never on disk as paid for
// without its item.
//
// The full disk is a small tmpfs mounted in a private mount namespace of a
// child process (needs the privilege to mount: the test is skipped, saying
// so, where that is refused); the lock is another connection holding the
// database's write lock; single failed writes come from a file system under
// SQLite that refuses the write chosen, at every position each player action
// (a purchase, an upgrade, a paid revive, a won level) has.
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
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

#include "persistence/economy.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "failing_vfs.h"
#include "quality_support.h"
#include "runner/game_run.h"
#include "support/race_run.h"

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
  const int price = load_economy(economy_file()).car_price(2);
  EXPECT_TRUE(coins == coins_before || coins == coins_before - price) << disk.dump(1);
  if (coins == coins_before - price) {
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
  std::shared_ptr<prefs::Store> store = prefs::SqliteStore::open(file);
  keys::write_startup_defaults(*store, 10, false);
  keys::set(*store, keys::total_coins, kCoins);
  out["before"] = state_json(*store);
  long frames = 0;
  keys::set(*store, keys::language_selected, 1);
  {
    RunConfig config;
    config.prefs = store;
    GameRun run(config);
    run.start("main_menu");
    run.frames(60);
    auto click = [&](std::string_view label) {
      const bool ok = ui::click_by_label(run.engine(), label);
      run.frames(1);
      return ok;
    };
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
    out["bought"] = click("Play") && click("NextCar") && click("Buy") &&
                    store->get_int(keys::weapons_unlocked(2)) == 1;
    out["in_game"] = state_json(*store);
    run.frames(120);
    if (space_comes_back) {
      std::filesystem::remove(dir / "filler");
      click("Upgrade");
      click("Upgrade_clipsize");
      out["in_game_after_upgrade"] = state_json(*store);
    }
    run.frames(60);
    frames = static_cast<long>(run.engine().time().frame);
  }
  store.reset();  // closes the store: its last try to save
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
  EXPECT_EQ(r["in_game"][std::string(keys::total_coins.name)], std::to_string(kCoins - load_economy(economy_file()).car_price(2)));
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
  // Everything the game held at the end reached the file (the menu's own writes too).
  for (const auto& [k, v] : r["in_game_after_upgrade"].items())
    EXPECT_EQ(disk.value(k, std::string("<missing>")), v) << k;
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

  // A car bought: owned, selected and paid, in one change.
  const int left = kCoins - load_economy(economy_file()).car_price(2);
  keys::set_together(*store, {{keys::weapons_unlocked(2), 1}, {keys::weapon_sel_1.name, 2}, {keys::total_coins.name, left}});
  EXPECT_EQ(store->get_int(keys::weapons_unlocked(2)), 1);
  EXPECT_EQ(store->get_int(keys::total_coins.name), left);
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

  store->set_int(keys::levels_unlocked.name, 2);  // the next write goes through and takes the unsaved ones along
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

// What the file holds for `keys`, read past the store through the real file system.
std::map<std::string, std::string> on_disk(const std::filesystem::path& file, const std::vector<std::string>& keys) {
  std::map<std::string, std::string> out;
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
    out[k] = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "<missing>";
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

std::string show(const std::map<std::string, std::string>& m) {
  std::string out;
  for (const auto& [k, v] : m) out += k + "=" + v + " ";
  return out;
}

// The game on the store at `file`: the race scene (level 1, its countdown
// over) or the main menu, with 20000 coins.
class Game {
 public:
  Game(const std::filesystem::path& file, bool race) {
    RunConfig config;
    config.prefs = store_ = prefs::SqliteStore::open(file);
    keys::write_startup_defaults(*store_, 10, false);
    keys::write_main_menu_defaults(*store_);
    keys::set(*store_, keys::total_coins, kCoins);
    keys::set(*store_, keys::language_selected, 1);
    if (race) {
      race_ = std::make_unique<test::RaceRun>(1, nullptr, config);
      started_ = race_->started && race_->start_race();
    } else {
      menu_ = std::make_unique<GameRun>(config);
      started_ = menu_->start("main_menu");
      menu_->frames(3);
    }
  }
  ~Game() {
    race_.reset();
    menu_.reset();
    store_.reset();  // closes the store: its last try to save
  }
  bool started() const { return started_; }
  prefs::Store& store() { return *store_; }
  test::RaceRun& race() { return *race_; }
  bool click(std::string_view label) {
    GameRun& run = race_ ? *race_->run : *menu_;
    const bool ok = ui::click_by_label(run.engine(), label);
    run.frames(2);
    return ok;
  }

 private:
  std::shared_ptr<prefs::Store> store_;
  std::unique_ptr<test::RaceRun> race_;
  std::unique_ptr<GameRun> menu_;
  bool started_ = false;
};

std::map<std::string, std::string> held(const prefs::Store& store, const std::vector<std::string>& keys) {
  std::map<std::string, std::string> out;
  for (const auto& k : keys) {
    const prefs::Value* v = store.find(k);
    out[k] = v ? prefs::value_text(*v) : "<missing>";
  }
  return out;
}

// Each player action in the real game, with one write refused at each
// position it has (alone, as an I/O error does, or with every later one, as a
// full disk does), then another write while the failure lasts and one once
// writes work: on disk, at every moment, the values the action changed are
// all as before it or all as after it, and once writes work it all reaches
// the file.
TEST(WriteFailures, InjectedWriteFailuresNeverSaveHalfAnAction) {
  struct Action {
    const char* name;
    bool race;
    std::function<bool(Game&)> prepare;  // up to the moment before the action
    std::function<bool(Game&)> act;
  };
  const std::vector<Action> actions = {
      {"car bought", false, [](Game& g) { return g.click("Play") && g.click("NextCar"); },
       [](Game& g) { return g.click("Buy"); }},
      {"upgrade bought", false, [](Game& g) { return g.click("Play") && g.click("Upgrade"); },
       [](Game& g) { return g.click("Upgrade_damage"); }},
      {"item pack bought", false, [](Game& g) { return g.click("Store"); },
       [](Game& g) { return g.click("GrenadePack2"); }},
      {"revive paid", true, [](Game& g) { return g.race().drop_into_first_pit(); },
       [](Game& g) { return g.click("Revive500"); }},
      {"level won", true, [](Game&) { return true; }, [](Game& g) { return g.race().reach_finish(); }},
  };
  log::set_quiet(true);
  FailingVfs vfs;
  for (const Action& action : actions) {
    long positions = 0;
    for (bool and_later : {false, true}) {
      for (long at = 0;; ++at) {
        SCOPED_TRACE(std::string(action.name) + (and_later ? ", disk full from write " : ", write failed: ") +
                     std::to_string(at));
        ScratchDir dir;
        const auto file = dir / "prefs.db";
        long action_writes = 0;
        std::vector<prefs::Entry> in_game;
        {
          Game game(file, action.race);
          ASSERT_TRUE(game.started());
          ASSERT_TRUE(action.prepare(game));
          std::vector<std::string> all;
          for (const auto& e : game.store().entries()) all.push_back(e.key);
          const auto before_all = held(game.store(), all);

          vfs.fail_at(at, and_later);
          ASSERT_TRUE(action.act(game));
          action_writes = vfs.writes();
          // The values the action changed. Keys it creates are left out: they
          // are first-use defaults of the panels it opens (a bought car's
          // upgrade rows), not part of what it pays for.
          std::vector<std::string> changed;
          for (const auto& e : game.store().entries()) {
            auto it = before_all.find(e.key);
            if (it != before_all.end() && it->second != prefs::value_text(e.value)) changed.push_back(e.key);
          }
          ASSERT_FALSE(changed.empty()) << "the action changes what the game holds";
          std::map<std::string, std::string> before;
          for (const auto& k : changed) before[k] = before_all.at(k);
          const auto after = held(game.store(), changed);
          auto whole_or_absent = [&](const char* when) {
            const auto disk = on_disk(file, changed);
            EXPECT_TRUE(disk == before || disk == after) << when << ": on disk " << show(disk) << "\n  before "
                                                         << show(before) << "\n  after  " << show(after);
          };
          whole_or_absent("after the action");
          game.store().set_float(keys::sound_value.name, 0.25f);  // a retry while the failure may still last
          whole_or_absent("after a later write");
          vfs.heal();
          game.store().set_float(keys::sound_value.name, 0.75f);
          EXPECT_TRUE(game.store().save_status().ok());
          EXPECT_EQ(on_disk(file, changed), after) << "once writes work the action reaches the file";
          in_game = game.store().entries();
        }
        auto again = prefs::SqliteStore::open(file);
        for (const auto& e : in_game) {
          const prefs::Value* v = again->find(e.key);
          ASSERT_NE(v, nullptr) << e.key;
          EXPECT_EQ(*v, e.value) << e.key;
        }
        if (at >= action_writes) break;  // no write of the action left to refuse
        ++positions;
      }
    }
    EXPECT_GE(positions, 2) << action.name << ": the action's writes were refused at some positions";
  }
  log::set_quiet(false);
}

// Past a file-size limit the kernel sends SIGXFSZ, whose default is to kill
// the process where it stands. The game must take the failed write instead:
// it keeps running, logs it, and ends normally.
TEST(WriteFailures, AFileSizeLimitFailsTheWriteInsteadOfKillingTheGame) {
  ScratchDir dir;
  const std::string big(100000, 'x');  // past the limit below (and within what one argument may hold)
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Child c = spawn({game_binary(), "--headless", "--data-dir", dir.path().string(), "--scene", "main_menu", "--frames",
                   "30", "--pref", "note:string=" + big, "--report", "-"});
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_GE(c.pid, 0);
  std::string out;
  char buf[65536];
  for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(c.out);
  int status = 0;
  waitpid(c.pid, &status, 0);
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const nlohmann::json report = nlohmann::json::parse(out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << out.substr(0, 400);
  EXPECT_GE(report["log_errors"].get<int>(), 1) << "the failed write is logged";
  EXPECT_EQ(report["prefs"]["note"].get<std::string>().size(), big.size()) << "the game still holds the value";
  log::set_quiet(true);
  auto again = prefs::SqliteStore::open(dir / "prefs.db");
  log::set_quiet(false);
  EXPECT_TRUE(again->persistent());
  EXPECT_TRUE(again->set_aside_path().empty());
}

}  // namespace
}  // namespace rf::quality
