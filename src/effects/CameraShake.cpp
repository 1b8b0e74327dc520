/*
 * Adds an offset and a rotation to a pose saved on enabling, both scaled by the strength left.
 * Each frame starts again from that saved pose, so jolts never add up to a drift. Time comes from
 * the real clock, and restart resets only the clock and the phases, not the saved pose.
 */
#include "effects/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "race/effects_random.h"

namespace rf {
namespace {

// Two incommensurate sines: smooth, never quite repeating.
float wobble(float t, float frequency, float phase) {
  const float w = 6.2831853f * frequency;
  // The weights add up to 1, so the result stays within -1 to 1 and the amplitude is a true upper
  // bound.
  return 0.65f * std::sin(w * t + phase) + 0.35f * std::sin(w * 1.73f * t + phase * 2.1f);
}

}  // namespace

void CameraShake::on_enabled() {
  base_position_ = object().local_position();
  base_rotation_ = object().local_rotation();
  restart();
}

void CameraShake::restart() {
  started_ = engine().time().real;
  Random& r = effects_random();
  phase_ = glm::vec3(r.range(0.0f, 6.28f), r.range(0.0f, 6.28f), r.range(0.0f, 6.28f));
}

float CameraShake::strength() const {
  // This also keeps the division below from dividing by zero.
  if (duration <= 0.0f) return 0.0f;
  const float t = static_cast<float>(engine().time().real - started_);
  const float left = std::clamp(1.0f - t / duration, 0.0f, 1.0f);
  // Squaring makes the shake fade quickly at first and end softly: halfway through, 0.5 left gives
  // a strength of 0.25.
  return left * left;
}

void CameraShake::late_update() {
  const float s = strength();
  const float t = static_cast<float>(engine().time().real - started_);
  const glm::vec3 jolt(wobble(t, frequency, phase_.x), wobble(t, frequency, phase_.y) * 0.7f, 0.0f);
  object().set_local_position(base_position_ + jolt * amplitude * s);
  const float roll = glm::radians(angle * s * wobble(t, frequency * 0.8f, phase_.z));
  const float pitch = glm::radians(angle * 0.6f * s * wobble(t, frequency * 0.9f, phase_.y + 1.0f));
  object().set_local_rotation(base_rotation_ * glm::angleAxis(roll, glm::vec3(0, 0, 1)) *
                              glm::angleAxis(pitch, glm::vec3(1, 0, 0)));
}

void CameraShake::on_disabled() {
  object().set_local_position(base_position_);
  object().set_local_rotation(base_rotation_);
}

}  // namespace rf
