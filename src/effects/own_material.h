// A renderer's own copy of its material, for effects that change material
// values (scrolling, flip-books, fading) without touching every other object
// that shares the material. Giving it back restores the shared one.
#pragma once

#include "platform/core/handle.h"
#include "platform/render/render_types.h"

namespace rf {

class Engine;
class MeshRenderer;

class OwnMaterial {
 public:
  OwnMaterial() = default;
  ~OwnMaterial() { give_back(); }
  OwnMaterial(const OwnMaterial&) = delete;
  OwnMaterial& operator=(const OwnMaterial&) = delete;

  /// The copy for `renderer`, made on first use (unset without a render system or renderer).
  render::MaterialHandle of(MeshRenderer* renderer);
  /// Puts the shared material back on the renderer and frees the copy.
  void give_back();

 private:
  Handle<MeshRenderer> renderer_;
  Engine* engine_ = nullptr;  // of the renderer the copy was made for
  render::MaterialHandle original_, copy_;
};

}  // namespace rf
