// Plays a named clip on its own object's animator when told to; the scene
// chooses the clip. The animator has no blending, so the switch is a cut to
// the clip's first frame (clips made for it start from the current look).
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "race/menu_messages.h"

namespace rf {

class Animator;

class fade : public Component {
 public:
  void on_started() override;

  void fade_in();
  RF_MESSAGES(on<&fade::fade_in>(msg::fade_in))

  Handle<Animator> anim;
  std::string anim_name;
};

}  // namespace rf
