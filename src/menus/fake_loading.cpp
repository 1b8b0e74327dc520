/*
 * Runs a timer that fills a bar and then calls now_start once per enabling.
 */
#include "menus/fake_loading.h"

#include "menus/preloadingscene.h"
#include "platform/ui/graphic.h"

namespace rf {

void fake_loading::on_enabled() {
  if (ui::Image* bar = buttonToLoad.get()) {
    bar->type = ui::ImageType::filled;
    bar->set_fill(0.0f);
  }
  canRun = true;
  originalTime = timeToLoad;
  timeToLoad = 0.0f;
}

void fake_loading::update() {
  if (!canRun) return;
  timeToLoad += engine().time().delta;
  // With 7 s set and 3.5 s elapsed the fill is 0.5; a zero duration shows full instead of dividing
  // by zero.
  if (ui::Image* bar = buttonToLoad.get()) bar->set_fill(originalTime > 0.0f ? timeToLoad / originalTime : 1.0f);
  if (timeToLoad > originalTime) {
    canRun = false;
    if (preloadingscene* p = preloadingscene_script.get()) p->now_start();
  }
}

}  // namespace rf
