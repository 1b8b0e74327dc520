// The car panel's showroom: the car on a turning stand in a lit room of its
// own, drawn by its own camera into the panel's window (on a drawing layer
// only that camera sees), with the stage buttons' wall colours.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace rf {
class characer_selection_env;
}

namespace rf::scenes {

struct Showroom {
  GameObject* root = nullptr;
  characer_selection_env* env = nullptr;
  GameObject* stand = nullptr;
  std::vector<render::MaterialHandle> stand_paints;
};

/// The showroom (hidden), its camera drawing into the rect of `window`.
Showroom build_showroom(Engine& e, GameObject* window);

/// On the car panel: the showroom runs and the painted backdrop steps aside while it is up.
class showroom_while_shown : public Component {
 public:
  void on_enabled() override;
  void on_disabled() override;
  Handle<GameObject> showroom;
  Handle<GameObject> backdrop;
};

}  // namespace rf::scenes
