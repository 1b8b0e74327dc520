#include "platform/render/auto_render_scale.h"

#include <algorithm>
#include <cmath>

namespace rf::render {
namespace {

// Each step draws about three quarters of the pixels of the one above it.
constexpr float kSteps[] = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f};
// Frames ignored after a scene change (its shaders and first uploads).
constexpr int kSettleFrames = 30;
// A step up must leave the frame this far inside the budget.
constexpr double kRoomToStepUp = 0.85;
// A step down this many windows after a step up takes it back.
constexpr int kUndoneWithin = 4;
// A step up that held this long lets the next one come sooner again.
constexpr int kHeldAfter = 16;

}  // namespace

AutoRenderScale::AutoRenderScale(float ceiling, double budget_ms) : budget_ms_(budget_ms) {
  ceiling = std::isfinite(ceiling) ? std::clamp(ceiling, kAutoRenderScaleFloor, 1.0f) : 1.0f;
  ladder_.push_back(ceiling);
  for (float s : kSteps)
    if (s < ceiling - 1e-4f && s >= kAutoRenderScaleFloor - 1e-4f) ladder_.push_back(s);
  lowest_ = ceiling;
  up_cost_.assign(ladder_.size(), 1.0);
  for (std::size_t i = 1; i < ladder_.size(); ++i) up_cost_[i] = pixel_growth(i);
}

double AutoRenderScale::pixel_growth(std::size_t step) const {
  const double grow = double(ladder_[step - 1]) / double(ladder_[step]);
  return grow * grow;
}

void AutoRenderScale::settle() {
  filled_ = 0;
  skip_ = kSettleFrames;
}

float AutoRenderScale::add_frame(double frame_ms) {
  if (skip_ > 0) {
    --skip_;
    return scale();
  }
  window_[static_cast<std::size_t>(filled_++)] = frame_ms;
  if (filled_ == kWindow) {
    decide();
    filled_ = 0;
  }
  return scale();
}

void AutoRenderScale::decide() {
  if (windows_since_up_ >= 0 && ++windows_since_up_ >= kHeldAfter) {
    windows_since_up_ = -1;
    calm_needed_ = std::max(kCalmFirst, calm_needed_ / 2);
  }
  std::array<double, kWindow> sorted = window_;
  std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
  last_median_ = sorted[kWindow / 2];
  if (measuring_down_) {
    // Frames a step apart in one stretch of play: their ratio is what the
    // step costs here, never taken above what its pixels would make it.
    measuring_down_ = false;
    if (last_median_ > 0.0)
      up_cost_[step_] = std::clamp(median_before_down_ / last_median_, 1.0, pixel_growth(step_));
  }
  const int over = static_cast<int>(std::count_if(window_.begin(), window_.end(), [&](double ms) { return ms > budget_ms_; }));
  if (over >= kOverToStepDown) {
    calm_ = 0;
    if (step_ + 1 >= ladder_.size()) return;
    median_before_down_ = last_median_;
    measuring_down_ = true;
    ++step_;
    ++steps_down_;
    lowest_ = std::min(lowest_, scale());
    if (windows_since_up_ >= 0 && windows_since_up_ <= kUndoneWithin) calm_needed_ = std::min(kCalmMost, calm_needed_ * 2);
    windows_since_up_ = -1;
    // The frames just measured were drawn at the old scale.
    skip_ = 2;
    return;
  }
  if (step_ == 0) return;
  // The slowest frame but one: a lone hitch does not hold the scale down.
  std::nth_element(sorted.begin(), sorted.end() - 2, sorted.end());
  const double slow = sorted[kWindow - 2];
  if (slow * up_cost_[step_] > kRoomToStepUp * budget_ms_) {
    calm_ = 0;
    return;
  }
  if (++calm_ < calm_needed_) return;
  calm_ = 0;
  --step_;
  ++steps_up_;
  windows_since_up_ = 0;
  skip_ = 2;
}

}  // namespace rf::render
