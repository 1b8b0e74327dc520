/*
 * Sends the level-start event only when the current level equals the stored counter, then moves
 * the counter on by one.
 */
#include "ads/level_Start_analytics.h"

#include "ads/Get_Data_From_Server.h"
#include "persistence/prefs_keys.h"
#include "persistence/run_fields.h"
#include "platform/analytics/analytics.h"

namespace rf {

void level_Start_analytics::on_started() {
  if (!keys::has(player_prefs(), keys::level_start_count.name)) keys::set(player_prefs(), keys::level_start_count, 1);
  if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
  int level = GameManagerRunFields::level_no;
  if (level <= 0) {
    level += 1;
    GameManagerRunFields::level_no = level;
  }
  Get_Data_From_Server* f = server_script.get();
  // With the counter at 3, level 3 is sent and the counter becomes 4; replaying 3 or jumping to 5
  // sends nothing. Without a fetcher the counter stays, so the level can still be reported later.
  if (!f || keys::get(player_prefs(), keys::level_start_count) != level) return;
  engine().analytics().custom_event(f->account_name_is + "_Level_Start", {{"level_number", level}});
  keys::set(player_prefs(), keys::level_start_count, keys::get(player_prefs(), keys::level_start_count) + 1);
}

}  // namespace rf
