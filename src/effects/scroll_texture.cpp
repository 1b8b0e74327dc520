/*
 * Takes the offset from total game time instead of adding up steps, so 4 seconds at 0.5 give 2.0
 * at any frame rate.
 */
#include "effects/scroll_texture.h"

#include "platform/render/render_system.h"

namespace rf {

void scroll_texture::on_started() {
  if (!rend) rend = object().get<MeshRenderer>();
}

void scroll_texture::update() {
  const render::MaterialHandle m = material_.of(rend.get());
  if (!m.set()) return;
  const float t = static_cast<float>(engine().time().game);
  engine().render_system()->renderer().set_texture_offset(m, glm::vec2(t * scrollSpeed, 0.0f));
}

}  // namespace rf
