#include "race/Minimap_Cam_Script.h"

#include "platform/render/render_system.h"

namespace rf {

void Minimap_Cam_Script::on_started() {
  if (RenderSystem* rs = engine().render_system()) {
    doWeHaveFogInScene = rs->fog_enabled();
    saved_fog_mode_ = static_cast<int>(rs->settings().fog.mode);
  }
}

void Minimap_Cam_Script::on_pre_render() {
  if (RenderSystem* rs = engine().render_system()) {
    // Restored to what the scene had just before, so a fog set after this
    // camera started is kept too.
    saved_fog_mode_ = static_cast<int>(rs->settings().fog.mode);
    rs->settings().fog.mode = render::FogMode::off;
  }
}

void Minimap_Cam_Script::on_post_render() {
  if (RenderSystem* rs = engine().render_system())
    rs->settings().fog.mode = static_cast<render::FogMode>(saved_fog_mode_);
}

void Minimap_Cam_Script::late_update() {
  GameObject* car = player_obj.get();
  if (!car) return;
  object().set_position(car->position() + glm::vec3(0, 170, 0));
  glm::vec3 f = car->forward();
  float yaw = std::atan2(-f.x, -f.z);
  // Pitch down 90 degrees, then the car's heading about the vertical.
  glm::quat q = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
  object().set_rotation(q);
}

}  // namespace rf
