#include "race/env_start_meta.h"

#include "platform/render/render_system.h"
#include "race/Vehicle_LevelScript.h"

namespace rf {

void env_start_meta::on_started() {
  if (GameObject* level = engine().find_with_tag("Car_Level"))
    if (auto* ls = level->get<Vehicle_LevelScript>()) env_Number = ls->env_Num;
  RenderSystem* rs = engine().render_system();
  if (!rs) return;
  render::Fog& fog = rs->settings().fog;
  auto colour = [](int r, int g, int b) { return render::Colour(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); };
  switch (env_Number) {
    case 1:
      fog.mode = render::FogMode::linear;
      fog.start = -7.0f;
      fog.end = 129.0f;
      fog.colour = colour(150, 186, 205);
      break;
    case 2:
      fog.mode = render::FogMode::exponential;
      fog.density = 0.01f;
      fog.colour = colour(87, 80, 67);
      break;
    case 3:
      fog.mode = render::FogMode::linear;
      fog.start = -7.0f;
      fog.end = 129.0f;
      fog.colour = colour(219, 199, 207);
      break;
    case 4:
      fog.mode = render::FogMode::linear;
      fog.start = -7.0f;
      fog.end = 129.0f;
      fog.colour = colour(228, 228, 238);
      break;
    default:
      fog.density = 0.006f;
      return;
  }
  const auto i = static_cast<std::size_t>(env_Number);
  if (i < skyboxes.size()) rs->settings().sky = skyboxes[i];
  if (i < ambient_color.size()) rs->settings().ambient = ambient_color[i];
}

}  // namespace rf
