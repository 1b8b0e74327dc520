// The run report: one JSON object written when the run ends. The runner fills
// the common fields; subsystems add their own sections by name.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace rf::report {

using Section = std::function<nlohmann::json()>;

/// Adds or replaces a named section, computed when the report is written.
void set_section(const std::string& name, Section section);
/// Every section, computed now, merged into `out`.
void fill(nlohmann::json& out);
/// Drops every section (tests).
void clear();

}  // namespace rf::report
