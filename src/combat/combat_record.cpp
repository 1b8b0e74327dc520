#include "combat/combat_record.h"

#include "persistence/run_fields.h"
#include "platform/app/report.h"

namespace rf {

CombatRecord& combat_record() {
  static CombatRecord r;
  static bool installed = false;
  if (!installed) {
    installed = true;
    report::set_section("combat", [] {
      const CombatRecord& c = r;
      return nlohmann::json{{"plain_gun_shots", c.plain_gun_shots},
                            {"rocket_gun_bullets", c.rocket_gun_bullets},
                            {"rockets", c.rockets},
                            {"opponent_hits", c.opponent_hits},
                            {"helicopter_hits", c.helicopter_hits},
                            {"helicopters_on_station", c.helicopters},
                            {"helicopters_destroyed_last_race", GameManagerRunFields::heli_destroyed},
                            {"pool_made", c.pool_made},
                            {"pool_reused", c.pool_reused}};
    });
  }
  return r;
}

}  // namespace rf
