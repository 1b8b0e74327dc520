// A valid save that cannot be written at launch (a full disk, a
// write-protected file, a write-protected folder) is the player's progress,
// not damage: the game opens it as it is, shows the real figures, says why
// they cannot be saved, keeps what happens in memory, and saves it all once
// the file can be written again. Nothing is renamed aside.
//
// Each case runs in a child process with a private tmpfs as the data folder
// (needs the privilege to mount: skipped, saying so, where that is refused);
// the disk is filled with a file, the folder or the file is made read-only
// with a read-only bind mount, and mended by removing the file or the mount.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/sqlite_store.h"
#include "quality_support.h"

namespace rf::quality {
namespace {

enum class Block { disk_full, file_write_protected, folder_write_protected };

bool read_only_bind(const std::filesystem::path& p) {
  return mount(p.c_str(), p.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

nlohmann::json in_private_tmpfs(const std::filesystem::path& dir, Block block) {
  if (unshare(CLONE_NEWNS) != 0) return {{"unavailable", std::string("unshare: ") + std::strerror(errno)}};
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return {{"unavailable", std::string("private mounts: ") + std::strerror(errno)}};
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0)
    return {{"unavailable", std::string("mount tmpfs: ") + std::strerror(errno)}};

  std::vector<std::string> errors;
  const int sink = log::add_sink([&](log::Level l, std::string_view t) {
    if (l == log::Level::error) errors.emplace_back(t);
  });
  log::set_quiet(true);
  const auto file = dir / "prefs.db";
  {
    auto s = prefs::SqliteStore::open(file);
    keys::write_startup_defaults(*s, 10, false);
    keys::write_main_menu_defaults(*s);
    keys::set_together(*s, {{keys::total_coins.name, 1234}, {keys::levels_unlocked.name, 5}});
  }

  const auto filler = dir / "filler";
  switch (block) {
    case Block::disk_full: {
      std::ofstream f(filler, std::ios::binary);
      const std::vector<char> chunk(4096, 'x');
      while (f.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) f.flush();
      break;
    }
    case Block::file_write_protected:
      if (!read_only_bind(file)) return {{"unavailable", std::string("bind mount: ") + std::strerror(errno)}};
      break;
    case Block::folder_write_protected:
      if (!read_only_bind(dir)) return {{"unavailable", std::string("bind mount: ") + std::strerror(errno)}};
      break;
  }

  nlohmann::json out;
  {
    auto s = prefs::SqliteStore::open(file);
    out["set_aside"] = !s->set_aside_path().empty();
    out["coins"] = s->get_int(keys::total_coins.name);
    out["levels"] = s->get_int(keys::levels_unlocked.name);
    out["state"] = static_cast<int>(s->save_status().state);
    out["reason"] = s->save_status().reason;
    out["read_only"] = s->read_only();
    // The first-run defaults find the player's values and leave them.
    keys::write_startup_defaults(*s, 10, false);
    out["coins_after_defaults"] = s->get_int(keys::total_coins.name);
    keys::set_together(*s, {{keys::total_coins.name, 1734}, {keys::levels_unlocked.name, 6}});  // a win meanwhile
    out["state_after_win"] = static_cast<int>(s->save_status().state);
    out["errors_at_open"] = errors;

    if (block == Block::disk_full)
      std::filesystem::remove(filler);
    else
      umount2((block == Block::file_write_protected ? file : dir).c_str(), MNT_DETACH);
    s->set_float(keys::sound_value.name, 0.25f);  // the next change finds the file writable
    out["state_mended"] = static_cast<int>(s->save_status().state);
  }
  {
    auto again = prefs::SqliteStore::open(file);
    out["next_start_coins"] = again->get_int(keys::total_coins.name);
    out["next_start_levels"] = again->get_int(keys::levels_unlocked.name);
    out["next_start_state"] = static_cast<int>(again->save_status().state);
  }
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path().filename().string());
  out["files"] = files;
  log::remove_sink(sink);
  return out;
}

nlohmann::json in_child(const std::filesystem::path& dir, Block block) {
  int fds[2];
  if (pipe(fds) != 0) return {{"unavailable", "pipe"}};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string text = in_private_tmpfs(dir, block).dump();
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

TEST(UnwritableStore, AValidSaveThatCannotBeWrittenIsReadAsItIsAndSavedWhenItCanBe) {
  const struct {
    const char* name;
    Block block;
    prefs::SaveState state;
  } cases[] = {{"disk full", Block::disk_full, prefs::SaveState::disk_full},
               {"file write-protected", Block::file_write_protected, prefs::SaveState::write_protected},
               {"folder write-protected", Block::folder_write_protected, prefs::SaveState::write_protected}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const nlohmann::json r = in_child(dir.path(), c.block);
    if (r.contains("unavailable")) GTEST_SKIP() << "no private mounts here: " << r["unavailable"];
    ASSERT_FALSE(r.contains("crashed")) << r.dump();
    EXPECT_FALSE(r["set_aside"].get<bool>()) << r.dump(1);
    EXPECT_TRUE(r["read_only"].get<bool>()) << r.dump(1);
    EXPECT_EQ(r["coins"], 1234) << "the player's real progress";
    EXPECT_EQ(r["levels"], 5);
    EXPECT_EQ(r["coins_after_defaults"], 1234);
    EXPECT_EQ(r["state"], static_cast<int>(c.state)) << r["reason"];
    EXPECT_EQ(r["state_after_win"], static_cast<int>(c.state));
    ASSERT_EQ(r["errors_at_open"].size(), 1u) << r.dump(1);
    EXPECT_NE(r["errors_at_open"][0].get<std::string>().find("cannot write"), std::string::npos) << r.dump(1);
    EXPECT_EQ(r["state_mended"], static_cast<int>(prefs::SaveState::saved)) << "it kept trying and wrote";
    EXPECT_EQ(r["next_start_coins"], 1734) << "the win made while it could not be saved";
    EXPECT_EQ(r["next_start_levels"], 6);
    EXPECT_EQ(r["next_start_state"], static_cast<int>(prefs::SaveState::saved));
    for (const auto& f : r["files"]) EXPECT_EQ(f.get<std::string>().find("damaged"), std::string::npos) << f;
  }
}

}  // namespace
}  // namespace rf::quality
