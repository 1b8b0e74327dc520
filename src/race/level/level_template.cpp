// Names of the template's enumerations, as the data files spell them.
#include "race/level/level_template.h"

#include "platform/core/tags.h"

namespace rf::level {

std::string_view gap_kind_name(GapKind k) {
  switch (k) {
    case GapKind::water: return "water";
    case GapKind::lava: return "lava";
    case GapKind::drop: return "drop";
  }
  return "drop";
}

std::string_view time_kind_name(TimeKind k) { return k == TimeKind::time2 ? tags::time2 : tags::time1; }

bool inside_gap(const std::vector<Gap>& gaps, float s) {
  for (const Gap& g : gaps)
    if (s > g.at && s < g.at + g.length) return true;
  return false;
}

}  // namespace rf::level
