// In-memory preference store.
#include "platform/prefs/memory_store.h"

#include <cstdint>
#include <cstring>

namespace rf::prefs {
namespace {

std::uint32_t float_bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Floats compare by bits: NaN must equal itself and -0 must differ from 0,
// or an unchanged value would be written again (or a changed one skipped).
bool same_value(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a))
    return float_bits(*fa) == float_bits(std::get<float>(b));
  return a == b;
}

}  // namespace

const Value* MemoryStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool MemoryStore::put(std::string_view key, Value value) {
  auto it = values_.lower_bound(key);
  if (it != values_.end() && it->first == key) {
    if (same_value(it->second, value)) return false;
    it->second = std::move(value);
    return true;
  }
  values_.emplace_hint(it, std::string(key), std::move(value));
  return true;
}

std::vector<Entry> MemoryStore::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(Entry{key, value});
  return out;
}

}  // namespace rf::prefs
