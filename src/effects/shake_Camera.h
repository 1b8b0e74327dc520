// On the main camera: a hard hit of the player's car swaps the view to the
// second camera (`shakingCam`, carrying CameraShake) for 0.8 seconds of game
// time, then back. The vehicle package's hard-hit hook calls shakeCam
// through the rule installed by install_hard_hit_shake().
#pragma once

#include "platform/core/engine.h"

namespace rf {

class CarController;

class shake_Camera : public Component {
 public:
  /// A shake cut short (the component switched off or gone) gives the view back.
  void on_disabled() override;

  void shakeCam();
  /// The rule for CarController::on_hard_hit: a hard hit of a car whose
  /// CarStatus is the player's shakes the main camera when it carries shake_Camera.
  static void on_hard_hit(CarController& car, float relative_speed);
  /// Installs on_hard_hit as the vehicle package's hard-hit hook.
  static void install_hard_hit_shake();

  Handle<GameObject> shakingCam;
  float shake_seconds = 0.8f;
  int shakes = 0;  ///< shakes started (the run report and tests read it)

 private:
  Routine end_shake();
  void show_main(bool on);
  void give_view_back();
  bool shaking_ = false;
};

}  // namespace rf
