// Typed reads over a store's values and their text form for reports.
#include "platform/prefs/store.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rf::prefs {

std::string_view type_name(ValueType type) {
  switch (type) {
    case ValueType::int32: return "int";
    case ValueType::float32: return "float";
    case ValueType::string: return "string";
  }
  // Reached only by a value outside the enum, such as the 255 that `type_of` makes from a
  // valueless variant.
  return "unknown";
}

std::string shortest_float_text(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
  char sci[64] = "", fixed[128] = "";
  // Nine significant digits identify any float, so this loop always ends on a match; `%e` prints
  // one digit before the point, hence `digits - 1`.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(f));
    if (std::strtof(sci, nullptr) == f) break;
  }
  for (int decimals = 0; decimals <= 60; ++decimals) {
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(f));
    if (std::strtof(fixed, nullptr) == f) break;
  }
  // 10000 gives "10000" and "1e+04", a tie that stays fixed; 100000 gives "100000" against
  // "1e+05", so scientific wins.
  return std::string(std::strlen(fixed) <= std::strlen(sci) ? fixed : sci);
}

std::string value_text(const Value& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) {
    // Handled before formatting so that a NaN with its sign bit set doesn't print as "-nan".
    if (std::isnan(*f)) return "nan";
#ifdef __EMSCRIPTEN__
    // Emscripten's libc++ has no to_chars for floats.
    return shortest_float_text(*f);
#else
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *f);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
#endif
  }
  return std::get<std::string>(v);
}

std::string Entry::describe() const {
  std::string out = key;
  out += " (";
  out += type_name(type());
  out += ") = ";
  out += value_text(value);
  return out;
}

std::int32_t Store::get_int(std::string_view key, std::int32_t fallback) const {
  const Value* v = find(key);
  const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
  return i ? *i : fallback;
}

float Store::get_float(std::string_view key, float fallback) const {
  const Value* v = find(key);
  const auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : fallback;
}

// Returns a copy, so the result outlives the next write, unlike the pointer from `find`.
std::string Store::get_string(std::string_view key, std::string_view fallback) const {
  const Value* v = find(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(fallback);
}

// Calls `set` once per entry in order, so the last of duplicate keys wins. Nothing groups the
// writes, which is why `SqliteStore` overrides this to commit them in one transaction.
void Store::set_all(std::vector<Entry> values) {
  for (Entry& e : values) set(e.key, std::move(e.value));
}

}  // namespace rf::prefs
