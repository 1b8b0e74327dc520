// The preference store on disk: one SQLite row per key, WAL journal, each
// write (or set of writes made together) committed before it returns, reads
// served from a cache loaded at open.
// Opening never fails. A file SQLite reports as not a database or damaged
// (or one of another program or schema) is renamed aside, never deleted, and
// a new store is started. A file that only cannot be written (a full disk, a
// write-protected file or folder) is read as it is: the game shows the
// player's real progress, keeps what it writes in memory, and tries the file
// again with each change. Every such step is logged as an error line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/memory_store.h"
#include "platform/prefs/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rf::prefs {

class SqliteStore final : public Store {
 public:
  /// Opens the store file at `path` (creating it and its parent folders), or
  /// starts a new one as described above. Never returns null.
  static std::unique_ptr<SqliteStore> open(const std::filesystem::path& path);

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  const Value* find(std::string_view key) const override { return cache_.find(key); }
  /// Updates the cache, then commits the row; a failed commit is logged, the
  /// value stays readable and is written again with the next write. While
  /// values are unsaved, every write commits them all with it, in one
  /// transaction, so the file never holds part of an earlier change.
  void set(std::string_view key, Value value) override;
  /// Updates the cache, then commits every value (and any unsaved ones) in
  /// one transaction; on failure none of them reaches the file.
  void set_all(std::vector<Entry> values) override;
  std::vector<Entry> entries() const override { return cache_.entries(); }

  SaveStatus save_status() const override;

  /// The file this store was asked to use.
  const std::filesystem::path& path() const { return path_; }
  /// True while the file is open for writing.
  bool persistent() const { return db_ != nullptr; }
  /// True while the file's values are held but the file cannot be written;
  /// each change tries to open it for writing again.
  bool read_only() const { return !db_ && retry_open_; }
  /// Where an unusable file found at open was moved; empty when none was.
  const std::filesystem::path& set_aside_path() const { return set_aside_; }
  /// Keys whose latest value has not reached the file because writes failed.
  std::size_t unsaved_count() const { return unsaved_.size(); }

 private:
  explicit SqliteStore(std::filesystem::path path) : path_(std::move(path)) {}

  bool write_row(std::string_view key, const Value& value);
  bool save_unsaved();
  bool reopen_for_writing();
  void note_write_failure(const std::string& what, const std::string& why);
  void note_write_success();

  std::filesystem::path path_;
  std::filesystem::path set_aside_;
  MemoryStore cache_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::set<std::string, std::less<>> unsaved_;
  int failures_in_a_row_ = 0;
  bool retry_open_ = false;  // not writable at open: try again with each change
  SaveStatus problem_;       // why values are not saved (open, or the last failed write)
};

}  // namespace rf::prefs
