/*
 * Counts a failure of the current level each time the component is enabled and sends the new
 * total.
 */
#include "ads/level_fail_analytics.h"

#include "ads/Get_Data_From_Server.h"
#include "persistence/run_fields.h"
#include "platform/analytics/analytics.h"

namespace rf {

void level_fail_analytics::on_enabled() {
  if (!server_script)
    if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
  Get_Data_From_Server* f = server_script.get();
  if (!f) return;
  const int level = GameManagerRunFields::level_no;
  // The level indexes level_fail_count directly, so one outside it is neither counted nor sent.
  // The count is raised before sending, so the event includes this failure.
  if (level < 0 || level >= static_cast<int>(GameManagerRunFields::level_fail_count.size())) return;
  const int count = ++GameManagerRunFields::level_fail_count[static_cast<std::size_t>(level)];
  engine().analytics().custom_event(f->account_name_is + "_Level_Fail_" + std::to_string(level),
                                    {{"level_fail_count=", count}});
}

}  // namespace rf
