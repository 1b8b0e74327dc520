// Curve evaluation.
#include "platform/ui/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace rf {

// Interpolates a value over time from keyframes. Lookups rely on the keys being sorted by time:
// the constructor sorts them, keeping the given order for equal times, and add_key inserts in
// place. evaluate first folds a time outside the keys back into their range by the wrap mode, then
// finds the two neighbouring keys and blends them with hermite.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::ease_in_out(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

int AnimationCurve::add_key(const Keyframe& k) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                             [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys_.end() && it->time == k.time) {
    *it = k;
  } else {
    it = keys_.insert(it, k);
  }
  return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::smooth_tangents() {
  const std::size_t n = keys_.size();
  for (std::size_t i = 0; i < n; ++i) {
    float slope = 0.0f;
    if (i > 0 && i + 1 < n) {
      float dt = keys_[i + 1].time - keys_[i - 1].time;
      // Slope from the previous key to the next, whatever this key's own value: 0 at time 0 and 6
      // at time 2 give 3.
      slope = dt > 0 ? (keys_[i + 1].value - keys_[i - 1].value) / dt : 0.0f;
    }
    keys_[i].in_tangent = keys_[i].out_tangent = slope;
  }
}

float AnimationCurve::start_time() const { return keys_.empty() ? 0.0f : keys_.front().time; }
float AnimationCurve::end_time() const { return keys_.empty() ? 0.0f : keys_.back().time; }

float hermite(const Keyframe& a, const Keyframe& b, float time) {
  float dt = b.time - a.time;
  if (dt <= 0.0f) return a.value;
  if (!std::isfinite(a.out_tangent) || !std::isfinite(b.in_tangent)) return a.value;
  float t = (time - a.time) / dt;
  float t2 = t * t, t3 = t2 * t;
  // Tangents are per unit of time while t runs from 0 to 1, so they are scaled by the segment's
  // length.
  float m0 = a.out_tangent * dt, m1 = b.in_tangent * dt;
  float h00 = 2 * t3 - 3 * t2 + 1;
  float h10 = t3 - 2 * t2 + t;
  float h01 = -2 * t3 + 3 * t2;
  float h11 = t3 - t2;
  return h00 * a.value + h10 * m0 + h01 * b.value + h11 * m1;
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1) return keys_[0].value;
  const float t0 = keys_.front().time, t1 = keys_.back().time;
  const float span = t1 - t0;
  if (span > 0.0f && (time < t0 || time > t1)) {
    WrapMode m = time < t0 ? pre_wrap : post_wrap;
    float rel = time - t0;
    switch (m) {
      case WrapMode::clamp: time = std::clamp(time, t0, t1); break;
      // floor also handles times before the first key: with keys from 1 to 3, time 0.5 has rel
      // -0.5 and becomes 2.5.
      case WrapMode::loop: time = t0 + (rel - span * std::floor(rel / span)); break;
      case WrapMode::ping_pong: {
        float period = 2.0f * span;
        // One period is there and back: with keys from 0 to 2, time 3 gives p = 3, past the span,
        // so it reads at 4 - 3 = 1.
        float p = rel - period * std::floor(rel / period);
        time = t0 + (p <= span ? p : period - p);
        break;
      }
    }
  }
  if (time <= t0) return keys_.front().value;
  if (time >= t1) return keys_.back().value;
  // At a key's exact time that key is already the left one, so a step shows its new value there.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  return hermite(a, b, time);
}

}  // namespace rf
