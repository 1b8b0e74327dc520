/*
 * Keeps section callbacks in a map built on first use; fill runs them in name order and skips
 * empty ones.
 */
#include "platform/app/report.h"

#include <map>

namespace rf::report {
namespace {
std::map<std::string, Section>& sections() {
  static std::map<std::string, Section> s;
  return s;
}
}  // namespace

void set_section(const std::string& name, Section section) { sections()[name] = std::move(section); }

void fill(nlohmann::json& out) {
  for (auto& [name, fn] : sections())
    if (fn) out[name] = fn();
}

void clear() { sections().clear(); }

}  // namespace rf::report
