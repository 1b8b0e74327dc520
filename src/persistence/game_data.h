// The shared cross-scene object: the selected car and its upgrade levels.
// One shared instance per engine: an existing scene object carrying it is
// adopted, extra ones are destroyed, or a kept object named "game_data" is made.
// Prefs: "weapon_sel_1", "weapon_<n>_clipsize", "weapon_<n>_damage", "weapon_<n>_nos".
#pragma once

#include "persistence/run_fields.h"
#include "platform/core/engine.h"

namespace rf {

class game_data : public Component, public GameDataRunFields {
 public:
  /// The shared instance (found among `engine`'s objects, adopted or created on first use).
  static game_data* instance(Engine& engine);

  int get_ist_weapon_no();
  void set_ist_weapon_no(int weapon_number);
  int get_ist_clipsize();
  int get_ist_damage();
  int get_ist_Nos();

  int ist_clip_size = 1;
  int ist_damage = 1;
  int zoom = 1;
  int ist_stability = 1;

 private:
  int upgrade_level(const char* stat);
};

}  // namespace rf
