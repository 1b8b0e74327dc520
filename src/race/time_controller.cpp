/*
 * Measures the countdown against a fixed end time instead of summing frame steps, so on_started()
 * has to set that end before update() or add_time() can give a meaningful total.
 */
#include "race/time_controller.h"

#include "audio/sound_messages.h"
#include "persistence/run_fields.h"
#include "race/HudLink.h"

namespace rf {

void time_controller::on_started() {
  init_time = static_cast<float>(engine().time().game);
  if (GameObject* hud = engine().find_with_tag(tags::ingamegui)) gui_script = hud->get<HudLink>();
  time_change_at = total_time - 1.0f;
  end_time = init_time + total_time;
}

void time_controller::refresh() {
  ++refreshes;
  if (HudLink* g = gui_script.get()) g->update_time_gui();
}

void time_controller::update() {
  // The end is already fixed, so waiting here still uses up time: after 3 s, 90 has become 87 and
  // the refreshes due at 89, 88 and 87 take three frames.
  if (!GameStarterRunFields::is_Race_Begin) return;
  total_time = end_time - static_cast<float>(engine().time().game);
  // One refresh per frame while catching up on seconds that passed before the race.
  if (total_time <= time_change_at) {
    refresh();
    time_change_at -= 1.0f;
  }
  if (!low_time_called && total_time <= low_time && !GameDataRunFields::is_game_end) {
    // Added time does not clear this, so a second drop below low_time stays silent.
    low_time_called = true;
    sound_the_alarm(engine());
    send_event_sound(engine(), msg::play_random_military_sound);
  }
}

void time_controller::add_time(float time_to_add) {
  end_time += time_to_add;
  total_time = end_time - static_cast<float>(engine().time().game);
  refresh();
  time_change_at = total_time - 1.0f;
}

}  // namespace rf
