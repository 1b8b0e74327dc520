/*
 * Makes the run's counters on the first request and registers a report section that reads their
 * values whenever its function is called. Later requests return the same record without
 * registering again.
 */
#include "combat/combat_record.h"

#include "persistence/run_fields.h"
#include "platform/app/report.h"
#include "platform/core/engine.h"
#include "race/GameManager.h"

namespace rf {

CombatRecord& combat_record(Engine& engine) {
  if (CombatRecord* r = engine.service<CombatRecord>()) return *r;
  std::shared_ptr<CombatRecord> r = engine.own_shared<CombatRecord>();
  // The function holds its own share of the record, so the counters live as long as the report can
  // still call it.
  engine.own<report::Report>().set_section("combat", [r] {
    const CombatRecord& c = *r;
    return nlohmann::json{{"plain_gun_shots", c.plain_gun_shots},
                          {"rocket_gun_bullets", c.rocket_gun_bullets},
                          {"rockets", c.rockets},
                          {"opponent_hits", c.opponent_hits},
                          {"helicopter_hits", c.helicopter_hits},
                          {"helicopters_on_station", c.helicopters},
                          {"helicopters_destroyed_last_race", GameManager::heli_destroyed},
                          {"pool_made", c.pool_made},
                          {"pool_reused", c.pool_reused}};
  });
  return *r;
}

}  // namespace rf
