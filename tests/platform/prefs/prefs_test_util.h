// Helpers shared by the preference store tests: a scratch folder per test, a
// log capture, raw file access and a direct SQLite connection.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace rf::prefs::test {

/// A fresh folder under the system temp folder, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rf_prefs_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Collects log lines (and keeps them off the terminal) while alive.
class LogCapture {
 public:
  struct Line {
    log::Level level;
    std::string text;
  };

  LogCapture() {
    log::set_quiet(true);
    id_ = log::add_sink([this](log::Level level, std::string_view text) { lines.push_back({level, std::string(text)}); });
  }
  ~LogCapture() {
    log::remove_sink(id_);
    log::set_quiet(false);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.level == log::Level::error) out.push_back(l.text);
    return out;
  }

  std::vector<Line> lines;

 private:
  int id_ = 0;
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A plain SQLite connection for poking at a store file from outside.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& p) {
    if (sqlite3_open_v2(p.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "cannot open " << p << ": " << sqlite3_errmsg(db_);
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  /// Runs SQL; returns the first column of every row, or "error: ..." as the only row.
  std::vector<std::string> query(const std::string& sql) {
    std::vector<std::string> rows;
    char* err = nullptr;
    auto collect = [](void* out, int, char** cols, char**) {
      static_cast<std::vector<std::string>*>(out)->push_back(cols[0] ? cols[0] : "NULL");
      return 0;
    };
    if (sqlite3_exec(db_, sql.c_str(), collect, &rows, &err) != SQLITE_OK) {
      rows = {std::string("error: ") + (err ? err : "?")};
      sqlite3_free(err);
    }
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

/// "ok" when the file passes SQLite's full integrity check.
inline std::string integrity(const std::filesystem::path& p) {
  RawDb db(p);
  auto rows = db.query("PRAGMA integrity_check");
  std::string out;
  for (const auto& r : rows) out += (out.empty() ? "" : "; ") + r;
  return out;
}

}  // namespace rf::prefs::test
