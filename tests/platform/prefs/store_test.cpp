// The typed rules every store follows, persistence of every kind of value
// across a reopen, the report listing and the data folder rule.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "platform/prefs/data_dir.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "prefs_test_util.h"

namespace rf::prefs {
namespace {

using test::LogCapture;
using test::ScratchDir;

// Gives each typed test a store, and a way to reopen it: a no-op for the
// memory store, a close and open of the same file for the SQLite store.
struct MemoryKind {
  std::unique_ptr<Store> store = std::make_unique<MemoryStore>();
  Store& reopen() { return *store; }
};

struct SqliteKind {
  // Declared before store so that it is destroyed after it: the database is closed before its
  // folder is removed.
  ScratchDir dir;
  std::unique_ptr<Store> store = SqliteStore::open(dir / "prefs.db");
  Store& reopen() {
    // Close first, since assigning alone would open the second store while the first still held
    // the file. References to the old store are dangling after this.
    store.reset();
    store = SqliteStore::open(dir / "prefs.db");
    return *store;
  }
};

template <typename Kind>
class StoreRules : public ::testing::Test {
 protected:
  // Lives in the fixture so that it is already capturing when the test body opens its store.
  LogCapture log_;
};

using Kinds = ::testing::Types<MemoryKind, SqliteKind>;
class KindNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    // Any type other than MemoryKind is labelled sqlite, so a third kind would need its own branch
    // here.
    return std::is_same_v<T, MemoryKind> ? "memory" : "sqlite";
  }
};
TYPED_TEST_SUITE(StoreRules, Kinds, KindNames);

// One row of the rule table: some writes, then what has_key and each plain typed read must give. A
// read of a type the key does not hold gives that type's zero value, so a row normally has at most
// one non-zero result.
struct RuleCase {
  const char* what;
  std::function<void(Store&)> writes;  // applied to key "k"
  bool has;
  std::int32_t as_int;
  float as_float;
  std::string as_string;
};

const std::vector<RuleCase>& rule_cases() {
  static const std::vector<RuleCase> cases = {
      {"never written", [](Store&) {}, false, 0, 0.0f, ""},
      {"int", [](Store& s) { s.set_int("k", 7); }, true, 7, 0.0f, ""},
      {"float", [](Store& s) { s.set_float("k", 0.5f); }, true, 0, 0.5f, ""},
      {"string", [](Store& s) { s.set_string("k", "abc"); }, true, 0, 0.0f, "abc"},
      {"int zero is still a key", [](Store& s) { s.set_int("k", 0); }, true, 0, 0.0f, ""},
      {"empty string is still a key", [](Store& s) { s.set_string("k", ""); }, true, 0, 0.0f, ""},
      {"int overwritten by float", [](Store& s) { s.set_int("k", 3); s.set_float("k", 2.5f); }, true, 0, 2.5f, ""},
      {"float overwritten by string", [](Store& s) { s.set_float("k", 1.0f); s.set_string("k", "x"); }, true, 0, 0.0f, "x"},
      {"string overwritten by int", [](Store& s) { s.set_string("k", "10"); s.set_int("k", 10); }, true, 10, 0.0f, ""},
      {"int overwritten by int", [](Store& s) { s.set_int("k", 1); s.set_int("k", -4); }, true, -4, 0.0f, ""},
      {"numeric string is not an int", [](Store& s) { s.set_string("k", "42"); }, true, 0, 0.0f, "42"},
      {"integral float is not an int", [](Store& s) { s.set_float("k", 6.0f); }, true, 0, 6.0f, ""},
  };
  return cases;
}

// Checks one row against a store, first by plain reads and then by reads with a fallback. The
// label in when tells a failure before the reopen from one after it.
void expect_reads(const Store& s, const RuleCase& c, const char* when) {
  SCOPED_TRACE(std::string(c.what) + ", " + when);
  EXPECT_EQ(s.has_key("k"), c.has);
  EXPECT_EQ(s.get_int("k"), c.as_int);
  EXPECT_EQ(s.get_float("k"), c.as_float);
  EXPECT_EQ(s.get_string("k"), c.as_string);
  // A fallback stands in exactly where the plain read gives the zero value
  // because the key does not hold that type.
  const Value* v = s.find("k");
  // The held type is taken from the stored value, because a zero result is ambiguous. After
  // set_int("k", 0), get_int("k", -99) must give 0; after set_string("k", "42") it must give -99.
  const bool is_int = v && std::holds_alternative<std::int32_t>(*v);
  const bool is_float = v && std::holds_alternative<float>(*v);
  const bool is_string = v && std::holds_alternative<std::string>(*v);
  EXPECT_EQ(s.get_int("k", -99), is_int ? c.as_int : -99);
  EXPECT_EQ(s.get_float("k", -9.5f), is_float ? c.as_float : -9.5f);
  EXPECT_EQ(s.get_string("k", "fb"), is_string ? c.as_string : "fb");
}

TYPED_TEST(StoreRules, TypedReadsFollowTheMissingAndOtherTypeRule) {
  for (const RuleCase& c : rule_cases()) {
    // Every case writes the same key, so each needs a fresh store; a leftover "k" would break the
    // "never written" case.
    auto kind = std::make_unique<TypeParam>();
    c.writes(*kind->store);
    expect_reads(*kind->store, c, "same run");
    expect_reads(kind->reopen(), c, "after reopen");
  }
  // The base class depends on the template parameter, so log_ is only found through this->.
  EXPECT_TRUE(this->log_.errors().empty());
}

TYPED_TEST(StoreRules, EntriesListEveryKeySortedWithTypeAndValue) {
  TypeParam kind;
  Store& s = *kind.store;
  // Keys are written out of alphabetical order, so a listing in insertion order would not match.
  s.set_string("which_country", "Oman");
  s.set_int("total_coins", 10);
  s.set_float("sen_value", 0.5f);
  s.set_int("b", 1);
  s.set_float("b", 0.25f);  // replaced, listed once with its new type

  auto listed = [](const Store& store) {
    std::vector<std::string> lines;
    for (const Entry& e : store.entries()) lines.push_back(e.describe());
    return lines;
  };
  const std::vector<std::string> expected = {"b (float) = 0.25", "sen_value (float) = 0.5",
                                             "total_coins (int) = 10", "which_country (string) = Oman"};
  EXPECT_EQ(listed(s), expected);
  // For SQLite, reopen destroys the store that s refers to, so s must not be used from here on.
  EXPECT_EQ(listed(kind.reopen()), expected);
}

// Exact round trip of the awkward values: type edges, float specials by bit
// pattern, bytes SQLite could mangle, and keys that need quoting.
TEST(SqliteStore, EveryValueSurvivesReopenBitForBit) {
  LogCapture log;
  ScratchDir dir;
  const std::string big(100000, 'z');
  // The explicit length keeps the bytes after the NUL; built from the literal alone, the string
  // would stop at "a".
  const std::string with_nul("a\0b", 3);
  const std::vector<std::pair<std::string, Value>> values = {
      {"int_min", std::numeric_limits<std::int32_t>::min()},
      {"int_max", std::numeric_limits<std::int32_t>::max()},
      {"int_neg", -1},
      {"f_tenth", 0.1f},
      {"f_neg_zero", -0.0f},
      {"f_inf", std::numeric_limits<float>::infinity()},
      {"f_neg_inf", -std::numeric_limits<float>::infinity()},
      {"f_nan", std::numeric_limits<float>::quiet_NaN()},
      {"f_denorm", std::numeric_limits<float>::denorm_min()},
      {"f_max", std::numeric_limits<float>::max()},
      {"s_empty", std::string()},
      {"s_arabic", std::string("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7")},
      {"s_nul", with_nul},
      {"s_big", big},
      {"s_sql", std::string("'); DROP TABLE prefs; --")},
      {"key with 'quotes' and \"more\"", 5},
      {"", std::string("empty key")},
  };
  {
    // The block closes this store before the next open, so the values below are read back from the
    // file.
    auto s = SqliteStore::open(dir / "prefs.db");
    ASSERT_TRUE(s->persistent());
    for (const auto& [k, v] : values) s->set(k, v);
  }
  auto s = SqliteStore::open(dir / "prefs.db");
  ASSERT_TRUE(s->persistent());
  EXPECT_TRUE(s->set_aside_path().empty());
  // Equal counts, together with finding every key below, rule out extra or merged entries.
  ASSERT_EQ(s->entries().size(), values.size());
  for (const auto& [k, want] : values) {
    SCOPED_TRACE(k);
    const Value* got = s->find(k);
    ASSERT_NE(got, nullptr);
    // The stored type must match first, as std::get below throws if the value holds another
    // alternative.
    ASSERT_EQ(got->index(), want.index());
    // Floats are compared by bits because == would fail for NaN, which never equals itself, and
    // would accept 0.0 in place of -0.0.
    if (const auto* f = std::get_if<float>(&want))
      EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(*got)), std::bit_cast<std::uint32_t>(*f));
    else
      EXPECT_EQ(*got, want);
  }
  EXPECT_TRUE(log.errors().empty());
  EXPECT_EQ(test::integrity(dir / "prefs.db"), "ok");
}

TEST(SqliteStore, FileHasOneRowPerKeyAndUsesTheWalJournal) {
  LogCapture log;
  ScratchDir dir;
  const auto path = dir / "nested" / "folders" / "prefs.db";  // parents are created
  {
    auto s = SqliteStore::open(path);
    ASSERT_TRUE(s->persistent());
    s->set_int("a", 1);
    s->set_int("a", 2);
    s->set_float("b", 0.5f);
    s->set_string("c", "x");
    // Every write is committed: another connection sees it while the store is open.
    test::RawDb raw(path);
    // RawDb::query returns only the first column, so key, type and value are joined into one. The
    // single "a=int:2" row shows that the second write replaced the first instead of adding a row.
    EXPECT_EQ(raw.query("SELECT key || '=' || type || ':' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"a=int:2", "b=float:0.5", "c=string:x"}));
    EXPECT_EQ(raw.query("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  }
  EXPECT_TRUE(log.errors().empty());
}

// A row the game did not write (hand edits, another tool) is kept as what it
// holds and reported: the key is there (so no first-run default replaces it),
// it reads as another type, the rest loads, and the file keeps the row as it
// was until the game writes that key itself.
TEST(SqliteStore, RowOfTheWrongTypeIsKeptReportedAndLeftInTheFile) {
  LogCapture log;
  ScratchDir dir;
  const auto path = dir / "prefs.db";
  {
    auto s = SqliteStore::open(path);
    s->set_int("good", 3);
  }
  {
    test::RawDb raw(path);
    raw.query("INSERT INTO prefs VALUES ('too_big', 'int', 5000000000)");
    raw.query("INSERT INTO prefs VALUES ('total_coins', 'int', '450')");
    raw.query("INSERT INTO prefs VALUES ('volume', 'float', 'loud')");
  }
  const std::vector<std::string> rows = {"good=int:3", "too_big=int:5000000000", "total_coins=int:450",
                                         "volume=float:loud"};
  auto s = SqliteStore::open(path);
  EXPECT_TRUE(s->set_aside_path().empty());
  EXPECT_EQ(s->get_int("good"), 3);
  for (const char* key : {"too_big", "total_coins", "volume"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(s->has_key(key));
    EXPECT_EQ(s->get_int(key, -1), -1);
    EXPECT_EQ(s->get_float(key, -1.0f), -1.0f);
    int warned = 0;
    for (const auto& l : log.lines)
      warned += l.level == log::Level::warning && l.text.find(std::string("\"") + key + "\"") != std::string::npos;
    EXPECT_EQ(warned, 1);
  }
  s->set_int("good", 4);  // other writes leave the rows alone
  s.reset();
  const std::vector<std::string> after = {"good=int:4", rows[1], rows[2], rows[3]};
  EXPECT_EQ(test::RawDb(path).query("SELECT key || '=' || type || ':' || value FROM prefs ORDER BY key"), after);
  auto again = SqliteStore::open(path);
  again->set_int("total_coins", 7);  // the game's own write replaces the row
  again.reset();
  EXPECT_EQ(SqliteStore::open(path)->get_int("total_coins"), 7);
}

// Sets an environment variable, or unsets it when given nullopt, and puts the earlier state back
// on destruction. An empty string is a set variable, which the data folder cases need to tell
// apart from an unset one. The change affects the whole process while the object lives.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string because the pointer from getenv may become invalid once the variable is
    // changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    // An empty old_ means the variable did not exist before, so it is removed again rather than
    // left as an empty string.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers here pass
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all lead to
  // .local/share under HOME.
  const Case cases[] = {
      {"/srv/data", "/srv/data/roadfire"},
      {std::nullopt, "/home/player/.local/share/roadfire"},
      {"", "/home/player/.local/share/roadfire"},
      {"relative/data", "/home/player/.local/share/roadfire"},
  };
  // HOME is fixed for the whole table so that the fallback paths do not depend on who runs the
  // test.
  EnvVar home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    // Created inside the loop so that each case's value is undone before the next one is applied.
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(default_data_dir(), std::filesystem::path(c.expected));
  }
  EXPECT_EQ(store_path("/srv/data/roadfire"), std::filesystem::path("/srv/data/roadfire/prefs.db"));
}

}  // namespace
}  // namespace rf::prefs
