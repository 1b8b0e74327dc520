/*
 * Decides at creation whether the release gate is open. A stored nonzero flag opens it without
 * looking at the date. Otherwise today's date and the country gate must both pass, and the result
 * is then stored so that later runs skip the comparison.
 */
#include "ads/read_date.h"

#include <ctime>

#include "persistence/prefs_keys.h"
#include "persistence/run_fields.h"

namespace rf {

void read_date::on_created() { Check_For_Release(); }

read_date::Day read_date::today() {
  if (clock) return clock();
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The C library counts months from 0 and years from 1900, so May 2016 arrives as 4 and 116.
  return {utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900};
}

void read_date::Check_For_Release() {
  if (!keys::has(player_prefs(), keys::dev_rel.name)) keys::set(player_prefs(), keys::dev_rel, 0);
  if (keys::get(player_prefs(), keys::dev_rel) != 0) {
    dev_release = true;
    return;
  }
  const Day d = today();
  date = d.date;
  month = d.month;
  year = d.year;
  if (!compare_to_release()) {
    dev_release = false;
    return;
  }
  // A closed country gate leaves everything as it is, so the date is compared
  // again at the next start-up.
  if (country_gate_passes(player_prefs())) {
    dev_release = true;
    keys::set(player_prefs(), keys::dev_rel, 1);
  }
}

bool read_date::compare_to_release() const {
  // A later year or month passes whatever the day is, so 1 June 2016 is accepted although 1 is
  // below 28.
  return year > expected_year || (year == expected_year && month > expected_month) ||
         (date >= expected_date && month >= expected_month && year >= expected_year);
}

bool country_gate_passes(const prefs::Store& store) {
  return PreloadingSceneRunFields::ignore_country || keys::get(store, keys::which_country) != "Pakistan";
}

}  // namespace rf
