/*
 * Lends one renderer at a time a private clone of its material: of() makes or reuses it, and
 * give_back() undoes that, also on destruction.
 */
#include "effects/own_material.h"

#include "platform/render/render_system.h"

namespace rf {

render::MaterialHandle OwnMaterial::of(MeshRenderer* renderer) {
  if (!renderer) return {};
  // Reused only while the renderer still wears the copy; if another material was assigned
  // meanwhile, that one is cloned afresh.
  if (renderer_.get() == renderer && copy_.set() && renderer->material == copy_) return copy_;
  give_back();
  RenderSystem* rs = renderer->engine().render_system();
  if (!rs || !rs->renderer().valid(renderer->material)) return {};
  engine_ = &renderer->engine();
  renderer_ = renderer;
  original_ = renderer->material;
  copy_ = rs->renderer().clone_material(original_);
  renderer->material = copy_;
  return copy_;
}

void OwnMaterial::give_back() {
  if (!copy_.set()) return;
  // A material assigned since then stays on the renderer, but the copy is destroyed all the same.
  if (MeshRenderer* r = renderer_.get(); r && r->material == copy_) r->material = original_;
  if (RenderSystem* rs = engine_ ? engine_->render_system() : nullptr) rs->renderer().destroy_material(copy_);
  copy_ = original_ = {};
  renderer_.reset();
  engine_ = nullptr;
}

}  // namespace rf
