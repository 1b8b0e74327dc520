// The item store: packs bought with exact and short coins in the menu, the
// star total on the level panel, the older immediate-mode stores, and in the
// race the pause while it is open and the panels it goes back to.
#include <gtest/gtest.h>

#include "hud/InGameGUI.h"
#include "menus/store.h"
#include "menus/store1.h"
#include "menus/store_selection.h"
#include "race/GameManager.h"
#include "scenes/selection_run.h"
#include "support/harness.h"

namespace rf::test {
namespace {

// Shared steps for the menu tests of the store. The callback given to open_store is passed on to
// open_menu, and the tests use it to write the coins and item counts they start from.
class ItemStore : public SelectionRun {
 protected:
  // Has to return void, because a failed ASSERT_TRUE leaves this helper with a bare return. That
  // return ends the helper only, not the test that called it.
  void open_store(const std::function<void()>& prefs) {
    open_menu(prefs);
    ASSERT_TRUE(click("Store"));
    ASSERT_TRUE(visible("store_penel_play"));
  }
};

TEST_F(ItemStore, ExactCoinsBuyAPackAndLeaveNothingShortCoinsBuyNothing) {
  struct Case {
    const char* button;
    const keys::IntKey* key;
    const std::vector<StorePack>* packs;
    // Counts from zero while the button names count from one, so AirStrikePack3 goes with index 2
    // of air_strike_packs.
    std::size_t pack;
  } cases[] = {{"MedicPack1", &keys::medic_pack_count, &shop.medic_packs, 0},
               {"AirStrikePack3", &keys::air_strike_count, &shop.air_strike_packs, 2},
               {"GrenadePack2", &keys::grenade_count, &shop.grenade_packs, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const StorePack pack = (*c.packs)[c.pack];
    // Each case runs twice, first with exactly the price and then with one coin less. The menu is
    // opened anew for both, so coins, count and the Bought notice from the first pass must not
    // reach the second.
    for (int short_by : {0, 1}) {
      open_store([&] {
        keys::set(store(), keys::total_coins, pack.price - short_by);
        // Starting from 2 rather than 0 tells a purchase that adds the pack's items from one that
        // overwrites the count.
        keys::set(store(), *c.key, 2);
      });
      ASSERT_TRUE(click(c.button));
      if (short_by == 0) {
        EXPECT_EQ(keys::get(store(), keys::total_coins), 0);
        EXPECT_EQ(keys::get(store(), *c.key), 2 + pack.items);
        EXPECT_TRUE(visible("Bought"));
        EXPECT_EQ(text_of("Figure"), "0");
      } else {
        EXPECT_EQ(keys::get(store(), keys::total_coins), pack.price - 1);
        EXPECT_EQ(keys::get(store(), *c.key), 2);
        EXPECT_FALSE(visible("Bought"));
      }
    }
  }
}

TEST_F(ItemStore, ThePackButtonsShowTheirPricesAndTheCountersTheItems) {
  // Three different counts, so a counter wired to another item's key would show the wrong number.
  open_store([this] {
    keys::set(store(), keys::medic_pack_count, 4);
    keys::set(store(), keys::air_strike_count, 0);
    keys::set(store(), keys::grenade_count, 9);
  });
  EXPECT_EQ(under("MedicPack2", "PriceTag/Price")->get<ui::Text>()->text, std::to_string(shop.medic_packs[1].price));
  EXPECT_EQ(under("MedicPacks", "Owned")->get<ui::Text>()->text, "4");
  EXPECT_EQ(under("AirStrikePacks", "Owned")->get<ui::Text>()->text, "0");
  EXPECT_EQ(under("GrenadePacks", "Owned")->get<ui::Text>()->text, "9");
}

// The expected totals are sums of single digits over both strings: 0+3+3+3 gives 9, and "x9" with
// "x12" gives 9+1+2 = 12, the letter adding nothing.
TEST_F(ItemStore, TheLevelPanelTotalsTheStarStrings) {
  struct Case {
    const char* one;
    const char* two;
    bool stored;
    const char* total;
  } cases[] = {{"0333000000000000000000000000000", "", true, "9"},
               {"", "", false, "0"},
               {"x9", "x12", true, "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    // The second case stores nothing and expects 0, so the strings written by the first case must
    // be gone by then.
    fresh_data_dir();
    open_menu([&] {
      // Leaves the star keys absent, which is a different input from the empty string that the
      // first case stores for the second key.
      if (!c.stored) return;
      store().set_string(keys::stars_value(1), c.one);
      store().set_string(keys::stars_value(2), c.two);
      // 777 matches none of the expected totals, so a panel that showed coins in place of stars
      // would fail.
      keys::set(store(), keys::total_coins, 777);
    });
    engine().find_object_of_type<main_menu_1>()->open_level_panel();
    frames(1);
    EXPECT_EQ(under("Stars", "Figure")->get<ui::Text>()->text, c.total);
  }
}

TEST_F(ItemStore, TheOlderStoresAreThereInDevelopmentBuildsOnly) {
  // The second argument is what switches the development build on or off; the first is an empty
  // callback, so no preferences are prepared.
  open_menu({}, false);
  ASSERT_TRUE(click("Store"));
  EXPECT_FALSE(visible("OldStore"));
  open_menu({}, true);
  ASSERT_TRUE(click("Store"));
  ASSERT_TRUE(click("OldStore"));
  EXPECT_TRUE(visible("store"));
  ASSERT_TRUE(click("OldStore2"));
  EXPECT_TRUE(visible("store1"));
}

// Runs both older stores through the same steps. The medic count is stored as 9 before the
// component exists and must survive, while the missing coin and air strike keys receive that
// store's own defaults.
TEST(OlderStores, DefaultsOnlyFillGapsAndBuysSpendFromTheCoinCopy) {
  struct Defaults {
    bool first;
    int coins, air, medic;
  } defaults[] = {{true, 0, 4, 2}, {false, 0, 1, 1}};
  for (const Defaults& d : defaults) {
    Harness h;
    keys::set(h.engine.player_prefs(), keys::medic_pack_count, 9);
    GameObject* o = h.engine.create("Old");
    // The cast gives both arms of the conditional one type, since a store1 pointer converts to the
    // base pointer but not to a store pointer.
    OldStoreScreen* s = d.first ? static_cast<OldStoreScreen*>(o->add<store>()) : o->add<store1>();
    h.frames(1);
    EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::total_coins), d.coins);
    EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::air_strike_count), d.air);
    EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::medic_pack_count), 9);  // kept
    // 250 coins buy the one-kit pack; then one coin short of the next shows the prompt.
    keys::set(h.engine.player_prefs(), keys::total_coins, 250);
    // Purchases work on the screen's own copy of the coins, so the 250 just written to the
    // preferences has to be read in before buying.
    s->read_counters();
    s->buy_medic(0);
    EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::total_coins), 0);
    EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::medic_pack_count), 10);
    EXPECT_FALSE(s->show_prompt);
    // The medic kit took all 250 coins, so this purchase is refused: the prompt flag goes up and
    // both the count and the coins stay as they were.
    s->buy_air_strike(2);
    EXPECT_TRUE(s->show_prompt);
    EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::air_strike_count), d.air);
    EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::total_coins), 0);
  }
  Harness h;
  // Here the coins are written before the component is added, so its start-up picks them up and
  // read_counters need not be called. Armour 2 uses up the whole 325.
  keys::set(h.engine.player_prefs(), keys::total_coins, 325);
  auto* s = h.engine.create("Old")->add<store>();
  h.frames(1);
  s->buy_armour(2);
  EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::armour_selected), 2);
  EXPECT_EQ(h.engine.player_prefs().get_int("armour_equipped"), 1);
  EXPECT_EQ(keys::get(h.engine.player_prefs(), keys::total_coins), 0);
}

class RaceStore : public SelectionRun {
 protected:
  // Starts a race with no air strikes and plenty of coins, then looks up the in-game screen. That
  // lookup comes after the start and a few frames, and is repeated on each call because a test may
  // open more than one race.
  void open_race() {
    launch(false, "");
    // With none in stock, pressing the air strike button opens the store, which the pause test
    // relies on.
    keys::set(store(), keys::air_strike_count, 0);
    keys::set(store(), keys::total_coins, 5000);
    GameManager::level_no = 1;
    ASSERT_TRUE(run->start("2"));
    frames(3);
    gui = engine().find_object_of_type<InGameGUI>();
    ASSERT_NE(gui, nullptr);
  }
  // Null until open_race has run, and only borrowed from the engine.
  InGameGUI* gui = nullptr;
};

TEST_F(RaceStore, OpenItPausesTheRaceAndClosingResumesIt) {
  open_race();
  ASSERT_EQ(engine().time_scale(), 1.0f);
  gui->air_strike_pressed();  // none left: the store instead
  frames(1);
  ASSERT_TRUE(visible("store_penel_play"));
  EXPECT_TRUE(visible("StoreDim"));
  EXPECT_EQ(engine().time_scale(), 0.0f);
  // At time scale 0 each frame adds nothing to the game time, so an exact comparison of the two
  // doubles holds after 30 frames.
  const double game = engine().time().game;
  frames(30);
  EXPECT_EQ(engine().time().game, game);
  ASSERT_TRUE(click("Back"));
  EXPECT_FALSE(visible("store_penel_play"));
  EXPECT_FALSE(visible("StoreDim"));
  EXPECT_EQ(engine().time_scale(), 1.0f);
}

TEST_F(RaceStore, ClosingAfterTheRaceShowsTheEndPanelButNotThePausePanels) {
  for (const char* close : {"Back", "Resume"}) {
    SCOPED_TRACE(close);
    open_race();
    GameObject* pause = gui->pause_panel.get();
    GameObject* store_panel = gui->store_panel.get();
    // Opened during the race with the pause panels handed over, then the race ends.
    store_panel->set_active(true);
    engine().send(store_panel, msg::set_prev_panel, pause);
    engine().send(store_panel, msg::set_prev_1_panel, pause);
    // Set only after the panels were handed over, so the decision not to show them again has to be
    // taken when the store closes, not when it opens.
    engine().find_object_of_type<GameManager>()->game_end_called = true;
    ASSERT_TRUE(click(close));
    EXPECT_FALSE(pause->active_self());
    // From the failed level's panel: that panel comes back.
    gui->level_fail_panel->set_active(true);
    gui->buy_button_pressed();
    frames(1);
    EXPECT_TRUE(visible("store_penel_play"));
    gui->level_fail_panel->set_active(false);
    // The failed panel was hidden by hand just before, so only closing the store can make it
    // active again.
    ASSERT_TRUE(click(close));
    EXPECT_TRUE(gui->level_fail_panel->active_self());
    EXPECT_FALSE(pause->active_self());
  }
}

// Counterpart to the test above: game_end_called is left alone, so the handed panel does return,
// and the time scale is 1 afterwards.
TEST_F(RaceStore, DuringTheRaceResumeBringsTheHandedPanelsBack) {
  open_race();
  GameObject* store_panel = gui->store_panel.get();
  GameObject* pause = gui->pause_panel.get();
  store_panel->set_active(true);
  engine().send(store_panel, msg::set_prev_panel, pause);
  ASSERT_TRUE(click("Resume"));
  EXPECT_TRUE(pause->active_self());
  EXPECT_EQ(engine().time_scale(), 1.0f);
}

}  // namespace
}  // namespace rf::test
