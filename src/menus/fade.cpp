/*
 * Plays one configured clip on request, looking the animator up again if the stored handle is
 * empty.
 */
#include "menus/fade.h"

#include "platform/core/log.h"
#include "platform/ui/animator.h"

namespace rf {

void fade::on_started() { anim = object().get<Animator>(); }

void fade::fade_in() {
  Animator* a = anim.get();
  if (!a) a = object().get<Animator>();
  if (!a) {
    log::problem("fade on " + object().name() + ": no animator");
    return;
  }
  a->play(anim_name);
}

}  // namespace rf
