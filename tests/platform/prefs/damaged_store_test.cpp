// What the SQLite store does with a file it cannot use, and with writes that
// fail while the game runs: the game always comes up, nothing is deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "platform/prefs/sqlite_store.h"
#include "prefs_test_util.h"

namespace rf::prefs {
namespace {

using test::LogCapture;
using test::RawDb;
using test::read_file;
using test::ScratchDir;
using test::write_file;

std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// A real store big enough to span many pages, cut in half: the header still
// promises the full size.
void write_truncated_store(const std::filesystem::path& path) {
  {
    auto s = SqliteStore::open(path);
    for (int i = 0; i < 400; ++i) s->set_string("key_" + std::to_string(i), std::string(300, 'a' + i % 26));
  }
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

// Damage that leaves every row readable: only the integrity check sees it.
// Deleted rows leave free pages; the header then miscounts them.
void write_store_with_bad_freelist(const std::filesystem::path& path) {
  {
    auto s = SqliteStore::open(path);
    for (int i = 0; i < 400; ++i) s->set_string("key_" + std::to_string(i), std::string(300, 'a'));
  }
  { RawDb(path).query("DELETE FROM prefs WHERE key > 'key_3'"); }
  std::string bytes = read_file(path);
  ASSERT_GT(bytes.size(), 100u);
  const auto at = [&](int i) { return static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]); };
  const std::uint32_t free_pages = at(36) << 24 | at(37) << 16 | at(38) << 8 | at(39);
  ASSERT_GT(free_pages, 0u) << "the fixture needs pages on the freelist";
  bytes[39] = static_cast<char>(at(39) + 3);
  write_file(path, bytes);
}

void write_other_programs_db(const std::filesystem::path& path) {
  RawDb raw(path);
  raw.query("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 3)");
}

// Our own layout but from a later version of the game.
void write_newer_store(const std::filesystem::path& path) {
  { SqliteStore::open(path)->set_int("total_coins", 5); }
  RawDb raw(path);
  raw.query("PRAGMA user_version = 2");
}

struct DamageCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsSetAsideIntactAndANewStoreWorks) {
  LogCapture log;
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  GetParam().make(path);
  const bool was_folder = std::filesystem::is_directory(path);
  const std::string original = was_folder ? std::string() : read_file(path);

  auto s = SqliteStore::open(path);
  ASSERT_TRUE(s->persistent());
  const auto aside = s->set_aside_path();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.parent_path(), path.parent_path());
  EXPECT_EQ(aside.filename().string().rfind("prefs.db.damaged-", 0), 0u) << aside;
  ASSERT_TRUE(std::filesystem::exists(aside));
  if (was_folder)
    EXPECT_TRUE(std::filesystem::is_directory(aside));
  else
    EXPECT_TRUE(read_file(aside) == original) << "the set-aside file must be left as it was";

  const auto errors = log.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << errors[0];

  EXPECT_TRUE(s->entries().empty());
  s->set_int("total_coins", 10);
  s.reset();
  auto again = SqliteStore::open(path);
  EXPECT_TRUE(again->set_aside_path().empty());
  EXPECT_EQ(again->get_int("total_coins"), 10);
  EXPECT_EQ(test::integrity(path), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(
        DamageCase{"random_bytes", [](const auto& p) { write_file(p, random_bytes(8192, 1)); }},
        DamageCase{"truncated_database", write_truncated_store},
        DamageCase{"freelist_miscounted", write_store_with_bad_freelist},
        DamageCase{"json_text", [](const auto& p) { write_file(p, "{\n  \"total_coins\": 10,\n  \"sen_value\": 0.5\n}\n"); }},
        DamageCase{"sqlite_header_then_garbage",
                   [](const auto& p) { write_file(p, std::string("SQLite format 3\0", 16) + random_bytes(4080, 2)); }},
        DamageCase{"another_programs_database", write_other_programs_db},
        DamageCase{"newer_schema_version", write_newer_store},
        DamageCase{"folder_in_place_of_file", [](const auto& p) { std::filesystem::create_directories(p / "x"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// SQLite finds a database's log by its name; the companions must travel with
// the file, or the new store would replay a stale log.
TEST(DamagedStore, CompanionFilesMoveWithItAndRepeatedDamageKeepsEveryCopy) {
  LogCapture log;
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  auto companion = [](std::filesystem::path p, const char* suffix) { return p += suffix; };

  write_file(path, random_bytes(4096, 3));
  write_file(companion(path, "-wal"), random_bytes(4096, 4));
  write_file(companion(path, "-shm"), random_bytes(32768, 5));
  std::filesystem::path first;
  {
    auto s = SqliteStore::open(path);
    first = s->set_aside_path();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(read_file(first) == random_bytes(4096, 3));
    EXPECT_TRUE(read_file(companion(first, "-wal")) == random_bytes(4096, 4)) << "the log must be left as it was";
    // The shared-memory index is rebuilt from the log by whoever opens it
    // next; only its presence matters.
    EXPECT_TRUE(std::filesystem::exists(companion(first, "-shm")));
    s->set_int("a", 1);
  }
  // Damaged again within the same second: the first copy must survive.
  write_file(path, random_bytes(4096, 6));
  auto s = SqliteStore::open(path);
  const auto second = s->set_aside_path();
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  EXPECT_TRUE(read_file(first) == random_bytes(4096, 3));
  EXPECT_TRUE(read_file(second) == random_bytes(4096, 6));
  EXPECT_FALSE(s->has_key("a"));
}

TEST(DamagedStore, EmptyFileIsANewStoreNotDamage) {
  LogCapture log;
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  write_file(path, "");
  auto s = SqliteStore::open(path);
  EXPECT_TRUE(s->persistent());
  EXPECT_TRUE(s->set_aside_path().empty());
  s->set_int("a", 1);
  s.reset();
  EXPECT_EQ(SqliteStore::open(path)->get_int("a"), 1);
  EXPECT_TRUE(log.errors().empty());
}

TEST(DamagedStore, NoWritableLocationFallsBackToMemory) {
  LogCapture log;
  ScratchDir dir;
  // A plain file where the data folder should be: nothing can be created
  // under it (works for root too, unlike permission bits).
  write_file(dir / "data", "not a folder");
  const auto path = dir / "data" / "prefs.db";

  auto s = SqliteStore::open(path);
  EXPECT_FALSE(s->persistent());
  EXPECT_TRUE(s->set_aside_path().empty());
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find(path.string()), std::string::npos);
  s->set_int("total_coins", 10);
  s->set_string("which_country", "Chile");
  EXPECT_EQ(s->get_int("total_coins"), 10);
  EXPECT_EQ(s->get_string("which_country"), "Chile");
  EXPECT_EQ(read_file(dir / "data"), "not a folder");
}

// A healthy file locked by another process (a second copy of the game) is
// not damage: it must be left exactly where it is.
TEST(DamagedStore, FileLockedByAnotherProcessIsNotSetAside) {
  LogCapture log;
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  { SqliteStore::open(path)->set_int("total_coins", 77); }
  {
    RawDb other(path);
    ASSERT_EQ(other.query("PRAGMA journal_mode = DELETE"), std::vector<std::string>{"delete"});
    ASSERT_TRUE(other.query("BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('x', 'int', 1)").empty());
    auto s = SqliteStore::open(path);
    EXPECT_FALSE(s->persistent());
    EXPECT_TRUE(s->set_aside_path().empty());
    EXPECT_EQ(log.errors().size(), 1u);
    other.query("ROLLBACK");
  }
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  auto s = SqliteStore::open(path);
  EXPECT_TRUE(s->set_aside_path().empty());
  EXPECT_EQ(s->get_int("total_coins"), 77);
}

TEST(StoreWrites, FailedWriteKeepsTheValueAndIsSavedLater) {
  LogCapture log;
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  auto s = SqliteStore::open(path);
  ASSERT_TRUE(s->persistent());
  RawDb other(path);

  // Another writer holds the lock past the store's wait.
  ASSERT_TRUE(other.query("BEGIN IMMEDIATE").empty());
  s->set_int("total_coins", 40);
  EXPECT_EQ(s->get_int("total_coins"), 40);
  EXPECT_EQ(s->unsaved_count(), 1u);
  EXPECT_EQ(log.errors().size(), 1u);
  other.query("COMMIT");

  // The next successful write carries the earlier one with it.
  s->set_int("levels_unlocked", 2);
  EXPECT_EQ(s->unsaved_count(), 0u);
  EXPECT_EQ(other.query("SELECT value FROM prefs WHERE key = 'total_coins'"), std::vector<std::string>{"40"});

  // Rewriting the value it already holds must still reach the file.
  ASSERT_TRUE(other.query("BEGIN IMMEDIATE").empty());
  s->set_float("sound_value", 0.25f);
  other.query("COMMIT");
  s->set_float("sound_value", 0.25f);
  EXPECT_EQ(s->unsaved_count(), 0u);

  // A value still unsaved at shutdown is written on close.
  ASSERT_TRUE(other.query("BEGIN IMMEDIATE").empty());
  s->set_string("which_country", "Peru");
  other.query("COMMIT");
  s.reset();

  auto reopened = SqliteStore::open(path);
  EXPECT_EQ(reopened->get_int("total_coins"), 40);
  EXPECT_EQ(reopened->get_int("levels_unlocked"), 2);
  EXPECT_EQ(reopened->get_float("sound_value"), 0.25f);
  EXPECT_EQ(reopened->get_string("which_country"), "Peru");
}

}  // namespace
}  // namespace rf::prefs
