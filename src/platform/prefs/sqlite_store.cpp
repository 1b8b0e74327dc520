// SQLite preference store: opening and checking the file, setting a damaged
// one aside, reading one that cannot be written, loading the cache, the
// one-upsert-per-write path and the transaction that saves values written
// together.
#include "platform/prefs/sqlite_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/log.h"
#include "platform/prefs/browser_storage.h"

namespace rf::prefs {
namespace {

// Marks the file as ours, so a database of some other program left at our
// path is recognised and set aside instead of being written into.
constexpr int kApplicationId = 0x52465052;  // "RFPR"
constexpr int kSchemaVersion = 1;
// Waiting on another process's lock stalls the frame: short at run time,
// a little longer at open where a stall costs nothing.
constexpr int kOpenBusyMs = 250;
constexpr int kWriteBusyMs = 50;
// After this many failed writes in a row, stop logging each one.
constexpr int kLoggedFailures = 3;

std::string create_sql() {
  return "BEGIN;"
         "CREATE TABLE prefs ("
         "  key TEXT PRIMARY KEY NOT NULL,"
         // Not "type IN (...)": SQLite builds a temporary index for an IN list
         // on every write, which doubles the cost of a commit.
         "  type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
         "  value"
         ") WITHOUT ROWID;"
         "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
         "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";"
         "COMMIT;";
}

constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

enum class Failure {
  none,
  busy,        // another process holds the file: not damage, leave it alone
  unwritable,  // the file system refuses (full, write-protected, I/O error): not damage either
  damaged,     // not a database, damaged, of another program or schema
};

struct Attempt {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  MemoryStore values;
  Failure failure = Failure::none;
  SaveState state = SaveState::saved;  // for unwritable: what the file system said
  std::string reason;

  Attempt() = default;
  Attempt(const Attempt&) = delete;
  Attempt& operator=(const Attempt&) = delete;
  ~Attempt() { close(); }

  void close() {
    sqlite3_finalize(upsert);
    upsert = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
  }
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepare_rc() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  sqlite3_stmt* release() { return std::exchange(stmt_, nullptr); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

bool is_busy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Only SQLite's own verdict on the bytes counts as damage; anything the file
// system refuses says nothing about what the file holds.
Failure failure_of(int rc) {
  const int primary = rc & 0xff;
  if (is_busy(rc)) return Failure::busy;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Failure::damaged;
  return Failure::unwritable;
}

SaveState state_of(int rc, int sys_errno) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_FULL || sys_errno == ENOSPC || sys_errno == EFBIG || sys_errno == EDQUOT)
    return SaveState::disk_full;
  if (primary == SQLITE_READONLY || primary == SQLITE_PERM || sys_errno == EROFS || sys_errno == EACCES ||
      sys_errno == EPERM)
    return SaveState::write_protected;
  return SaveState::failing;
}

std::string describe_rc(sqlite3* db, int rc) {
  std::string out = sqlite3_errstr(rc);
  const char* msg = db ? sqlite3_errmsg(db) : nullptr;
  if (msg && out != msg) {
    out += ": ";
    out += msg;
  }
  return out;
}

bool fail(Attempt& a, int rc, std::string_view what) {
  a.failure = failure_of(rc);
  const int sys = a.db ? sqlite3_system_errno(a.db) : 0;
  a.state = state_of(rc, sys);
  a.reason = std::string(what) + ": " + describe_rc(a.db, rc);
  if (sys != 0 && a.failure == Failure::unwritable) a.reason += " (" + std::string(std::strerror(sys)) + ")";
  return false;
}

bool fail(Attempt& a, std::string reason) {
  a.failure = Failure::damaged;
  a.reason = std::move(reason);
  return false;
}

bool fail_unwritable(Attempt& a, SaveState state, std::string reason) {
  a.failure = Failure::unwritable;
  a.state = state;
  a.reason = std::move(reason);
  return false;
}

std::string column_text(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Runs a statement whose rows are single text values; nullopt on error (the
// failure is recorded in `a`).
std::optional<std::vector<std::string>> text_rows(Attempt& a, const char* sql, std::string_view what) {
  Statement st(a.db, sql);
  if (st.prepare_rc() != SQLITE_OK) {
    fail(a, st.prepare_rc(), what);
    return std::nullopt;
  }
  std::vector<std::string> rows;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) rows.push_back(column_text(st.get(), 0));
  if (rc != SQLITE_DONE) {
    fail(a, rc, what);
    return std::nullopt;
  }
  return rows;
}

std::optional<int> int_pragma(Attempt& a, const char* sql, std::string_view what) {
  auto rows = text_rows(a, sql, what);
  if (!rows) return std::nullopt;
  if (rows->size() != 1) {
    fail(a, std::string(what) + ": no answer");
    return std::nullopt;
  }
  return std::atoi(rows->front().c_str());
}

// The file holds our table and nothing else, or nothing at all (a new file).
// Sets `empty` for the latter.
bool check_schema(Attempt& a, bool& empty) {
  auto app_id = int_pragma(a, "PRAGMA application_id", "reading the header");
  if (!app_id) return false;
  auto version = int_pragma(a, "PRAGMA user_version", "reading the header");
  if (!version) return false;

  auto names = text_rows(a, "SELECT type || ' ' || name FROM sqlite_master ORDER BY name", "reading the schema");
  if (!names) return false;

  if (names->empty()) {
    empty = true;
    if (*app_id != 0 && *app_id != kApplicationId)
      return fail(a, "unexpected schema: an empty database of another program (application id " +
                         std::to_string(*app_id) + ")");
    return true;
  }
  empty = false;
  if (*app_id != kApplicationId)
    return fail(a, "unexpected schema: not a preference store (application id " + std::to_string(*app_id) + ")");
  if (*version != kSchemaVersion)
    return fail(a, "unexpected schema: version " + std::to_string(*version) + ", expected " +
                       std::to_string(kSchemaVersion));
  if (names->size() != 1 || names->front() != "table prefs") {
    std::string list;
    for (const auto& n : *names) list += (list.empty() ? "" : ", ") + n;
    return fail(a, "unexpected schema: holds " + list);
  }

  Statement cols(a.db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid");
  if (cols.prepare_rc() != SQLITE_OK) return fail(a, cols.prepare_rc(), "reading the schema");
  std::string shape;
  int rc;
  while ((rc = sqlite3_step(cols.get())) == SQLITE_ROW)
    shape += column_text(cols.get(), 0) + (sqlite3_column_int(cols.get(), 1) ? "*" : "") + " ";
  if (rc != SQLITE_DONE) return fail(a, rc, "reading the schema");
  if (shape != "key* type value ") return fail(a, "unexpected schema: table prefs has columns " + shape);
  return true;
}

bool check_integrity(Attempt& a) {
  auto rows = text_rows(a, "PRAGMA integrity_check(8)", "checking integrity");
  if (!rows) return false;
  if (rows->size() == 1 && rows->front() == "ok") return true;
  std::string found;
  for (const auto& r : *rows) found += (found.empty() ? "" : "; ") + r;
  return fail(a, "failed the integrity check: " + found);
}

std::string_view storage_name(int storage) {
  switch (storage) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "null";
  }
}

// A row whose value does not match its type is kept as what it holds (so it
// reads as another type: 0, 0.0 or "") and reported, never skipped: a key the
// store holds must not look missing, or a first-run default would be written
// over the player's row. The row in the file is left as it is until the game
// itself writes that key.
void load_row(sqlite3_stmt* s, MemoryStore& out, const std::filesystem::path& path) {
  std::string key = column_text(s, 0);
  std::string type = column_text(s, 1);
  const int storage = sqlite3_column_type(s, 2);
  auto text = [&] {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 2));
    return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
  };
  std::optional<Value> value;
  if (type == "int" && storage == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
      value = static_cast<std::int32_t>(v);
  } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
    value = static_cast<float>(sqlite3_column_double(s, 2));
  } else if (type == "float" && storage == SQLITE_NULL) {
    // SQLite stores a bound NaN as NULL.
    value = std::numeric_limits<float>::quiet_NaN();
  } else if (type == "string" && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
    value = text();
  }
  if (value) {
    out.put(key, std::move(*value));
    return;
  }
  // Only the start of what it holds goes into the log, printable bytes only.
  std::string shown = column_text(s, 2).substr(0, 40);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  log::warn("prefs: " + path.string() + ": the row for key \"" + key + "\" is of type \"" + type + "\" but holds " +
            std::string(storage_name(storage)) + " (\"" + shown + "\"); it reads as another type and is left as it is");
  out.put(key, Value{text()});
}

bool load(Attempt& a, const std::filesystem::path& path) {
  Statement st(a.db, "SELECT key, type, value FROM prefs");
  if (st.prepare_rc() != SQLITE_OK) return fail(a, st.prepare_rc(), "reading the values");
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) load_row(st.get(), a.values, path);
  if (rc != SQLITE_DONE) return fail(a, rc, "reading the values");
  return true;
}

bool exec(Attempt& a, const char* sql, std::string_view what) {
  const int rc = sqlite3_exec(a.db, sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  fail(a, rc, what);
  if (!sqlite3_get_autocommit(a.db)) sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool try_open_into(Attempt& a, const std::filesystem::path& path) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &a.db, flags, nullptr);
  if (rc != SQLITE_OK) return fail(a, rc, "opening");
  sqlite3_busy_timeout(a.db, kOpenBusyMs);
  // Closing the last connection checkpoints the log into the file and
  // deletes it, even for a file it could not read. Until the file is
  // accepted, a file that is set aside must keep its log as it was.
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite quietly opens a write-protected file read-only; every write
  // would then fail: the file is read as it is, not written.
  if (sqlite3_db_readonly(a.db, "main") == 1)
    return fail_unwritable(a, SaveState::write_protected, "the file is write-protected");

  bool empty = false;
  if (!check_schema(a, empty)) return false;
  if (!check_integrity(a)) return false;

  auto mode = text_rows(a, "PRAGMA journal_mode = WAL", "switching to the WAL journal");
  if (!mode) return false;
  if (mode->size() != 1 || mode->front() != "wal")
    return fail_unwritable(a, SaveState::failing,
                           "cannot use the WAL journal (journal mode stays \"" + (mode->empty() ? "" : mode->front()) + "\")");
  if (!exec(a, "PRAGMA synchronous = NORMAL", "setting the sync mode")) return false;
  if (empty && !exec(a, create_sql().c_str(), "creating the table")) return false;
  if (!load(a, path)) return false;

  Statement upsert(a.db, kUpsertSql);
  if (upsert.prepare_rc() != SQLITE_OK) return fail(a, upsert.prepare_rc(), "preparing the write");
  a.upsert = upsert.release();
  sqlite3_busy_timeout(a.db, kWriteBusyMs);
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

std::unique_ptr<Attempt> try_open(const std::filesystem::path& path) {
  auto a = std::make_unique<Attempt>();
  if (!try_open_into(*a, path)) a->close();
  return a;
}

// "file:" URI of a path, every byte outside the unreserved set escaped.
std::string file_uri(const std::filesystem::path& path, std::string_view query) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : std::filesystem::absolute(path).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  out += '?';
  out += query;
  return out;
}

bool read_only_into(Attempt& a, const std::filesystem::path& path, bool immutable) {
  const std::string uri = file_uri(path, immutable ? "immutable=1" : "mode=ro");
  const int rc = sqlite3_open_v2(uri.c_str(), &a.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(a, rc, "opening to read");
  sqlite3_busy_timeout(a.db, kOpenBusyMs);
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  bool empty = false;
  if (!check_schema(a, empty)) return false;
  if (!check_integrity(a)) return false;
  return empty || load(a, path);
}

bool path_exists(const std::filesystem::path& p);
std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix);

// The file's values without writing anything. A WAL file needs its index
// beside it, which a full disk or a write-protected folder cannot make; the
// file alone is then read as immutable, which is right only while no log
// holds changes not yet in it.
std::unique_ptr<Attempt> try_read_only(const std::filesystem::path& path) {
  auto a = std::make_unique<Attempt>();
  if (read_only_into(*a, path, false)) return a;
  a->close();
  std::error_code ec;
  const auto wal = with_suffix(path, "-wal");
  const bool log_pending = path_exists(wal) && std::filesystem::file_size(wal, ec) > 0;
  if (a->failure != Failure::unwritable || log_pending) return a;
  auto b = std::make_unique<Attempt>();
  if (!read_only_into(*b, path, true)) b->close();
  return b;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool path_exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += suffix;
  return out;
}

// SQLite finds a database's journal files by appending to its name, so the
// companions move to `<aside>-wal` etc.: the set-aside copy opens with the
// contents it had, and a new file at the old path cannot pick up a stale log.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Moves the file and its companions aside; returns the new path of the file,
// or empty (with `error` set) when there was nothing to move or a move failed.
std::filesystem::path set_aside(const std::filesystem::path& path, std::string& error) {
  if (!path_exists(path)) {
    error = "there is no file to move aside";
    return {};
  }
  const std::string base = path.string() + ".damaged-" + timestamp();
  std::filesystem::path aside = base;
  for (int n = 2; path_exists(aside) || path_exists(with_suffix(aside, "-wal")); ++n) aside = base + "-" + std::to_string(n);

  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    error = "cannot rename it to " + aside.string() + ": " + ec.message();
    return {};
  }
  for (std::string_view c : kCompanions) {
    const auto from = with_suffix(path, c);
    if (!path_exists(from)) continue;
    std::filesystem::rename(from, with_suffix(aside, c), ec);
    if (ec) {
      error = "moved it to " + aside.string() + " but cannot move " + from.string() + ": " + ec.message();
      return {};
    }
  }
  return aside;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::filesystem::path& path) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(path));
  const std::string name = path.string();
  auto memory_only = [&](SaveState state, const std::string& why) {
    log::error("prefs: cannot keep a store at " + name + " (" + why +
               "); preferences live in memory for this run and will not be saved");
    store->problem_ = {state, why};
    return std::move(store);
  };

  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec)
    return memory_only(state_of(SQLITE_CANTOPEN, ec.value()),
                       "cannot create the folder " + path.parent_path().string() + ": " + ec.message());

  // A folder where the file should be is no store at all.
  std::unique_ptr<Attempt> a;
  if (std::filesystem::is_directory(path, ec)) {
    a = std::make_unique<Attempt>();
    fail(*a, "it is a folder");
  } else {
    a = try_open(path);
  }
  if (a->failure == Failure::busy) return memory_only(SaveState::failing, "the file is in use: " + a->reason);
  if (a->failure == Failure::unwritable) {
    const bool existed = path_exists(path);
    std::unique_ptr<Attempt> r = try_read_only(path);
    if (r->failure == Failure::none || (!existed && r->failure == Failure::unwritable)) {
      log::error("prefs: cannot write " + name + " (" + a->reason + "); " +
                 (existed ? "the saved values are read as they are" : "there is no saved store yet") +
                 ", changes are kept for this run and saved as soon as the file can be written");
      store->cache_ = std::move(r->values);
      store->retry_open_ = true;
      store->problem_ = {a->state, a->reason};
      return store;
    }
    if (r->failure != Failure::damaged)
      // Unreadable as well: keep away from it, so nothing is ever written
      // over values that could not be read.
      return memory_only(a->state, a->reason + "; reading it: " + r->reason);
    a = std::move(r);
  }
  if (a->failure == Failure::damaged) {
    std::string error;
    std::filesystem::path aside = set_aside(path, error);
    if (aside.empty()) return memory_only(SaveState::failing, a->reason + "; " + error);
    log::error("prefs: cannot use " + name + " (" + a->reason + "); moved it to " + aside.string() +
               " and started a new store");
    store->set_aside_ = aside;
    a = try_open(path);
    if (a->failure != Failure::none) return memory_only(a->state, "a new store failed too: " + a->reason);
  }

  store->db_ = std::exchange(a->db, nullptr);
  store->upsert_ = std::exchange(a->upsert, nullptr);
  store->cache_ = std::move(a->values);
  return store;
}

SqliteStore::~SqliteStore() {
  if (!db_ && retry_open_ && !unsaved_.empty()) reopen_for_writing();
  if (!db_) {
    if (retry_open_ && !unsaved_.empty())
      log::error("prefs: " + std::to_string(unsaved_.size()) + " values could not be saved to " + path_.string() +
                 " (" + problem_.reason + ")");
    return;
  }
  if (!unsaved_.empty()) save_unsaved();
  if (!unsaved_.empty())
    log::error("prefs: " + std::to_string(unsaved_.size()) + " values could not be saved to " + path_.string());
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

SaveStatus SqliteStore::save_status() const {
  if (db_ && unsaved_.empty()) return {};
  return problem_;
}

// The file could not be written at open: try again now that the game has
// something new to save. Quiet when it still fails (the open said why).
bool SqliteStore::reopen_for_writing() {
  std::unique_ptr<Attempt> a = try_open(path_);
  if (a->failure != Failure::none) {
    problem_ = {a->state, a->reason};
    return false;
  }
  db_ = std::exchange(a->db, nullptr);
  upsert_ = std::exchange(a->upsert, nullptr);
  retry_open_ = false;
  log::info("prefs: " + path_.string() + " can be written again; saving what was kept meanwhile");
  return true;
}

void SqliteStore::set(std::string_view key, Value value) {
  const bool changed = cache_.put(key, std::move(value));
  if (!db_) {
    if (!retry_open_ || !changed) return;
    unsaved_.emplace(key);
    if (reopen_for_writing()) save_unsaved();
    return;
  }
  const bool was_unsaved = unsaved_.contains(key);
  if (!changed && !was_unsaved) return;
  if (unsaved_.empty()) {
    if (write_row(key, *cache_.find(key))) {
      note_write_success();
      persist_data_dir();
      return;
    }
    unsaved_.emplace(key);
    problem_ = {state_of(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_)), sqlite3_errmsg(db_)};
    note_write_failure("\"" + std::string(key) + "\"", problem_.reason);
    return;
  }
  if (!was_unsaved) unsaved_.emplace(key);
  save_unsaved();
}

void SqliteStore::set_all(std::vector<Entry> values) {
  bool write = false;
  bool any_changed = false;
  for (Entry& e : values) {
    const bool changed = cache_.put(e.key, std::move(e.value));
    any_changed |= changed;
    if (!db_ && !retry_open_) continue;
    if (changed) unsaved_.insert(e.key);
    write |= changed || unsaved_.contains(e.key);
  }
  if (!db_) {
    if (retry_open_ && any_changed && reopen_for_writing()) save_unsaved();
    return;
  }
  if (write) save_unsaved();
}

bool SqliteStore::write_row(std::string_view key, const Value& value) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const std::string_view type = type_name(type_of(value));
  sqlite3_bind_text(upsert_, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  return rc == SQLITE_DONE;
}

// Every unsaved value in one transaction: values written together, and any
// written while earlier ones were unsaved, reach the file together or not at
// all, whatever order the retries come in.
bool SqliteStore::save_unsaved() {
  bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
    if (const Value* v = cache_.find(*it)) ok = write_row(*it, *v);
  ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    const std::string why = sqlite3_errmsg(db_);
    problem_ = {state_of(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_)), why};
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    std::string what;
    int named = 0;
    for (const std::string& k : unsaved_) {
      if (++named > 4) {
        what += ", ...";
        break;
      }
      what += (what.empty() ? "\"" : ", \"") + k + "\"";
    }
    note_write_failure(std::to_string(unsaved_.size()) + (unsaved_.size() == 1 ? " value (" : " values (") + what + ")",
                       why);
    return false;
  }
  const std::size_t saved = unsaved_.size();
  unsaved_.clear();
  persist_data_dir();
  if (failures_in_a_row_ > 0)
    log::info("prefs: writes to " + path_.string() + " work again; " + std::to_string(saved) + " values saved");
  failures_in_a_row_ = 0;
  return true;
}

void SqliteStore::note_write_success() {
  if (failures_in_a_row_ == 0) return;
  failures_in_a_row_ = 0;
  log::info("prefs: writes to " + path_.string() + " work again");
}

void SqliteStore::note_write_failure(const std::string& what, const std::string& why) {
  ++failures_in_a_row_;
  if (failures_in_a_row_ > kLoggedFailures) return;
  std::string line = "prefs: cannot save " + what + " to " + path_.string() + ": " + why + "; kept for this run";
  if (failures_in_a_row_ == kLoggedFailures) line += " (further failures are not logged until a write succeeds)";
  log::error(line);
}

}  // namespace rf::prefs
