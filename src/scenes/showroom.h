// The showrooms: the car on a turning stand in a lit room of its own, drawn
// by its own camera (on a drawing layer only that camera sees). The car
// panel's is drawn into the panel's window, with the stage buttons' wall
// colours; the main menu's fills the screen behind the menu.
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

/// The main menu's stage: a room of its own drawn over the whole screen
/// behind the menu, the stored selected car turning slowly on its stand (hidden).
Showroom build_menu_stage(Engine& e);

/// On the car panel (and the main panel, with the stage): the showroom runs and the painted backdrop steps aside while it is up.
class ShowroomWhileShown : public Component {
 public:
  void on_enabled() override;
  void on_disabled() override;
  Handle<GameObject> showroom;
  Handle<GameObject> backdrop;
};

}  // namespace rf::scenes
