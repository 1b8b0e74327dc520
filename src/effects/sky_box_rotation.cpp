/*
 * Sets the angle to total game time times the speed, so 2 degrees per second give 120 after a
 * minute, with no wrapping at 360.
 */
#include "effects/sky_box_rotation.h"

#include "platform/render/render_system.h"
#include "race/effects_random.h"

namespace rf {

void sky_box_rotation::on_started() {
  // Read once, so a different sky put in the settings later is not turned.
  if (RenderSystem* rs = engine().render_system()) skybox = rs->settings().sky;
  speed = effects_random().range(-3.5f, 3.5f);
}

void sky_box_rotation::update() {
  RenderSystem* rs = engine().render_system();
  if (!rs || !skybox.set()) return;
  rs->renderer().set_float(skybox, "_Rotation", static_cast<float>(engine().time().game) * speed);
}

}  // namespace rf
