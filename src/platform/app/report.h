// The run report: one JSON object written when the run ends. The runner fills
// the common fields; subsystems add their own sections by name to the report
// their engine carries (engine.own<report::Report>()).
#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace rf::report {

using Section = std::function<nlohmann::json()>;

class Report {
 public:
  /// Adds or replaces a named section, computed when the report is written.
  void set_section(const std::string& name, Section section) { sections_[name] = std::move(section); }
  /// Every section, computed now, merged into `out`.
  void fill(nlohmann::json& out) const {
    for (const auto& [name, fn] : sections_)
      if (fn) out[name] = fn();
  }
  /// Drops every section.
  void clear() { sections_.clear(); }

 private:
  std::map<std::string, Section> sections_;
};

}  // namespace rf::report
