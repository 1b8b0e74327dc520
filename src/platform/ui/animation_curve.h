// Keyframed curves as the tweens and animation clips use them: cubic Hermite
// segments between keys from their out/in tangents (value per second), an
// infinite tangent holds the left key's value (a step), and the wrap modes
// decide what happens before the first and after the last key.
#pragma once

#include <limits>
#include <vector>

namespace rf {

struct Keyframe {
  float time = 0;
  float value = 0;
  float in_tangent = 0;   ///< slope arriving at the key
  float out_tangent = 0;  ///< slope leaving the key
};

enum class WrapMode { clamp, loop, ping_pong };

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  /// A flat line at `value` from t0 to t1.
  static AnimationCurve constant(float t0, float t1, float value);
  /// From (t0, v0) to (t1, v1) with flat ends (slow in, slow out).
  static AnimationCurve ease_in_out(float t0, float v0, float t1, float v1);

  /// Adds a key, keeping keys sorted by time (a key at an existing time replaces it). Returns its index.
  int add_key(const Keyframe& k);
  int add_key(float time, float value) { return add_key({time, value, 0, 0}); }
  /// Gives every key tangents that follow its neighbours (end keys flat).
  void smooth_tangents();

  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  /// Time of the first and last key (0 when empty).
  float start_time() const;
  float end_time() const;

  WrapMode pre_wrap = WrapMode::clamp;
  WrapMode post_wrap = WrapMode::clamp;

  /// The curve's value at `time` (0 for an empty curve).
  float evaluate(float time) const;

  static constexpr float infinite_tangent = std::numeric_limits<float>::infinity();

 private:
  std::vector<Keyframe> keys_;
};

/// The cubic Hermite value between two keys at `time` (within their span).
float hermite(const Keyframe& a, const Keyframe& b, float time);

}  // namespace rf
