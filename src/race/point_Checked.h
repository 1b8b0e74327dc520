// The checkpoint marker placed on every checkpoint: lights up (a new
// material) the first time the player's car passes. Sends "play_CheckPoint"
// to "interactive_sound".
#pragma once

#include "platform/core/engine.h"
#include "platform/render/render_types.h"

namespace rf {

class MeshRenderer;

class point_Checked : public Component {
 public:
  void on_started() override;
  void checked();

  render::MaterialHandle checkedMaterial;
  render::MaterialHandle _mat;
  bool is_checked = false;
  /// The renderer whose material changes (the arch); found when it starts.
  Handle<MeshRenderer> renderer;
};

}  // namespace rf
