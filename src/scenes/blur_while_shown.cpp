/*
 * Switches a depth-of-field effect on the camera tagged MainCamera on and off together with this
 * component.
 */
#include "scenes/blur_while_shown.h"

#include "platform/render/depth_of_field.h"

namespace rf::scenes::race_ui {

void BlurWhileShown::on_enabled() {
  GameObject* cam = engine().find_with_tag("MainCamera");
  if (!cam) return;
  auto* dof = cam->get<DepthOfField>();
  if (!dof) {
    // These settings go on only when the effect is first added; one already on the camera keeps
    // its own.
    dof = cam->add<DepthOfField>();
    dof->focal_length = 0.2f;
    dof->focal_size = 0.0f;
    dof->aperture = 1.0f;
    dof->max_blur = 5.0f;
  }
  dof->set_enabled(true);
}

void BlurWhileShown::on_disabled() {
  if (GameObject* cam = engine().find_with_tag("MainCamera"))
    if (auto* dof = cam->get<DepthOfField>()) dof->set_enabled(false);
}

}  // namespace rf::scenes::race_ui
