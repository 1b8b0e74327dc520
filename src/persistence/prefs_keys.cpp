/*
 * Builds the numbered key names, reads and writes preferences through typed keys, and fills in
 * first-run values. Typed access passes just the key's name to the store, so the overloads fix the
 * type at compile time. The two sets of defaults overlap and both skip keys that exist, so the set
 * that runs first decides the shared values.
 */
#include "persistence/prefs_keys.h"

#include <vector>


namespace rf::keys {

std::string weapons_unlocked(int car) { return "weapons_unlocked_" + std::to_string(car); }
std::string characters_unlocked(int car) { return "characters_unlocked_" + std::to_string(car); }
std::string weapon_stat(int car, std::string_view stat) {
  return "weapon_" + std::to_string(car) + "_" + std::string(stat);
}
std::string weapon_zoom(int car) { return "weapon_" + std::to_string(car) + "_zoom"; }
std::string weapon_stability(int car) { return "weapon_" + std::to_string(car) + "stability"; }
std::string stars_value(int i) { return "stars_value" + std::to_string(i); }

// The key's first_run value is not used as a fallback here; a missing key yields whatever the
// store returns for it.
int get(const prefs::Store& store, const IntKey& k) { return store.get_int(k.name); }
float get(const prefs::Store& store, const FloatKey& k) { return store.get_float(k.name); }
std::string get(const prefs::Store& store, const StringKey& k) { return store.get_string(k.name); }
void set(prefs::Store& store, const IntKey& k, int v) { store.set_int(k.name, v); }
void set(prefs::Store& store, const FloatKey& k, float v) { store.set_float(k.name, v); }
void set(prefs::Store& store, const StringKey& k, std::string_view v) { store.set_string(k.name, v); }
bool has(const prefs::Store& store, std::string_view key) { return store.has_key(key); }

// The keys are copied into the entries, so the views passed in need to last just for the call.
// Separate set calls would lose the all-or-nothing save.
void set_together(prefs::Store& store, std::initializer_list<std::pair<std::string_view, int>> values) {
  std::vector<prefs::Entry> entries;
  entries.reserve(values.size());
  for (const auto& [key, v] : values) entries.push_back({std::string(key), prefs::Value{std::int32_t(v)}});
  store.set_all(std::move(entries));
}

// Position 0 is skipped and characters other than digits count as nothing: "0320" adds 3, 2 and 0
// to give 5. A short string simply ends the loop early.
int star_total(const prefs::Store& store) {
  int total = 0;
  for (int i = 1; i <= 3; ++i) {
    std::string s = store.get_string(stars_value(i));
    for (std::size_t pos = 1; pos <= 30 && pos < s.size(); ++pos)
      if (s[pos] >= '0' && s[pos] <= '9') total += s[pos] - '0';
  }
  return total;
}

namespace {
// Tests for presence, not value, so a stored 0, such as an empty coin balance, is never refilled.
void int_if_missing(prefs::Store& s, const IntKey& k, int v) {
  if (!s.has_key(k.name)) s.set_int(k.name, v);
}
void float_if_missing(prefs::Store& s, const FloatKey& k, float v) {
  if (!s.has_key(k.name)) s.set_float(k.name, v);
}
void string_if_missing(prefs::Store& s, const StringKey& k, std::string_view v) {
  if (!s.has_key(k.name)) s.set_string(k.name, v);
}
}  // namespace

// Safe to repeat on each start, since present keys are left alone. Both arguments matter just
// until their keys exist.
void write_startup_defaults(prefs::Store& s, int default_coins, bool can_show_direct_rate_us) {
  int_if_missing(s, consent, -1);
  int_if_missing(s, level_start_count, 1);
  string_if_missing(s, which_country, "");
  float_if_missing(s, fake_loading_time_factor, 6.0f);
  int_if_missing(s, total_coins, default_coins);
  float_if_missing(s, level_end_total_fps, 60.0f);
  float_if_missing(s, sen_value, 0.5f);
  int_if_missing(s, air_strike_count, 3);
  int_if_missing(s, medic_pack_count, 2);
  int_if_missing(s, yes_no_rate_us, can_show_direct_rate_us ? 1 : -1);
  int_if_missing(s, grenade_count, 2);
  int_if_missing(s, rocket_count, 2);
  int_if_missing(s, tut, 0);
  int_if_missing(s, rate_us_pressed, 0);
  float_if_missing(s, music_value, 0.5f);
  float_if_missing(s, sound_value, 0.5f);
}

// Some values differ from the start-up set: volumes are 1.0 here and 0.5 there, and air strikes 1
// and 3. These apply when the start-up defaults have not been written before.
void write_main_menu_defaults(prefs::Store& s) {
  int_if_missing(s, consent_taken_or_not, 1);
  int_if_missing(s, control_type, 0);
  int_if_missing(s, levels_unlocked, 1);
  float_if_missing(s, sen_value, 0.5f);
  int_if_missing(s, Playing_first_time, 1);
  int_if_missing(s, total_coins, 10);
  int_if_missing(s, air_strike_count, 1);
  int_if_missing(s, medic_pack_count, 2);
  int_if_missing(s, grenade_count, 2);
  int_if_missing(s, tut, 0);
  int_if_missing(s, rate_us_pressed, 0);
  float_if_missing(s, music_value, 1.0f);
  float_if_missing(s, sound_value, 1.0f);
}

}  // namespace rf::keys
