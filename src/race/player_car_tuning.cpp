#include "race/player_car_tuning.h"

#include <cstdint>
#include <unordered_map>

#include "persistence/car_table.h"
#include "persistence/game_data.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/checkRamp.h"

namespace rf {

CarTuning player_car_tuning(int car, int clipsize, int damage, int nos, const CarTuning& own) {
  vehicle::CarParams base;
  if (car >= 1 && car <= kCarCount) {
    base = car_facts(car).profile();
  } else {
    base.brake_torque = own.brake_torque;
    base.max_speed_kmh = own.top_speed;
    base.nitro = own.nitro;
  }
  const vehicle::CarParams tuned = vehicle::with_upgrades(base, {clipsize, damage, nos});
  return {tuned.brake_torque, tuned.max_speed_kmh, tuned.nitro};
}

void tune_player_car(CarController& cc) {
  auto* status = cc.object().get<CarStatus>();
  if (!status || status->Is_AiCar) return;
  game_data* gd = game_data::instance(cc.engine());
  if (!gd) return;
  const CarTuning own{cc.params.brake_torque, cc.params.max_speed_kmh, cc.params.nitro};
  const CarTuning t =
      player_car_tuning(gd->get_ist_weapon_no(), gd->get_ist_clipsize(), gd->get_ist_damage(), gd->get_ist_Nos(), own);
  cc.set_brake_torque(t.brake_torque);
  cc.set_max_speed(t.top_speed);
  cc.set_nitro(t.nitro);
}

namespace {
// A car's ramp sensor, looked up once per car: the driving wheels ask for it
// every physics step, and a search of the car's objects each time cost more
// than the wheels' own sums. The cached one stands while it and the objects
// above it live; otherwise the search runs again. A car is built whole, so
// one without a sensor (the computer cars) is remembered as having none.
checkRamp* sensor_of(GameObject& root) {
  struct Known {
    Handle<checkRamp> sensor;
    bool none = false;
  };
  static std::unordered_map<std::uint64_t, Known> known;
  if (auto it = known.find(root.id()); it != known.end()) {
    if (it->second.none) return nullptr;
    checkRamp* s = it->second.sensor.get();
    bool standing = s != nullptr;
    for (const GameObject* o = s ? &s->object() : nullptr; o && standing; o = o->parent()) standing = !o->destroyed();
    if (standing) return s;
    known.erase(it);
  }
  checkRamp* s = checkRamp::of_car(root);
  if (known.size() > 256) std::erase_if(known, [](const auto& kv) { return !kv.second.sensor.get(); });
  known.emplace(root.id(), Known{s, s == nullptr});
  return s;
}
}  // namespace

std::optional<float> ramp_boost(CarController& cc) {
  checkRamp* sensor = sensor_of(*cc.object().root());
  if (sensor && sensor->do_Boost) return 8.0f;
  return std::nullopt;
}

void install_vehicle_rules() {
  CarController::on_controller_created = tune_player_car;
  CarController::boost_factor = ramp_boost;
}

}  // namespace rf
