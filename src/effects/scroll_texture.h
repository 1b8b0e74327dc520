// Scrolls a renderer's main texture sideways: offset (t × scrollSpeed, 0)
// with t the game time, on the renderer's own copy of its material.
#pragma once

#include "effects/own_material.h"
#include "platform/core/engine.h"

namespace rf {

class MeshRenderer;

class scroll_texture : public Component {
 public:
  void on_started() override;
  void update() override;

  float scrollSpeed = 0.5f;  ///< texture widths per second
  Handle<MeshRenderer> rend; ///< none: the renderer on this object

 private:
  OwnMaterial material_;
};

}  // namespace rf
