#include "race/env_start_meta.h"

#include "platform/render/render_system.h"
#include "race/Vehicle_LevelScript.h"

namespace rf {

render::MaterialDesc car_shadow_material(int environment) {
  // About 40 % at the middle, in the colour a shadow takes on that ground:
  // green-grey on grass, warm brown on rock, violet in the dusk city, blue-grey on snow.
  static const render::Colour tints[] = {
      {0.06f, 0.09f, 0.08f, 0.42f}, {0.06f, 0.09f, 0.08f, 0.42f}, {0.14f, 0.08f, 0.04f, 0.42f},
      {0.09f, 0.07f, 0.13f, 0.42f}, {0.24f, 0.31f, 0.48f, 0.40f}};
  render::MaterialDesc d;
  d.shader = render::ShaderKind::transparent;
  d.colour = tints[environment >= 1 && environment <= 4 ? environment : 1];
  d.set_float("_Transparency", 1.0f);
  return d;
}

render::MaterialHandle car_shadow_handle(RenderSystem* rs) {
  return rs ? rs->shared_material(kCarShadowMaterial, [] { return car_shadow_material(1); }) : render::MaterialHandle{};
}

void env_start_meta::on_started() {
  if (GameObject* level = engine().find_with_tag(tags::Car_Level))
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
  // Cars made before or after this share the one material: tinting it tints them all.
  if (render::MaterialHandle shadow = car_shadow_handle(rs); shadow.set())
    rs->renderer().set_colour(shadow, car_shadow_material(env_Number).colour);
  const auto i = static_cast<std::size_t>(env_Number);
  if (i < skyboxes.size()) rs->settings().sky = skyboxes[i];
  if (i < ambient_color.size()) rs->settings().ambient = ambient_color[i];
}

}  // namespace rf
