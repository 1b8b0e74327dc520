/*
 * Sets an offset taken directly from game time: at the default speed, 10 seconds give (0.5, 1).
 */
#include "effects/UVScroller_water.h"

#include "platform/render/render_system.h"

namespace rf {

void UVScroller_water::update() {
  const render::MaterialHandle m = material_.of(object().get<MeshRenderer>());
  if (!m.set()) return;
  const float t = static_cast<float>(engine().time().game) * scrollSpeed;
  engine().render_system()->renderer().set_texture_offset(m, glm::vec2(t * 0.5f, t));
}

}  // namespace rf
