// The 3D scene's resolution chosen from measured frame times: when too many
// frames of the last half second run over the frame budget it steps the
// render scale down; once frames have stayed well inside the budget, with
// room for what the next step up would cost, it steps back up. What a step
// costs is first guessed from its pixels, then taken from the frames either
// side of a step down (where logic and the interface dominate, a step saves
// less than its pixels, and a guess from pixels alone would never climb back).
// A step up that has to be taken back soon makes the next one wait longer, so
// a frame time sitting near the budget settles instead of swinging. It never
// goes below a floor where the road ahead is still sharp enough to drive by.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace rf::render {

/// Lowest scale the automatic choice takes: at 1280x720 the scene is then
/// drawn at 640x360 under the full-resolution interface.
inline constexpr float kAutoRenderScaleFloor = 0.5f;

class AutoRenderScale {
 public:
  /// Frames between decisions (half a second at 60 frames a second).
  static constexpr int kWindow = 30;
  /// Frames of a window over the budget that make it step down (a tenth:
  /// a single hitch does not).
  static constexpr int kOverToStepDown = 3;
  /// Calm windows needed before a step up, at first and at most.
  static constexpr int kCalmFirst = 4, kCalmMost = 64;

  /// `ceiling`: the scale drawn while frames keep to the budget (the build's
  /// own); `budget_ms`: the time one frame may take.
  explicit AutoRenderScale(float ceiling = 1.0f, double budget_ms = 1000.0 / 60.0);

  /// One frame's time from its start to its picture shown, the pacing wait
  /// left out (the driver's and the rasteriser's share included). Returns
  /// the scale the next frame draws at.
  float add_frame(double frame_ms);
  /// Forgets the frames of the window being filled and skips the next few:
  /// a scene being built or its first frames are not what it costs to draw.
  void settle();

  [[nodiscard]] float scale() const { return ladder_[step_]; }
  [[nodiscard]] float ceiling() const { return ladder_.front(); }
  [[nodiscard]] float lowest() const { return lowest_; }
  [[nodiscard]] int steps_down() const { return steps_down_; }
  [[nodiscard]] int steps_up() const { return steps_up_; }

 private:
  void decide();
  /// How much slower step - 1 draws than `step` if only its pixels counted.
  double pixel_growth(std::size_t step) const;

  std::vector<float> ladder_;  // from the ceiling down to the floor
  // By step: how much slower the step above it draws (index 0 unused).
  std::vector<double> up_cost_;
  double last_median_ = 0.0;
  double median_before_down_ = 0.0;
  bool measuring_down_ = false;  // the next window prices the step just taken
  double budget_ms_;
  std::size_t step_ = 0;
  std::array<double, kWindow> window_{};
  int filled_ = 0;
  int skip_ = 0;
  int calm_ = 0;
  int calm_needed_ = kCalmFirst;
  int windows_since_up_ = -1;  // -1: no step up to take back
  float lowest_;
  int steps_down_ = 0, steps_up_ = 0;
};

}  // namespace rf::render
