// A preference store that lives in memory only: the null store for tests and
// headless runs, the read cache of the SQLite store, and the fallback when no
// file can be written.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs/store.h"

namespace rf::prefs {

class MemoryStore final : public Store {
 public:
  const Value* find(std::string_view key) const override;
  void set(std::string_view key, Value value) override { put(key, std::move(value)); }
  std::vector<Entry> entries() const override;

  /// Stores a value; false when the key already held exactly this value
  /// (same type, same bits), so callers can skip persisting it.
  bool put(std::string_view key, Value value);
  /// Number of keys.
  std::size_t size() const { return values_.size(); }

 private:
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace rf::prefs
