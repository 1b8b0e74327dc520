// Scrolls the texture of this object's renderer like running water: offset
// (t × scrollSpeed × 0.5, t × scrollSpeed).
#pragma once

#include "effects/own_material.h"
#include "platform/core/engine.h"

namespace rf {

class UVScroller_water : public Component {
 public:
  void update() override;

  float scrollSpeed = 0.1f;

 private:
  OwnMaterial material_;
};

}  // namespace rf
