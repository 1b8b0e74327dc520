// The floating number over a hit opponent: it rises by one of its clips,
// stands off the car by `Offset` plus a little jitter, shows `text` (the
// health left) drawn over the 3D view at its place, and is gone after
// `DestroyTime` seconds. Its lengths are in the label's own units
// (`unit` metres each), the scale of a world-space label.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class HitText : public Component {
 public:
  void on_started() override;
  void on_gui() override;

  float DestroyTime = 1.5f;  ///< seconds
  glm::vec3 Offset{0.0f, 500.0f, 0.0f};
  glm::vec3 RandomizeIntensity{5.0f, 0.0f, 5.0f};
  /// Names of the animator's clips; one of the first three is played.
  std::vector<std::string> clips;
  std::string text;
  float unit = 0.01f;  ///< metres per label unit
  float font_size = 60.0f;  ///< reference pixels at 10 m

 private:
  Routine end_after_time();
  float age_ = 0.0f;
};

}  // namespace rf
