// Every preference key the game stores, declared once with its type, its
// first-run value and what it means. Call sites use these declarations, never
// a raw string; numbered families have functions that build the key.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/prefs/store.h"

namespace rf::keys {

template <class T>
struct Key {
  std::string_view name;
  T first_run;  ///< value a new player gets (0 / 0.0 / "" where nothing writes a default)
  std::string_view meaning;
};
using IntKey = Key<int>;
using FloatKey = Key<float>;
using StringKey = Key<std::string_view>;

// clang-format off
inline constexpr IntKey total_coins{"total_coins", 10, "the player's coin balance; never made negative"};
inline constexpr IntKey levels_unlocked{"levels_unlocked", 1, "highest level number the player may start"};
inline constexpr IntKey weapon_sel_1{"weapon_sel_1", 1, "number of the selected player car (1-based)"};
inline constexpr IntKey control_type{"control_type", 0, "driving layout: 0 buttons, 1 tilt, 2 steering wheel, 3 joystick"};
inline constexpr IntKey air_strike_count{"air_strike_count", 3, "air strikes owned"};
inline constexpr IntKey medic_pack_count{"medic_pack_count", 2, "medic kits owned"};
inline constexpr IntKey grenade_count{"grenade_count", 2, "grenades owned"};
inline constexpr IntKey rocket_count{"rocket_count", 2, "rocket packs owned, as the item store shows"};
inline constexpr IntKey shield_count{"shield_count", 0, "shields owned; nothing writes it"};
inline constexpr IntKey saved_missiles{"saved_missiles", 0, "saved rocket count; only ever lowered"};
inline constexpr IntKey armour_selected{"armour_selected", 0, "armour chosen in the older store screen"};
inline constexpr IntKey tut{"tut", 0, "tutorial step; nothing advances it"};
inline constexpr IntKey yes_no_rate_us{"yes_no_rate_us", -1, "rate prompt: -1 ask, 1 liked (may be asked to rate), 0 did not"};
inline constexpr IntKey rate_us_pressed{"rate_us_pressed", 0, "1 once the player opened the store page to rate"};
inline constexpr IntKey share_us_propmt{"share_us_propmt", 0, "1 once the player shared the game"};
inline constexpr IntKey video_watched{"video_watched", 0, "created as 0 by the race HUD; nothing changes it"};
inline constexpr IntKey level_start_count{"level_start_count", 1, "next level whose first start is reported to analytics"};
inline constexpr IntKey level_revive{"level_revive", 0, "revive count for the revive event; nothing writes it"};
inline constexpr IntKey Playing_first_time{"Playing_first_time", 1, "set to 0 when the player wins a level"};
inline constexpr IntKey consent{"consent", -1, "consent marker written once; the ads package keeps the answer"};
inline constexpr IntKey consent_taken_or_not{"consent_taken_or_not", 1, "written once by the main menu"};
inline constexpr IntKey TankExplosives{"TankExplosives", 0, "set to 0 whenever a start-position array is created"};
inline constexpr IntKey dev_rel{"dev_rel", 0, "1 once the release date has passed"};
inline constexpr IntKey language_selected{"language_selected", 1, "chosen text language number"};

inline constexpr FloatKey sound_value{"sound_value", 0.5f, "effects volume 0..1; 0 is muted"};
inline constexpr FloatKey music_value{"music_value", 0.5f, "music volume 0..1; 0 is muted"};
inline constexpr FloatKey sen_value{"sen_value", 0.5f, "steering sensitivity 0.1..1"};
inline constexpr FloatKey fake_loading_time_factor{"fake_loading_time_factor", 6.0f, "loading-time factor, written once"};
inline constexpr FloatKey level_end_total_fps{"level_end_total_fps", 60.0f, "frame-rate figure, written once"};
inline constexpr FloatKey render_scale{"render_scale", 0.0f, "share of the window's resolution the 3D scene draws at, 0.25..1; 0 or unset: the build's own (1 desktop, 0.75 browser)"};

inline constexpr StringKey which_country{"which_country", "", "the player's country as looked up once"};
inline constexpr StringKey like_game{"like_game", "yes", "written as \"yes\" on every main-menu start"};
// clang-format on

/// "weapons_unlocked_<n>": car n is owned (0/1).
std::string weapons_unlocked(int car);
/// "characters_unlocked_<n>": car n bought on the carousel screen (0/1).
std::string characters_unlocked(int car);
/// "weapon_<n>_<stat>": upgrade level of one property ("clipsize", "damage", "nos").
std::string weapon_stat(int car, std::string_view stat);
/// "weapon_<n>_zoom".
std::string weapon_zoom(int car);
/// "weapon_<n>stability" (no "_" before "stability").
std::string weapon_stability(int car);
/// "stars_value<i>", i = 1..3: star record strings.
std::string stars_value(int i);

// Typed access to a preference store (a component passes its engine's).
int get(const prefs::Store& store, const IntKey& k);
float get(const prefs::Store& store, const FloatKey& k);
std::string get(const prefs::Store& store, const StringKey& k);
void set(prefs::Store& store, const IntKey& k, int v);
void set(prefs::Store& store, const FloatKey& k, float v);
void set(prefs::Store& store, const StringKey& k, std::string_view v);
bool has(const prefs::Store& store, std::string_view key);
/// Int values written as one change, as a purchase writes its item and the
/// coins left: the store saves all of them or none.
void set_together(prefs::Store& store, std::initializer_list<std::pair<std::string_view, int>> values);

/// Star total: the digits at positions 1..30 of each star string, summed.
int star_total(const prefs::Store& store);

/// The start-up scene's first-run defaults, each written only when missing.
void write_startup_defaults(prefs::Store& store, int default_coins, bool can_show_direct_rate_us);
/// The main menu's first-run defaults, each written only when missing.
void write_main_menu_defaults(prefs::Store& store);

}  // namespace rf::keys
