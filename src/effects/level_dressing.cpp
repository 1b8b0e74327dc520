#include "effects/level_dressing.h"

#include "effects/draw_gizmos.h"
#include "effects/rotate.h"

namespace rf {

void dress_level(level::LevelBuildOptions& options) {
  options.spin_glow = [](GameObject& glow) {
    glow.add<rotate>()->speed = 3.0f;  // degrees a frame: the gem's facets catch the light as it turns
  };
  options.mark_sensor = [](GameObject& sensor) {
    auto* g = sensor.add<draw_gizmos>();
    g->color = {1.0f, 0.0f, 0.0f, 0.5f};
    g->size = 0.3f;
  };
}

}  // namespace rf
