/*
 * Switches a list of objects on or off together, skipping empty handles.
 */
#include "menus/CurveTween.h"

namespace rf {

void CurveTween::show_all(const std::vector<Handle<GameObject>>& objs, bool on) {
  for (const auto& h : objs)
    if (GameObject* o = h.get()) o->set_active(on);
}

}  // namespace rf
