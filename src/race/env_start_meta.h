// Fog, sky and ambient light of the level's environment, set when the race
// scene starts.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/render_types.h"

namespace rf {

/// The cars' shared shadow material: see-through, its colour the tint and
/// strength of the shadow on the environment's ground (1 to 4; others give 1's).
inline constexpr const char* kCarShadowMaterial = "car-shadow";
render::MaterialDesc car_shadow_material(int environment);
/// The shared shadow material, made on first use.
class RenderSystem;
render::MaterialHandle car_shadow_handle(RenderSystem* rs);

class env_start_meta : public Component {
 public:
  void on_started() override;

  std::vector<render::MaterialHandle> skyboxes;  ///< indexed by environment
  std::vector<render::Colour> ambient_color;     ///< indexed by environment
  int env_Number = 0;
  float fog_intial_value = 0.002f;
  float fog_final_value = 0.003f;
  bool is_fog = false;
};

}  // namespace rf
