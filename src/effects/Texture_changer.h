// A flip-book: shows textures[floor(t / changeInterval) mod count] as the
// main texture of the renderer's own material copy. With no textures it does
// nothing at all.
#pragma once

#include <vector>

#include "effects/own_material.h"
#include "platform/core/engine.h"
#include "platform/render/render_types.h"

namespace rf {

class MeshRenderer;

class Texture_changer : public Component {
 public:
  void on_started() override;
  void update() override;

  std::vector<render::TextureHandle> textures;
  float changeInterval = 0.33f;  ///< seconds of game time per picture
  Handle<MeshRenderer> rend;     ///< none: the renderer on this object

  /// The picture shown at game time `t`.
  std::size_t frame_at(double t) const;

 private:
  OwnMaterial material_;
};

}  // namespace rf
