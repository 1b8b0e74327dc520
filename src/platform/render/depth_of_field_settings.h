// What a camera's depth-of-field effect asks of the renderer for one frame:
// where the focus lies and how strongly everything off it is blurred.
#pragma once

namespace rf::render {

struct DepthOfFieldSettings {
  bool enabled = false;
  float focal_length = 10.0f;  ///< metres from the camera to the sharpest plane
  /// Half depth of the sharp zone, as a share of the distance ratio |d − f| / d (0..1).
  float focal_size = 0.05f;
  /// Blur strength 0..1: 1 blurs fully what lies at half or at infinity of the focus.
  float aperture = 0.6f;
  float max_blur = 6.0f;       ///< blur radius in pixels of a 720-pixel-high view at full strength
};

}  // namespace rf::render
