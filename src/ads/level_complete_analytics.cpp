/*
 * Sends one event per call with the account name from the fetcher as prefix; repeats are not
 * filtered here, so the caller must do it.
 */
#include "ads/level_complete_analytics.h"

#include "ads/Get_Data_From_Server.h"
#include "platform/analytics/analytics.h"

namespace rf {

void level_complete_analytics::on_started() {
  if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
}

void level_complete_analytics::push_level_complete_data(int level_no) {
  // Looks again because the fetcher may not have existed at on_started.
  if (!server_script)
    if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
  Get_Data_From_Server* f = server_script.get();
  if (!f) return;
  engine().analytics().custom_event(f->account_name_is + "_Level_Complete", {{"level_number", level_no}});
}

}  // namespace rf
