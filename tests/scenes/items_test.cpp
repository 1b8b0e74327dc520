// Battlefield items in the race scene (the HUD's item buttons, the counts,
// the store when one runs out, a purchase usable at once) and what each item
// does in the world: a grenade thrown ahead that blasts the opponents near
// where it lands, an air strike on the opponents ahead, a medic kit that
// fills the nitro tank.
#include <gtest/gtest.h>

#include "hud/InGameGUI.h"
#include "hud/AirStrike.h"
#include "hud/battle_blast.h"
#include "hud/item_picker.h"
#include "hud/store_item_controller.h"
#include "hud/ThrownGrenade.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/race_messages.h"
#include "scenes/selection_run.h"
#include "support/harness.h"

namespace rf::test {
namespace {

/// Counts the damage an opponent's hit box is sent.
class DamageTaken : public Component {
 public:
  void make_damage(int d) {
    total += d;
    ++hits;
  }
  RF_MESSAGES(on<&DamageTaken::make_damage>(msg::make_damage))
  int total = 0;
  int hits = 0;
};

class RaceItems : public SelectionRun {
 protected:
  void open_race(int air, int medic, int grenades, int coins = 0) {
    launch(false, "");
    keys::set(store(), keys::air_strike_count, air);
    keys::set(store(), keys::medic_pack_count, medic);
    keys::set(store(), keys::grenade_count, grenades);
    keys::set(store(), keys::total_coins, coins);
    GameManager::level_no = 1;
    ASSERT_TRUE(run->start("2"));
    frames(3);
    gui = engine().find_object_of_type<InGameGUI>();
    ASSERT_NE(gui, nullptr);
  }
  /// Past the countdown: the item buttons show.
  void start_race() {
    ASSERT_TRUE(click("Start"));
    ASSERT_TRUE(run_until([] { return game_starter::is_Race_Begin; }, 8.0));
    frames(2);
    ASSERT_TRUE(visible("Item0"));
  }
  GameObject* player_car() {
    for (GameObject* c : engine().find_all_with_tag("car"))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) return c;
    return nullptr;
  }
  InGameGUI* gui = nullptr;
};

TEST_F(RaceItems, TheLastAirStrikeIsUsedThenTheButtonOpensTheStore) {
  open_race(1, 2, 2);
  start_race();
  EXPECT_EQ(text_of("Badge"), "1");
  ASSERT_TRUE(click("Item0"));
  EXPECT_EQ(keys::get(store(), keys::air_strike_count), 0);
  EXPECT_GT(count_alive("AirStrikeBomb"), 0);
  EXPECT_TRUE(visible("AirStrikeFlash"));
  EXPECT_EQ(under("Item0", "Badge/Count")->get<ui::Text>()->text, "0");
  EXPECT_FALSE(visible("store_penel_play"));
  ASSERT_TRUE(click("Item0"));
  EXPECT_TRUE(visible("store_penel_play"));
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_EQ(keys::get(store(), keys::air_strike_count), 0);
}

TEST_F(RaceItems, TheRocketLauncherTakesAnAirStrike) {
  open_race(3, 2, 2);
  frames(2);
  gui->rocket_launcher_used();
  EXPECT_EQ(keys::get(store(), keys::air_strike_count), 2);
  EXPECT_EQ(gui->total_air_strikes, 2);
  // With none left it takes nothing and opens no store.
  keys::set(store(), keys::air_strike_count, 0);
  engine().send(&gui->object(), msg::refresh_values);
  gui->rocket_launcher_used();
  EXPECT_EQ(keys::get(store(), keys::air_strike_count), 0);
  EXPECT_FALSE(visible("store_penel_play"));
}

TEST_F(RaceItems, AMedicKitFillsTheNitroTankAndNeedsThePlayersCar) {
  open_race(1, 2, 2);
  start_race();
  GameObject* car = player_car();
  ASSERT_NE(car, nullptr);
  vehicle::Car* v = car->get<CarController>()->car();
  v->set_nitro_tank(0.1f);
  ASSERT_TRUE(click("Item1"));
  EXPECT_FLOAT_EQ(v->nitro_tank(), 1.0f);
  EXPECT_EQ(keys::get(store(), keys::medic_pack_count), 1);
  EXPECT_TRUE(visible("MedicGlow"));
  // No car tagged "Player" (it went off the track): the kit is kept.
  engine().destroy(car);
  frames(1);
  ASSERT_EQ(engine().find_with_tag("Player"), nullptr);
  gui->medi_kit_pressed();
  EXPECT_EQ(keys::get(store(), keys::medic_pack_count), 1);
}

TEST_F(RaceItems, GrenadesBoughtInTheRaceAreUsableAtOnce) {
  open_race(1, 2, 0, shop.grenade_packs[0].price);
  start_race();
  ASSERT_TRUE(click("Item2"));
  ASSERT_TRUE(visible("store_penel_play"));
  EXPECT_EQ(engine().time_scale(), 0.0f);
  ASSERT_TRUE(click("GrenadePack1"));
  EXPECT_EQ(under("CoinsBox", "Coins")->get<ui::Text>()->text, "0");  // the HUD's coins follow
  const int bought = shop.grenade_packs[0].items;
  EXPECT_EQ(keys::get(store(), keys::grenade_count), bought);
  EXPECT_EQ(engine().find_object_of_type<store_item_controller>()->grenade_count, bought);
  ASSERT_TRUE(click("Resume"));
  EXPECT_EQ(engine().time_scale(), 1.0f);
  ASSERT_TRUE(click("Item2"));
  EXPECT_EQ(keys::get(store(), keys::grenade_count), bought - 1);
  EXPECT_EQ(count_alive("Grenade"), 1);
}

/// A world of its own: flat ground, the player's car heading along -z, and
/// opponents' hit boxes that count what they are sent.
class ItemEffects : public SelectionRun {
 protected:
  void SetUp() override {
    launch(false, "");
    Engine& e = engine();
    auto& w = run->physics().world();
    w.set_layer_name(9, "Ground");
    GameObject* ground = e.create("Ground");
    ground->set_layer(9);
    ground->set_position(glm::vec3(0.0f, -0.5f, 0.0f));
    ground->add<BoxCollider>()->size = glm::vec3(400.0f, 1.0f, 400.0f);
    car = e.create("PlayerCar");
    e.create("Player", car)->set_tag("Player");
    frames(1);
  }
  DamageTaken* opponent(glm::vec3 at) {
    GameObject* o = engine().create("Opponent");
    o->set_tag("AI_Car");
    o->set_position(at);
    return o->add<DamageTaken>();
  }
  GameObject* car = nullptr;
};

TEST_F(ItemEffects, AGrenadeLandsAheadAndBlastsOnlyTheOpponentsNearIt) {
  DamageTaken* near_landing = opponent({0.0f, 0.5f, -50.0f});
  DamageTaken* passed_over = opponent({0.0f, 0.5f, -20.0f});
  DamageTaken* behind = opponent({0.0f, 0.5f, 15.0f});
  GameObject* picker = engine().create("ItemPicker");
  picker->add<item_picker>();
  engine().send(picker, msg::Grenade);
  ASSERT_EQ(count_alive("Grenade"), 1);
  ASSERT_TRUE(run_until([&] { return count_alive("Grenade") == 0; }, 4.0));
  EXPECT_EQ(near_landing->hits, 1);
  EXPECT_GT(near_landing->total, 50);
  EXPECT_EQ(passed_over->hits, 0);
  EXPECT_EQ(behind->hits, 0);
  EXPECT_TRUE(visible("ItemBlast"));
}

TEST_F(ItemEffects, TheAirStrikeBombsTheOpponentsAheadOnly) {
  DamageTaken* ahead = opponent({4.0f, 0.5f, -90.0f});
  DamageTaken* far_ahead = opponent({0.0f, 0.5f, -600.0f});
  DamageTaken* behind = opponent({0.0f, 0.5f, 40.0f});
  GameObject* support = engine().create("AirSupport");
  auto* strike = support->add<AirStrike>();
  engine().send(support, msg::air_strike);
  EXPECT_EQ(strike->bombs_dropped, 1);
  ASSERT_TRUE(run_until([&] { return count_alive("AirStrikeBomb") == 0; }, 6.0));
  EXPECT_EQ(ahead->hits, 1);
  EXPECT_GE(ahead->total, 100);  // an opponent has 100 health
  EXPECT_EQ(far_ahead->hits, 0);
  EXPECT_EQ(behind->hits, 0);
  // Nobody in sight: the bombs still fall on the road ahead.
  ahead->object().set_tag("Untagged");
  engine().send(support, msg::air_strike);
  EXPECT_EQ(strike->bombs_dropped, 4);
}

TEST(BattleBlast, DamageFallsToHalfAtTheEdgeAndStopsBeyondIt) {
  Harness h;
  struct Case {
    float distance;
    int hits, damage;
  } cases[] = {{0.0f, 1, 100}, {5.0f, 1, 75}, {10.0f, 1, 50}, {10.5f, 0, 0}};
  for (const Case& c : cases) {
    GameObject* o = h.engine.create("Opponent");
    o->set_tag("AI_Car");
    o->set_position({c.distance, 0.0f, 0.0f});
    auto* d = o->add<DamageTaken>();
    const BlastResult r = battle_blast(h.engine, glm::vec3(0.0f), 10.0f, 100);
    EXPECT_EQ(d->hits, c.hits) << c.distance;
    EXPECT_EQ(d->total, c.damage) << c.distance;
    EXPECT_EQ(r.targets_hit, c.hits);
    h.engine.destroy(o);
    h.frames(1);
  }
}

}  // namespace
}  // namespace rf::test
