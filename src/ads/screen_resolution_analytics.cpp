/*
 * Sends the interface's screen size as one analytics event on start, with width and height joined
 * by an x, as in 1920x1080.
 */
#include "ads/screen_resolution_analytics.h"

#include "platform/analytics/analytics.h"
#include "platform/ui/canvas.h"

namespace rf {

void screen_resolution_analytics::on_started() {
  const glm::ivec2 s = ui::screen_size();
  engine().analytics().standard_custom_event("ScreenResolution ",
                                             {{"Width*Height", std::to_string(s.x) + "x" + std::to_string(s.y)}});
}

}  // namespace rf
