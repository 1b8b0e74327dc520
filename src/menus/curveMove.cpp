/*
 * Slides an object from an offset back to its own position and reveals further objects on the way.
 * The first showing begins in on_started() and later ones in on_enabled(); first_time decides
 * between them, so that one showing does not begin twice.
 */
#include "menus/curveMove.h"

#include "platform/core/log.h"
#include "race/HudLink.h"

namespace rf {

// Taken before begin() moves the object; read later, the target would include the offset.
void curveMove::on_created() { targetToReach = object().local_position(); }

void curveMove::on_enabled() {
  if (first_time) return;
  once = false;
  show_all(next_obj, false);
  begin();
}

void curveMove::on_started() {
  if (!first_time) return;
  first_time = false;
  once = false;
  show_all(next_obj, false);
  begin();
}

void curveMove::begin() {
  if (!QuickSlideOnEnable) return;
  object().set_local_position(targetToReach + quickSlideDistance);
  currentPosition = object().local_position();
  incrementStep = 0.0f;
}

bool curveMove::slide(float paused_step) {
  if (incrementStep >= 1.0f) {
    object().set_local_position(targetToReach);
    return true;
  }
  // Each mix starts from the current position, not from the start of the slide. A pause adds a
  // second mix and a fixed step; at 0.025 that step alone reaches about 0.4 in 16 updates.
  glm::vec3 p = object().local_position();
  if (paused()) {
    incrementStep += paused_step;
    p = glm::mix(p, targetToReach, weight());
  }
  p = glm::mix(p, targetToReach, weight());
  object().set_local_position(p);
  currentPosition = p;
  incrementStep += speed * frame_time();
  return false;
}

void curveMove::update() {
  slide(0.025f);
  if (incrementStep >= 0.4f && !once) {
    once = true;
    show_all(next_obj, true);
    if (effect_completed_msg) {
      GameObject* hud = engine().find_with_tag(tags::ingamegui);
      if (auto* gui = hud ? hud->get<HudLink>() : nullptr)
        gui->success_effect_completed();
      else
        log::problem("curveMove: no InGameGUI on an object tagged \"ingamegui\" to tell the effect is done");
    }
  }
}

}  // namespace rf
