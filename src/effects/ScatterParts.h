// A debris burst: when it starts, every part with a physics body gets one
// push away from this object, each flagged axis of the part's offset scaled
// by its own random factor between minimumForce and maximumForce.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class ScatterParts : public Component {
 public:
  void on_started() override;

  /// A uniform random number between `minimum` and `maximum`.
  static float GetForceToApply(float minimum, float maximum);
  /// The push (newton-seconds) a part at `offset` from this object gets.
  glm::vec3 push_for(const glm::vec3& offset) const;

  bool x = false, y = false, z = false;
  float minimumForce = 0.0f;
  float maximumForce = 10.0f;
  std::vector<Handle<GameObject>> partsToScatter;
};

}  // namespace rf
