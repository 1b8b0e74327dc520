// A button that paints a set of meshes with one material when pressed.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_types.h"

namespace rf {

class Buttons : public Component {
 public:
  void on_started() override;

  void Onclick();

  render::MaterialHandle Mat;
  std::vector<Handle<GameObject>> PaintObject;
};

}  // namespace rf
