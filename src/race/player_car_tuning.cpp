#include "race/player_car_tuning.h"

#include "persistence/game_data.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/checkRamp.h"

namespace rf {

CarTuning player_car_tuning(int car, int clipsize, int damage, int nos, const CarTuning& own) {
  static const CarTuning rows[] = {{4000.0f, 300.0f, 50.0f}, {6000.0f, 400.0f, 50.0f},
                                   {8000.0f, 500.0f, 60.0f}, {1000.0f, 580.0f, 70.0f}};
  CarTuning t = (car >= 1 && car <= 4) ? rows[car - 1] : own;
  t.top_speed += 5.0f * static_cast<float>(clipsize);
  t.brake_torque += 600.0f * static_cast<float>(damage);
  t.nitro += 10.0f * static_cast<float>(nos);
  return t;
}

void tune_player_car(CarController& cc) {
  auto* status = cc.object().get<CarStatus>();
  if (!status || status->Is_AiCar) return;
  game_data* gd = game_data::instance();
  if (!gd) return;
  const CarTuning own{cc.params.brake_torque, cc.params.max_speed_kmh, cc.params.nitro};
  const CarTuning t =
      player_car_tuning(gd->get_ist_weapon_no(), gd->get_ist_clipsize(), gd->get_ist_damage(), gd->get_ist_Nos(), own);
  cc.set_brake_torque(t.brake_torque);
  cc.set_max_speed(t.top_speed);
  cc.set_nitro(t.nitro);
}

std::optional<float> ramp_boost(CarController& cc) {
  checkRamp* sensor = checkRamp::of_car(*cc.object().root());
  if (sensor && sensor->do_Boost) return 8.0f;
  return std::nullopt;
}

void install_vehicle_rules() {
  CarController::on_controller_created = tune_player_car;
  CarController::boost_factor = ramp_boost;
}

}  // namespace rf
