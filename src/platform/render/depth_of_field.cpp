/*
 * Turns a camera's blur fields into settings for the renderer, each forced into a usable range,
 * while the fields themselves stay as they were set.
 */
#include "platform/render/depth_of_field.h"

#include <algorithm>

namespace rf {

render::DepthOfFieldSettings DepthOfField::settings() const {
  render::DepthOfFieldSettings s;
  // Tests the raw fields, so a zero or negative strength switches the effect off.
  s.enabled = is_active_and_enabled() && aperture > 0.0f && max_blur > 0.0f;
  s.focal_length = std::max(0.01f, focal_length);
  s.focal_size = std::clamp(focal_size, 0.0f, 1.0f);
  s.aperture = std::clamp(aperture, 0.0f, 1.0f);
  s.max_blur = std::max(0.0f, max_blur);
  return s;
}

}  // namespace rf
