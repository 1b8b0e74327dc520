// Scrolls the texture of this object's renderer diagonally: offset
// (t × scrollSpeed × MainoffsetX, t × scrollSpeed × MainoffsetY). Our
// materials carry one texture ("_MainTex"); a custom texture name other than
// that has nothing to scroll and is reported once.
#pragma once

#include <string>

#include "effects/own_material.h"
#include "platform/core/engine.h"

namespace rf {

class UVScroller_C : public Component {
 public:
  void update() override;

  float scrollSpeed = 1.0f;
  float MainoffsetX = 0.0f;
  float MainoffsetY = 0.0f;
  bool UseCustomTex = false;
  std::string CustomTexName;

 private:
  OwnMaterial material_;
  bool warned_ = false;
};

}  // namespace rf
