/*
 * Checks how a player car's top speed, brake torque and nitro are derived from its number and
 * three upgrade levels, first by calling the tuning function directly, then through a car built in
 * an engine. The engine tests write the levels to the preference store before building the car,
 * since the values are read back straight after creation with no frame run. The AI flag decides
 * whether the stored levels apply.
 */
#include <gtest/gtest.h>

#include "persistence/game_data.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/store.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/player_car_tuning.h"
#include "support/harness.h"

namespace rf {
namespace {

TEST(PlayerCarTuning, TableRowsPlusUpgradeBonuses) {
  struct Case {
    int car, clip, damage, nos;
    float top, brake, nitro;
  };
  const CarTuning own{1234.0f, 222.0f, 33.0f};
  const Case cases[] = {
      {1, 1, 1, 1, 305, 4600, 60},   // first-run levels
      {2, 3, 2, 1, 415, 7200, 60},
      {3, 1, 1, 1, 505, 8600, 70},
      {4, 2, 3, 3, 590, 2800, 100},
      {5, 1, 1, 1, 227, 1834, 43},   // a car beyond the table keeps its own values
  };
  for (const Case& c : cases) {
    CarTuning t = player_car_tuning(c.car, c.clip, c.damage, c.nos, own);
    EXPECT_FLOAT_EQ(t.top_speed, c.top) << "car " << c.car;
    EXPECT_FLOAT_EQ(t.brake_torque, c.brake) << "car " << c.car;
    EXPECT_FLOAT_EQ(t.nitro, c.nitro) << "car " << c.car;
  }
}

class TuningOnCreate : public ::testing::Test {
 protected:
  void SetUp() override { install_vehicle_rules(); }
  GameObject* make_car(bool ai) {
    // The scope stays open until the AI flag is set below, after the controller is added; the
    // tuning has to see that flag to leave opponents alone.
    Engine::BuildScope scope(h.engine);
    GameObject* car = h.engine.create("car");
    auto* cc = car->add<CarController>();
    // These three values differ from the tuned results, so a kept value can't pass for a tuned
    // one.
    cc->params.max_speed_kmh = 199.0f;
    cc->params.brake_torque = 999.0f;
    cc->params.nitro = 11.0f;
    car->add<CarStatus>()->Is_AiCar = ai;
    return car;
  }
  test::Harness h;
  PhysicsSystem physics{h.engine};
};

TEST_F(TuningOnCreate, APlayerCarIsTunedFromTheStoredLevelsWhenMade) {
  h.engine.player_prefs().set_int("weapon_sel_1", 2);
  // The selected number picks the key prefix: selection 2 reads the weapon_2 levels 3, 2, 1, the
  // same inputs as the second table case.
  h.engine.player_prefs().set_int("weapon_2_clipsize", 3);
  h.engine.player_prefs().set_int("weapon_2_damage", 2);
  h.engine.player_prefs().set_int("weapon_2_nos", 1);
  auto* cc = make_car(false)->get<CarController>();
  ASSERT_NE(cc->car(), nullptr);
  EXPECT_FLOAT_EQ(cc->max_speed(), 415.0f);
  EXPECT_FLOAT_EQ(cc->brake_torque(), 7200.0f);
  EXPECT_FLOAT_EQ(cc->nitro(), 60.0f);
}

TEST_F(TuningOnCreate, AnOpponentKeepsItsOwnValues) {
  h.engine.player_prefs().set_int("weapon_sel_1", 2);
  // A selection and an upgrade are stored here too, so the unchanged values below come from the AI
  // flag and not from an empty store.
  h.engine.player_prefs().set_int("weapon_2_clipsize", 3);
  auto* cc = make_car(true)->get<CarController>();
  EXPECT_FLOAT_EQ(cc->max_speed(), 199.0f);
  EXPECT_FLOAT_EQ(cc->brake_torque(), 999.0f);
  EXPECT_FLOAT_EQ(cc->nitro(), 11.0f);
}

}  // namespace
}  // namespace rf
