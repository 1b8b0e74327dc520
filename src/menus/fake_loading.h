// The start-up loading bar: it fills on a timer (7 s unless the scene sets
// another time), whatever the real load does, and lets the held-back menu
// through when full. After enabling, `timeToLoad` holds the elapsed time.
#pragma once

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Image;
}
class preloadingscene;

class fake_loading : public Component {
 public:
  void on_enabled() override;
  void update() override;

  float timeToLoad = 7.0f;  ///< seconds; the elapsed time once running
  Handle<ui::Image> buttonToLoad;
  bool canRun = true;
  float originalTime = 0.0f;
  Handle<preloadingscene> preloadingscene_script;
};

}  // namespace rf
