// The slide-in of a panel: each time it is shown it jumps by
// `quickSlideDistance` and slides back through the curve to where it stood
// when it was made, revealing its follow-up objects at step 0.4. With
// `effect_completed_msg` it then tells the race HUD that the success panel
// has come in (InGameGUI::success_effect_completed on "ingamegui").
#pragma once

#include <vector>

#include "menus/CurveTween.h"

namespace rf {

class curveMove : public CurveTween {
 public:
  void on_created() override;
  void on_enabled() override;
  void on_started() override;
  void update() override;

  std::vector<Handle<GameObject>> next_obj;
  bool once = false;
  bool effect_completed_msg = false;

 protected:
  void begin();
  /// One step of the slide; true once it has arrived.
  bool slide(float paused_step);
};

}  // namespace rf
