// What the panel tweens share: a step from 0 to 1 run through a curve set in
// the scene, at `speed` steps per second, that keeps advancing while the game
// is paused (a fixed share per frame), so pause and result panels animate.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/ui/animation_curve.h"

namespace rf {

class CurveTween : public Component {
 public:
  AnimationCurve curve = AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
  float speed = 1.0f;  ///< steps per second
  glm::vec3 targetToReach{0.0f};
  glm::vec3 currentPosition{0.0f};
  float incrementStep = 0.0f;
  bool QuickSlideOnEnable = true;
  glm::vec3 quickSlideDistance{-200.0f, 0.0f, 0.0f};
  bool first_time = true;

  /// The object the tween moves (its own).
  GameObject& thisTransform() const { return object(); }

 protected:
  /// The curve's weight at the current step.
  float weight() const { return curve.evaluate(incrementStep); }
  /// True while the game counts as paused for this tween.
  bool paused(float threshold = 0.1f) const { return engine().time_scale() <= threshold; }
  /// Scaled seconds of this frame.
  float frame_time() const { return static_cast<float>(engine().time().delta); }
  static void show_all(const std::vector<Handle<GameObject>>& objs, bool on);
};

}  // namespace rf
