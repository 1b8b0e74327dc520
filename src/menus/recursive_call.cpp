/*
 * Runs one hide, wait and show pass per routine; each pass ends by starting the next under the
 * same name.
 */
#include "menus/recursive_call.h"

namespace rf {

void recursive_call::on_started() { start_routine("cycle", cycle()); }

Routine recursive_call::cycle() {
  for (auto& h : Object)
    if (GameObject* o = h.get()) o->set_active(false);
  co_await wait_real(1.5f);
  for (auto& h : Object)
    if (GameObject* o = h.get()) o->set_active(true);
  start_routine("cycle", cycle());
}

}  // namespace rf
