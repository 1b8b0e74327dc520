/*
 * Computes the offset afresh from total game time rather than adding to it, so frame rate does not
 * affect the scrolling.
 */
#include "effects/UVScroller_C.h"

#include "platform/core/log.h"
#include "platform/render/render_system.h"

namespace rf {

void UVScroller_C::update() {
  if (UseCustomTex && CustomTexName != "_MainTex") {
    // The flag silences only repeated messages; the update still ends here every frame.
    if (!warned_) log::problem("UVScroller_C on " + object().name() + ": no texture named \"" + CustomTexName + "\"");
    warned_ = true;
    return;
  }
  const render::MaterialHandle m = material_.of(object().get<MeshRenderer>());
  if (!m.set()) return;
  const float t = static_cast<float>(engine().time().game) * scrollSpeed;
  engine().render_system()->renderer().set_texture_offset(m, glm::vec2(t * MainoffsetX, t * MainoffsetY));
}

}  // namespace rf
