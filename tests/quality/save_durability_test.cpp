// Saves survive the game being killed at any moment. A child process plays
// the real game on one data folder (the main menu's car, upgrade and item
// store panels clicked through their buttons, races won at the finish and
// revives paid on the offer) and is killed with SIGKILL, again and again.
// The child's store tells the test, before each write reaches SQLite, what
// it writes and waits for its go, so the kills fall before, inside and after
// commits; the player's actions are marked where they start and end.
// After each kill the store must open without being set aside, pass SQLite's
// integrity check and hold exactly the state before or after the last write
// the game started, and every action must be there whole or not at all: a
// win's level without its coins, or a purchase's coins without its item, is
// a failure.
//
// RF_KILL_ROUNDS sets the number of kills (default 200); RF_QUALITY_LONG=1
// makes it 1000; RF_KILL_SEED repeats a run. Every 40 kills a new player
// starts, so that first wins keep coming.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "hud/InGameGUI.h"
#include "persistence/economy.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/ui/event_system.h"
#include "platform/vehicle/vehicle_components.h"
#include "quality_support.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/game_starter.h"
#include "runner/game_run.h"

namespace rf::quality {
namespace {

using nlohmann::json;

// In the child ---------------------------------------------------------------

// The game's store, saying on a pipe what each call writes before the call
// starts ("call {key: [type, value], ...}") and waiting for the test's go, so
// that the test can kill the game before, during or after that write.
// Writes are not changed.
class AnnouncingStore final : public prefs::Store {
 public:
  AnnouncingStore(std::unique_ptr<prefs::SqliteStore> store, int fd, int go_fd)
      : store_(std::move(store)), fd_(fd), go_fd_(go_fd) {}
  const prefs::Value* find(std::string_view key) const override { return store_->find(key); }
  void set(std::string_view key, prefs::Value value) override {
    announce({{std::string(key), value}});
    store_->set(key, std::move(value));
  }
  void set_all(std::vector<prefs::Entry> values) override {
    announce(values);
    store_->set_all(std::move(values));
  }
  std::vector<prefs::Entry> entries() const override { return store_->entries(); }
  prefs::SaveStatus save_status() const override { return store_->save_status(); }

 private:
  void announce(const std::vector<prefs::Entry>& values) {
    json j = json::object();
    for (const auto& e : values)
      j[e.key] = json::array({std::string(prefs::type_name(e.type())), prefs::value_text(e.value)});
    say(fd_, "call " + j.dump());
    char go = 0;
    while (read(go_fd_, &go, 1) != 1)
      if (errno != EINTR) _exit(6);
  }

 public:
  static void say(int fd, const std::string& line) {
    const std::string l = line + "\n";
    if (write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) _exit(5);
  }

 private:
  std::unique_ptr<prefs::SqliteStore> store_;
  int fd_, go_fd_;
};

// Plays one session of the game through its buttons, marking each action.
class Player {
 public:
  Player(std::shared_ptr<prefs::Store> store, int fd, unsigned seed) : store_(std::move(store)), fd_(fd), rng_(seed) {}

  void play() {
    switch (pick(0, 5)) {
      case 0: cars(); break;
      case 1: upgrades(); break;
      case 2: items(); break;
      default:
        for (int n = pick(1, 3); n > 0; --n) race();
        break;
    }
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  Engine& engine() { return run_->engine(); }
  bool shown(std::string_view name) {
    for (GameObject* o : engine().all_objects())
      if (o->name() == name && !o->destroyed() && o->active_in_hierarchy()) return true;
    return false;
  }
  bool click(std::string_view label) {
    const bool ok = ui::click_by_label(engine(), label);
    run_->frames(1);
    return ok;
  }
  // One player action: the writes between "begin" and "end" belong together.
  void action(const std::string& name, const std::function<void()>& act) {
    AnnouncingStore::say(fd_, "begin " + name);
    act();
    run_->frames(2);
    AnnouncingStore::say(fd_, "end");
  }
  void dismiss_prompt() {
    if (shown("not_enough_coinobj")) click("Ok");
  }

  void open_menu() {
    run_.reset();  // one engine at a time
    run_ = std::make_unique<GameRun>(config());
    run_->start("main_menu");
    run_->frames(3);
    if (shown("languages_panel")) click("Language1");
  }
  void cars() {
    open_menu();
    click("Play");
    for (int i = pick(2, 5); i > 0; --i) {
      for (int n = pick(1, 3); n > 0; --n) click("NextCar");
      if (!shown("Buy")) continue;
      action("buy car", [&] { click("Buy"); });
      dismiss_prompt();
    }
  }
  void upgrades() {
    open_menu();
    click("Play");
    click("Upgrade");
    for (int i = pick(2, 5); i > 0; --i) {
      const std::string_view stat = kUpgradeStats[pick(0, 2)];
      action("upgrade " + std::string(stat), [&] { click("Upgrade_" + std::string(stat)); });
      dismiss_prompt();
    }
  }
  void items() {
    open_menu();
    click("Store");
    static const char* const packs[] = {"MedicPack", "AirStrikePack", "GrenadePack"};
    for (int i = pick(2, 5); i > 0; --i) {
      const std::string button = packs[pick(0, 2)] + std::to_string(pick(1, 3));
      action("buy " + button, [&] { click(button); });
    }
  }
  GameObject* player_car() {
    for (GameObject* c : engine().find_all_with_tag("car"))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) return c;
    return nullptr;
  }
  bool until(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) run_->frame();
    return done();
  }
  InGameGUI* gui() {
    GameObject* o = engine().find_with_tag("ingamegui");
    return o ? o->get<InGameGUI>() : nullptr;
  }
  void race() {
    // Mostly the next level (a first win: the level and its coins), else a replay.
    const int next = std::clamp(store_->get_int(keys::levels_unlocked.name), 1, 30);
    GameManager::level_no = pick(0, 2) > 0 ? next : pick(1, next);
    run_.reset();  // one engine at a time
    run_ = std::make_unique<GameRun>(config());
    run_->start("2");
    run_->frames(2);
    click("Start");
    until([] { return game_starter::is_Race_Begin; }, 600);
    // A crash into the level's first pit, and the revive paid when the coins allow.
    if (store_->get_int(keys::total_coins.name) >= kRevivePrice && pick(0, 1) == 0) {
      GameObject* gap = nullptr;
      for (GameObject* o : engine().all_objects())
        if (o->name() == "Gap_1" && !o->destroyed()) gap = o;
      if (GameObject* car = player_car(); car && gap) {
        if (auto* rb = car->get<RigidBody>()) rb->teleport(gap->position() + glm::vec3(0, -2.0f, 0), gap->rotation());
        if (until([&] { return gui() && gui()->get_A_Life && gui()->get_A_Life->active_in_hierarchy(); }, 180))
          action("paid revive", [&] { click("Revive500"); });
        until([&] { return player_car() != nullptr; }, 120);
      }
    }
    GameObject* finish = engine().find_with_tag("win");
    GameObject* car = player_car();
    if (!finish || !car) return;
    action("win level " + std::to_string(GameManager::level_no), [&] {
      engine().deliver_trigger(*car, *finish, 0);
      engine().deliver_trigger(*finish, *car, 0);
      until([&] { return gui() && gui()->level_success_panel && gui()->level_success_panel->active_in_hierarchy(); },
            180);
    });
  }

  RunConfig config() const {
    RunConfig c;
    c.prefs = store_;
    return c;
  }

  std::shared_ptr<prefs::Store> store_;
  int fd_;
  std::mt19937 rng_;
  std::unique_ptr<GameRun> run_;
};

[[noreturn]] void child(const std::filesystem::path& dir, unsigned seed, int fd, int go_fd) {
  log::set_quiet(true);
  auto store = std::make_shared<AnnouncingStore>(prefs::SqliteStore::open(prefs::store_path(dir)), fd, go_fd);
  keys::write_startup_defaults(*store, keys::total_coins.first_run, false);
  Player(store, fd, seed).play();
  AnnouncingStore::say(fd, "idle");
  for (;;) pause();
}

// In the test ----------------------------------------------------------------

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// What the child said, in order.
struct Session {
  std::vector<std::vector<prefs::Entry>> calls;
  struct Action {
    std::string name;
    std::size_t first = 0, last = 0;  ///< 1-based call numbers of its writes (last < first: none)
  };
  std::vector<Action> actions;
  bool idle = false;
  bool in_action = false;

  void hear(const std::string& line) {
    if (line == "idle") {
      idle = true;
    } else if (line.rfind("begin ", 0) == 0) {
      actions.push_back({line.substr(6), calls.size() + 1, calls.size()});
      in_action = true;
    } else if (line == "end") {
      in_action = false;
    } else if (line.rfind("call ", 0) == 0) {
      std::vector<prefs::Entry> values;
      const json written = json::parse(line.substr(5));
      for (const auto& [key, tv] : written.items()) {
        const std::string type = tv[0], text = tv[1];
        prefs::Value v;
        if (type == "int") v = std::int32_t(std::stol(text));
        else if (type == "float") v = std::stof(text);
        else v = text;
        values.push_back({key, std::move(v)});
      }
      calls.push_back(std::move(values));
      if (in_action) actions.back().last = calls.size();
    }
  }
  std::size_t action_calls() const {
    std::size_t n = 0;
    for (const auto& a : actions) n += a.last >= a.first ? a.last - a.first + 1 : 0;
    return n;
  }
  /// The call number of the `k`-th write made inside an action (1-based), or 0.
  std::size_t action_call(std::size_t k) const {
    for (const auto& a : actions)
      for (std::size_t c = a.first; c <= a.last; ++c)
        if (--k == 0) return c;
    return 0;
  }
};

// Reads the child's lines until `deadline_ms` (or the pipe closes, or `stop`
// holds), answering each write it announces with a go. `kill_at` picks the
// write to kill the child in: it gets its go, and the kill follows after a
// random few microseconds, inside or just after the commit.
void listen(int fd, int go_fd, double deadline_ms, std::string& carry, Session& s, const std::function<bool()>& stop,
            const std::function<bool()>& kill_at, pid_t pid, std::mt19937& rng) {
  char buf[8192];
  for (;;) {
    if (stop()) return;
    const double left = deadline_ms - now_ms();
    if (deadline_ms >= 0 && left <= 0) return;
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, deadline_ms < 0 ? -1 : std::max(1, static_cast<int>(left)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    carry.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = carry.find('\n')) != std::string::npos) {
      const std::string line = carry.substr(0, nl);
      carry.erase(0, nl + 1);
      s.hear(line);
      if (line.rfind("call ", 0) != 0 || go_fd < 0) continue;
      const bool last = kill_at();
      if (write(go_fd, "g", 1) != 1) return;
      if (last) {
        const double until = now_ms() + std::uniform_real_distribution<double>(0.0, 0.3)(rng);
        while (now_ms() < until) {
        }
        kill(pid, SIGKILL);
        return;
      }
    }
  }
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

TEST(SaveDurability, KilledAtAnyMomentEveryActionIsOnDiskWholeOrNotAtAll) {
  const long rounds = env_number("RF_KILL_ROUNDS", env_number("RF_QUALITY_LONG", 0) ? 1000 : 200);
  const unsigned seed = static_cast<unsigned>(env_number("RF_KILL_SEED", std::random_device{}()));
  SCOPED_TRACE("RF_KILL_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  log::set_quiet(true);

  ScratchDir dir;
  const auto file = prefs::store_path(dir.path());
  prefs::MemoryStore state;  // the verified state of the file so far
  // Every 40 kills a new player, with coins to spend so that purchases
  // happen from the start, and every level still to win for the first time.
  auto new_player = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    auto store = prefs::SqliteStore::open(file);
    store->set_int(keys::total_coins.name, 20000);
    state = prefs::MemoryStore();
    for (const auto& e : store->entries()) state.set(e.key, e.value);
  };
  long writes = 0, actions_done = 0, inside_write = 0, between_writes = 0;
  std::map<std::string, long> kinds;

  for (long round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round % 40 == 0) new_player();
    int fds[2], go[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(pipe(go), 0);
    const unsigned child_seed = static_cast<unsigned>(rng());
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      close(go[1]);
      child(dir.path(), child_seed, fds[1], go[0]);
    }
    close(fds[1]);
    close(go[0]);

    // A third of the kills at a random moment, a third as a random write
    // starts, a third as a random write of an action starts.
    Session s;
    std::string carry;
    const int rule = static_cast<int>(rng() % 3);
    const double give_up = now_ms() + 20000.0;
    auto idle = [&] { return s.idle; };
    if (rule == 0) {
      const double at = now_ms() + std::uniform_real_distribution<double>(0.0, 300.0)(rng);
      listen(fds[0], go[1], at, carry, s, idle, [] { return false; }, pid, rng);
    } else {
      const std::size_t k = 1 + rng() % (rule == 1 ? 24 : 4);
      listen(fds[0], go[1], give_up, carry, s, idle,
             [&] { return rule == 1 ? s.calls.size() >= k : s.in_action && s.action_calls() >= k; }, pid, rng);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(go[1]);
    listen(fds[0], -1, -1, carry, s, [] { return false; }, [] { return false; }, pid, rng);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;

    // The states the file may hold: before or after the last write begun.
    const std::size_t m = s.calls.size();
    std::vector<prefs::MemoryStore> states(1);
    for (const auto& e : state.entries()) states[0].set(e.key, e.value);
    for (const auto& call : s.calls) {
      states.push_back(states.back());
      for (const auto& e : call) states.back().set(e.key, e.value);
    }
    writes += static_cast<long>(m);

    if (!std::filesystem::exists(file)) {
      ASSERT_EQ(m, 0u) << "the game wrote and no file is there";
      continue;
    }
    ASSERT_EQ(integrity(file), "ok");
    auto reopened = prefs::SqliteStore::open(file);
    ASSERT_TRUE(reopened->persistent());
    ASSERT_TRUE(reopened->set_aside_path().empty()) << "the store was set aside";
    const auto disk = reopened->entries();

    std::optional<std::size_t> at;
    for (std::size_t j : {m, m > 0 ? m - 1 : m})
      if (!at && same(states[j].entries(), disk)) at = j;
    ASSERT_TRUE(at.has_value()) << m << " writes begun; the file holds\n"
                                << describe(disk) << "and the game held after the last\n"
                                << describe(states[m].entries());
    if (m > 0) ++(*at == m ? between_writes : inside_write);
    // An action the kill fell inside: of the values it changes, the file holds
    // all or none. (Keys it creates are first-use defaults of the panels it
    // opens, written on their own.)
    for (const auto& a : s.actions) {
      if (a.last < a.first) continue;
      if (*at >= a.first && *at < a.last) {
        const prefs::MemoryStore& before = states[a.first - 1];
        const prefs::MemoryStore& after = states[a.last];
        std::string none, all;
        bool is_none = true, is_all = true;
        for (const auto& e : before.entries()) {
          const prefs::Value* then = after.find(e.key);
          if (!then || *then == e.value) continue;
          const prefs::Value* now = states[*at].find(e.key);
          is_none = is_none && now && *now == e.value;
          is_all = is_all && now && *now == *then;
          none += "  " + e.describe() + "\n";
          all += "  " + prefs::Entry{e.key, *then}.describe() + "\n";
        }
        EXPECT_TRUE(is_none || is_all) << "killed inside \"" << a.name << "\": the file holds part of it\n"
                                       << describe(disk) << "its values before it\n"
                                       << none << "and after it\n"
                                       << all;
      }
      if (a.last <= *at) {
        ++actions_done;
        ++kinds[a.name.substr(0, a.name.find(' ', a.name.find(' ') + 1))];
      }
    }
    state = prefs::MemoryStore();
    for (const auto& e : disk) state.set(e.key, e.value);
  }
  log::set_quiet(false);
  std::string kinds_text;
  for (const auto& [k, n] : kinds) kinds_text += " " + k + " " + std::to_string(n) + ",";
  std::printf("save durability: %ld kills, %ld writes begun, %ld actions saved (%s ), kills with the last write "
              "not on disk %ld, after it %ld; final coins %d, levels unlocked %d\n",
              rounds, writes, actions_done, kinds_text.c_str(), inside_write, between_writes,
              state.get_int(keys::total_coins.name), state.get_int(keys::levels_unlocked.name));
  EXPECT_GT(actions_done, rounds / 4) << "the kills should come after some actions";
}

}  // namespace
}  // namespace rf::quality
