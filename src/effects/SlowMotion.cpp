/*
 * Turns slow-motion requests into time-scale changes. StartSlowMo() only sets a shared flag, which
 * the next update() consumes, so several requests before it act as one.
 */
#include "effects/SlowMotion.h"

namespace rf {

void SlowMotion::on_started() {
  is_slowmo = false;
  is_slowmo_in_process = false;
  speed = 5.0f;
}

void SlowMotion::StartSlowMo(float N_speed) {
  is_slowmo = true;
  speed = N_speed;
  ++requests;
}

void SlowMotion::update() {
  Engine& e = engine();
  if (is_slowmo) {
    if (e.time_scale() != 1.0f) {
      e.set_time_scale(1.0f);
    } else {
      e.set_time_scale(slow_time_scale);
      is_slowmo_in_process = true;
    }
    is_slowmo = false;
  }
  // With speed 5 and an allowance of 1, this takes 0.2 scaled seconds, about 0.67 real ones.
  if (e.time_scale() == slow_time_scale) currentBulletTimer += e.time().delta * speed;
  if (currentBulletTimer > bulletTimeAllowed) {
    currentBulletTimer = 0.0f;
    e.set_time_scale(1.0f);
    is_slowmo_in_process = false;
  }
  if (is_slowmo_in_process && e.time_scale() == 1.0f) is_slowmo_in_process = false;
}

}  // namespace rf
