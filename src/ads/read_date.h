// The release gate of the start-up scene: level-start interstitials stay off
// until the release date has been reached with the country gate passing;
// from then on "dev_rel" = 1 keeps the gate open for good.
// Prefs: "dev_rel" (created as 0), "which_country" (read by the country gate).
#pragma once

#include <functional>

#include "platform/core/engine.h"

namespace rf {

class read_date : public Component {
 public:
  /// A calendar day in UTC.
  struct Day {
    int date = 1;   ///< day of the month
    int month = 1;  ///< 1..12
    int year = 1970;
  };

  void on_created() override;

  /// Runs the gate: opens it from "dev_rel", or compares today with the release date.
  void Check_For_Release();
  /// Whether `date`/`month`/`year` have reached the release date (the release day counts).
  bool compare_to_release() const;

  // Today in UTC, filled by Check_For_Release.
  int date = 0;
  int month = 0;
  int year = 0;
  // The release date.
  int expected_date = 28;
  int expected_month = 5;
  int expected_year = 2016;

  /// True once the release gate is open; false when the process starts.
  static inline bool dev_release = false;

  /// Where today's UTC date comes from (the system clock unless replaced).
  static Day today();
  static inline std::function<Day()> clock;
};

/// The country gate: passes unless the stored country is exactly "Pakistan",
/// and always when `preloadingscene::ignore_country` is set.
bool country_gate_passes(const prefs::Store& store);

}  // namespace rf
