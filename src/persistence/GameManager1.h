// Run-wide values shared by the volume components, the toggles and the menus.
// Static fields only; never stored.
#pragma once

namespace rf {

class GameManager1 {
 public:
  static inline float sound_volume = 0.0f;  ///< current effects volume (copied from "sound_value")
  static inline float music_volume = 0.0f;  ///< current music volume (copied from "music_value")
  /// Set by the level end's next/upgrade buttons; the main menu opens the level panel and clears it.
  static inline bool make_character_selection = false;
};

}  // namespace rf
