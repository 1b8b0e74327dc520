// The preference store: a flat map from string keys to a 32-bit int, a 32-bit
// float or a string, which is everything the game remembers between runs.
// Reading a key that is missing, or that holds another type, gives 0, 0.0f or
// "" (or the caller's fallback). Keys are never deleted. Stores are used from
// the main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rf::prefs {

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "stored floats are IEEE 754 single precision");

enum class ValueType : std::uint8_t { int32, float32, string };

/// One stored value; the alternative index matches `ValueType`.
using Value = std::variant<std::int32_t, float, std::string>;

/// Type of a stored value.
inline ValueType type_of(const Value& v) { return static_cast<ValueType>(v.index()); }
/// "int", "float" or "string": the names used in the database and in reports.
std::string_view type_name(ValueType type);
/// Value as text for reports: decimal int, shortest round-trip float, raw string.
std::string value_text(const Value& v);
/// Shortest text that reads back (strtof) as exactly `f`, fixed or scientific
/// as printf writes them, whichever is shorter (fixed on a tie): what
/// `value_text` gives where the standard library cannot format floats.
std::string shortest_float_text(float f);

/// One key with its value, as listed for the run report.
struct Entry {
  std::string key;
  Value value;

  ValueType type() const { return type_of(value); }
  /// "key (type) = value".
  std::string describe() const;
};

/// Whether what the game holds has reached the disk, and if not, why not.
enum class SaveState : std::uint8_t {
  saved,            ///< every value is on disk (or the store keeps nothing on disk by design)
  disk_full,        ///< the disk (or a file-size limit) refuses more bytes
  write_protected,  ///< the file or its folder cannot be written
  failing,          ///< writes fail for another reason
};

struct SaveStatus {
  SaveState state = SaveState::saved;
  std::string reason;  ///< for the log: what failed, in the file system's words
  bool ok() const { return state == SaveState::saved; }
};

class Store {
 public:
  virtual ~Store() = default;

  /// True when the key holds a value of any type.
  bool has_key(std::string_view key) const { return find(key) != nullptr; }

  /// Stored int, or `fallback` when the key is missing or holds another type.
  std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
  /// Stored float, or `fallback` when the key is missing or holds another type.
  float get_float(std::string_view key, float fallback = 0.0f) const;
  /// Stored string, or `fallback` when the key is missing or holds another type.
  std::string get_string(std::string_view key, std::string_view fallback = {}) const;

  /// Stores an int under the key, replacing a value of any type.
  void set_int(std::string_view key, std::int32_t value) { set(key, Value{value}); }
  /// Stores a float under the key, replacing a value of any type.
  void set_float(std::string_view key, float value) { set(key, Value{value}); }
  /// Stores a string under the key, replacing a value of any type.
  void set_string(std::string_view key, std::string_view value) { set(key, Value{std::string(value)}); }

  /// The stored value, or nullptr. The pointer is valid until the next write.
  virtual const Value* find(std::string_view key) const = 0;
  /// Stores a value; visible to every later read at once.
  virtual void set(std::string_view key, Value value) = 0;
  /// Stores several values as one change (a purchase: the coins and the item);
  /// a store on disk saves all of them or none.
  virtual void set_all(std::vector<Entry> values);
  /// Every key with its value, sorted by key.
  virtual std::vector<Entry> entries() const = 0;
  /// Whether every value written so far is saved; a store in memory by design always is.
  virtual SaveStatus save_status() const { return {}; }
};

}  // namespace rf::prefs
