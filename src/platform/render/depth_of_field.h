// The camera's depth-of-field image effect as a component on a camera's
// object: while it is enabled, the renderer draws that camera blurred by each
// pixel's distance from the focal length (the GL path; the null renderer
// only counts the extra draw).
#pragma once

#include "platform/core/engine.h"
#include "platform/render/depth_of_field_settings.h"

namespace rf {

class DepthOfField : public Component {
 public:
  float focal_length = 10.0f;  ///< metres from the camera to the sharpest plane
  float focal_size = 0.05f;    ///< half depth of the sharp zone (share of |d − f| / d)
  float aperture = 0.6f;       ///< blur strength 0..1
  float max_blur = 6.0f;       ///< pixels at full strength on a 720-pixel-high view

  /// The settings the renderer reads this frame (disabled unless the component is live).
  render::DepthOfFieldSettings settings() const;
};

}  // namespace rf
