// The tag names objects carry and are found by. The engine knows only
// Untagged, MainCamera and Player; the rest are the game's, kept here so
// that every layer spells them the same way. The strings are the game's
// data (scenes, logs and tests use them as written), so they never change.
#pragma once

namespace rf::tags {

// The engine's own.
inline constexpr const char* Untagged = "Untagged";  ///< an object nothing looks for
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* Player = "Player";  ///< a child of the player's car

// Cars and what drives beside them.
inline constexpr const char* car = "car";        ///< the root of every car, player's and opponents'
inline constexpr const char* AI_Car = "AI_Car";  ///< an opponent's hit box
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* enemy_soldier = "enemy_soldier";
inline constexpr const char* playerFront = "playerFront";
inline constexpr const char* playerBack = "playerBack";
inline constexpr const char* player_fly = "player_fly";
inline constexpr const char* heli_spawn = "heli_spawn";
inline constexpr const char* heli_post = "heli_post";
inline constexpr const char* heli_moving_container = "heli_moving_container";

// The track.
inline constexpr const char* Ground = "Ground";
inline constexpr const char* checkPoint = "checkPoint";
inline constexpr const char* ramp = "ramp";
inline constexpr const char* time1 = "time1";
inline constexpr const char* time2 = "time2";
inline constexpr const char* win = "win";
inline constexpr const char* lose = "lose";
inline constexpr const char* XP = "XP";
inline constexpr const char* env = "env";
inline constexpr const char* obstacle = "obstacle";
inline constexpr const char* Objects_Collector = "Objects_Collector";

// The race's controllers and screens.
inline constexpr const char* gamestarter = "gamestarter";
inline constexpr const char* ingamegui = "ingamegui";
inline constexpr const char* Car_Level = "Car_Level";
inline constexpr const char* Dvx_Canvas = "Dvx_Canvas";

// Sound.
inline constexpr const char* interactive_sound = "interactive_sound";
inline constexpr const char* ingame_music = "ingame_music";
inline constexpr const char* All_Audio_Sources = "All_Audio_Sources";

// Menus and ads.
inline constexpr const char* store = "store";
inline constexpr const char* characters = "characters";
inline constexpr const char* selection_cars = "selection_cars";
inline constexpr const char* ads_obj = "ads_obj";
inline constexpr const char* custom_banner = "custom_banner";
inline constexpr const char* custom_banner_timer = "custom_banner_timer";

}  // namespace rf::tags
