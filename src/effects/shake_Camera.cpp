/*
 * A hit goes from the installed hook to shakeCam() on the main camera, which lends the view to the
 * second camera and starts a timed routine. When the routine ends, or the component is disabled
 * first, give_view_back() returns the view. The shaking_ flag marks the time the view is on loan.
 */
#include "effects/shake_Camera.h"

#include "effects/CameraShake.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"

namespace rf {

// Only the two components are switched, not the object, so this component stays active to run its
// timer.
void shake_Camera::show_main(bool on) {
  if (auto* cam = object().get<Camera>()) cam->set_enabled(on);
  if (auto* ears = object().get<AudioListener>()) ears->set_enabled(on);
}

void shake_Camera::shakeCam() {
  GameObject* cam = shakingCam.get();
  if (!cam) {
    log::problem("shake_Camera: no shaking camera on " + object().name());
    return;
  }
  ++shakes;
  shaking_ = true;
  if (!cam->active_self()) {
    // Start from the main camera's view, wherever the shaking camera was left.
    cam->set_pose(object().position(), object().rotation());
    cam->set_active(true);
  }
  show_main(false);
  if (auto* fx = cam->get<CameraShake>()) {
    if (fx->enabled())
      fx->restart();
    else
      fx->set_enabled(true);
  }
  // A hit during a shake shakes on from there.
  stop_routine("end_shake");
  // With the old timer stopped, a second hit 0.5 seconds into a shake ends it at 1.3 seconds
  // instead of 0.8.
  start_routine("end_shake", end_shake());
}

Routine shake_Camera::end_shake() {
  co_await wait_game(shake_seconds);
  give_view_back();
}

void shake_Camera::give_view_back() {
  shaking_ = false;
  show_main(true);
  if (GameObject* cam = shakingCam.get()) {
    cam->set_pose(object().position(), object().rotation());
    cam->set_active(false);
  }
}

void shake_Camera::on_disabled() {
  // Without the flag, disabling an idle component would switch the main camera and its listener
  // on.
  if (shaking_) give_view_back();
}

void shake_Camera::on_hard_hit(CarController& car, float /*relative_speed*/) {
  auto* status = car.object().get<CarStatus>();
  if (!status || status->Is_AiCar) return;
  GameObject* main = car.engine().find_with_tag(tags::MainCamera);
  if (!main) return;
  if (auto* shake = main->get<shake_Camera>()) shake->shakeCam();
}

void shake_Camera::install_hard_hit_shake() { CarController::on_hard_hit = &shake_Camera::on_hard_hit; }

}  // namespace rf
