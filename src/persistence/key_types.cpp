/*
 * Answers which type a preference key is stored as, given only its text. Fixed names are looked up
 * in a table built at compile time from the key declarations, so their types cannot drift from
 * them. Names with a number inside are then matched by pattern, and whatever fits neither has no
 * type.
 */
#include "persistence/key_types.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "persistence/prefs_keys.h"

namespace rf::keys {
namespace {

using prefs::ValueType;

struct Named {
  std::string_view name;
  ValueType type;
};

// The type comes from the key's template argument; whatever is neither int nor float is taken as a
// string.
template <class T>
constexpr Named named(const Key<T>& k) {
  if constexpr (std::is_same_v<T, int>) return {k.name, ValueType::int32};
  else if constexpr (std::is_same_v<T, float>) return {k.name, ValueType::float32};
  else return {k.name, ValueType::string};
}

// A newly declared key must be added here by hand, or declared_type will not know it.
constexpr std::array kDeclared = {
    named(total_coins),       named(levels_unlocked),   named(weapon_sel_1),
    named(control_type),      named(air_strike_count),  named(medic_pack_count),
    named(grenade_count),     named(rocket_count),      named(shield_count),
    named(saved_missiles),    named(armour_selected),   named(tut),
    named(yes_no_rate_us),    named(rate_us_pressed),   named(share_us_propmt),
    named(video_watched),     named(level_start_count), named(level_revive),
    named(Playing_first_time), named(consent),          named(consent_taken_or_not),
    named(TankExplosives),    named(dev_rel),           named(language_selected),
    named(sound_value),       named(music_value),       named(sen_value),
    named(fake_loading_time_factor), named(level_end_total_fps), named(render_scale),
    named(which_country),     named(like_game),
};

// Removes `prefix` and a run of digits after it; nullopt unless both are there.
std::optional<std::string_view> after_number(std::string_view key, std::string_view prefix) {
  // For "weapon_2_damage" and the prefix "weapon_" this leaves "_damage". An empty rest means the
  // key ended with its number, which differs from nullopt. The result points into the caller's
  // characters.
  if (!key.starts_with(prefix)) return std::nullopt;
  key.remove_prefix(prefix.size());
  // The cast is needed because isdigit is undefined for negative char values.
  const auto digits = std::find_if(key.begin(), key.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
  if (digits == key.begin()) return std::nullopt;
  return key.substr(static_cast<std::size_t>(digits - key.begin()));
}

}  // namespace

std::optional<prefs::ValueType> declared_type(std::string_view key) {
  for (const Named& n : kDeclared)
    if (n.name == key) return n.type;
  // The numbered families: weapons_unlocked_<n>, characters_unlocked_<n>,
  // weapon_<n>_<stat>, weapon_<n>stability, stars_value<i>.
  for (std::string_view prefix : {"weapons_unlocked_", "characters_unlocked_"})
    if (auto rest = after_number(key, prefix); rest && rest->empty()) return ValueType::int32;
  // Any stat name of at least one character passes, so "weapon_3_zoom" is an int key while
  // "weapon_3_" is not.
  if (auto rest = after_number(key, "weapon_"); rest && (*rest == "stability" || (rest->size() > 1 && rest->front() == '_')))
    return ValueType::int32;
  if (auto rest = after_number(key, "stars_value"); rest && rest->empty()) return ValueType::string;
  return std::nullopt;
}

}  // namespace rf::keys
