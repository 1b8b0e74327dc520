// Car upgrades: an upgrade row on its own (levels, prices, "UPGRADED", the
// coins prompt), the display-only bar, pips and readings, and the upgrade
// panel in the real menu changing what the car panel shows.
#include <gtest/gtest.h>

#include "persistence/Language_Changer_Manager.h"
#include "platform/text/arabic_shaper.h"

#include "menus/bar_fill.h"
#include "menus/clip_size_controller.h"
#include "menus/inventory.h"
#include "menus/inventory_handler.h"
#include "menus/NotEnoughCoins.h"
#include "menus/show_values.h"
#include "persistence/game_data.h"
#include "platform/ui/graphic.h"
#include "race/GameManager.h"
#include "scenes/selection_run.h"
#include "support/harness.h"

namespace rf::test {
namespace {

/// One upgrade row with its price label, button, bar and the coins prompt,
/// under a root that also holds the car selection's coin refresh.
struct Row {
  // The pointers below are borrowed from objects created through this engine and must not be used
  // once the harness is gone.
  Harness h;
  GameObject* root;
  GameObject* panel;
  GameObject* button;
  GameObject* prompt;
  GameObject* showroom_models;
  ui::Text* price;
  ui::Text* coins;
  ui::Image* bar;
  inventory* row;

  // Builds the objects first, then adds the row's component while its object is inactive, fills in
  // its fields and switches it on. A stored_level of 0 leaves the key absent instead of storing a
  // zero, which is how the missing-level test gets its input.
  Row(int stored_level, std::vector<int> prices, int final_value) {
    if (stored_level > 0) h.engine.player_prefs().set_int("weapon_2_clipsize", stored_level);
    root = h.engine.create("Canvas");
    GameObject* selection = h.engine.create("Car_Selection", root);
    selection->add<weapon_selection>();
    coins = h.engine.create("Coins", selection)->add<ui::Text>();
    coins->object().add<show_values>()->type = show_values::value_type::coins;
    panel = h.engine.create("weapons_upgrade", root);
    GameObject* o = h.engine.create("Row", panel);
    price = h.engine.create("Price", o)->add<ui::Text>();
    button = h.engine.create("Upgrade", o);
    bar = h.engine.create("Bar", o)->add<ui::Image>();
    prompt = h.engine.create("Prompt", root);
    prompt->add<NotEnoughCoins>();
    prompt->set_active(false);
    GameObject* env = h.engine.create("Showroom");
    env->add<characer_selection_env>();
    showroom_models = h.engine.create("Models", env);
    showroom_models->set_tag("selection_cars");
    GameObject* model = h.engine.create("Car2", showroom_models);
    // Indexed by car number, so the model sits in slot 2 to match weapon_number and the lower
    // slots stay null.
    env->get<characer_selection_env>()->characters = {nullptr, nullptr, model};
    // Must stay off until the fields below are set; otherwise the component could wake without its
    // name, prices or labels.
    o->set_active(false);
    row = o->add<inventory>();
    // Together with weapon_number this selects the key "weapon_2_clipsize", the one written at the
    // top of the constructor.
    row->inventory_name = "clipsize";
    row->weapon_number = 2;
    row->final_value = final_value;
    // Slot n holds the price of reaching level n. A row at level 2 therefore offers slot 3, and
    // slots 0 and 1 are zero because a row begins at level 1.
    row->upgrade_prices = std::move(prices);
    row->upgrade_price_text = price;
    row->upgrade_btn = button;
    row->bar_image = bar;
    row->not_enough_coinobj = prompt;
    row->weapon_upgrade_panel = panel;
    o->set_active(true);
    h.frames(1);
  }
  prefs::Store& store() { return h.engine.player_prefs(); }
};

// From level 2 the price shown is slot 3, 500, and the bar stands at 2/5 = 0.4. Paying leaves
// 500-500 = 0 coins and reaches final_value, so the button goes away.
TEST(UpgradeRow, TheLastLevelPaidWithExactCoinsReadsUpgraded) {
  Row r(2, {0, 0, 300, 500}, 3);
  EXPECT_EQ(r.price->text, "500");
  EXPECT_FLOAT_EQ(r.bar->fill_amount, 0.4f);
  // Written after the row is already up, so the press has to go by the coins stored at that
  // moment.
  keys::set(r.store(), keys::total_coins, 500);
  r.row->upgrade_pressed();
  EXPECT_EQ(r.store().get_int("weapon_2_clipsize"), 3);
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 0);
  EXPECT_FALSE(r.button->active_self());
  EXPECT_EQ(r.price->text, "UPGRADED");
  EXPECT_FLOAT_EQ(r.bar->fill_amount, 0.6f);  // five steps fill the bar
  EXPECT_EQ(r.coins->text, "0");              // the car selection's coins follow
  EXPECT_FALSE(r.prompt->active_self());
}

// With no key stored, the row writes level 1 itself, offers level 2 at slot 2's price of 300, and
// fills 1/5 of the bar.
TEST(UpgradeRow, AMissingLevelStartsAtTheFirstAndOffersTheSecond) {
  Row r(0, {0, 0, 300, 500}, 3);
  EXPECT_EQ(r.store().get_int("weapon_2_clipsize"), 1);
  EXPECT_EQ(r.price->text, "300");
  EXPECT_EQ(r.row->next_invent_no, 2);
  EXPECT_TRUE(r.button->active_self());
  EXPECT_FLOAT_EQ(r.bar->fill_amount, 0.2f);
}

TEST(UpgradeRow, ShortCoinsHandThePanelToThePromptAndStoreNothing) {
  Row r(2, {0, 0, 300, 500}, 3);
  // One coin below the 500 that level 3 costs, the closest amount that must be refused.
  keys::set(r.store(), keys::total_coins, 499);
  // Made visible first, so that finding it hidden afterwards shows the refused purchase put the
  // showroom car away.
  r.showroom_models->find_child("Car2")->set_active(true);
  r.row->upgrade_pressed();
  EXPECT_EQ(r.store().get_int("weapon_2_clipsize"), 2);
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 499);
  ASSERT_TRUE(r.prompt->active_self());
  EXPECT_EQ(r.prompt->get<NotEnoughCoins>()->prev_panel.get(), r.panel);
  EXPECT_FALSE(r.showroom_models->find_child("Car2")->active_self());
  // Closed, the prompt brings the panel it was handed back.
  r.panel->set_active(false);
  // The panel was switched off just before, so its return can only come from the prompt's
  // prev_panel.
  r.prompt->get<NotEnoughCoins>()->ok_pressed();
  EXPECT_TRUE(r.panel->active_self());
  EXPECT_FALSE(r.prompt->active_self());
}

// The two stored levels differ on purpose: the bar reads "nos" at 3 and the pips read "clipsize"
// at 2, so mixing up the keys would show. Both objects are set up while inactive and refresh on
// being switched on, without a frame in between.
TEST(UpgradeDisplays, BarsPipsAndReadingsShowTheStoredLevel) {
  Harness h;
  h.engine.player_prefs().set_int("weapon_3_nos", 3);
  h.engine.player_prefs().set_int("weapon_3_clipsize", 2);
  GameObject* bar_obj = h.engine.create("Bar");
  bar_obj->set_active(false);
  auto* img = h.engine.create("Fill", bar_obj)->add<ui::Image>();
  auto* bar = bar_obj->add<bar_fill>();
  bar->inventory_name = "nos";
  bar->weapon_number = 3;
  bar->bar_image = img;
  bar_obj->set_active(true);
  EXPECT_FLOAT_EQ(img->fill_amount, 0.6f);
  // The shared figure follows the level this bar has just shown, 3 from "nos", and not the stored
  // clip size of 2.
  EXPECT_EQ(game_data::instance(h.engine)->ist_clip_size, 3);

  GameObject* pips_obj = h.engine.create("Pips");
  pips_obj->set_active(false);
  auto* pips = pips_obj->add<clip_size_controller>();
  pips->weapon_number = 3;
  pips->final_value = 3;
  pips->upgrade_prices = {0, 0, 100, 200};
  // Slot 0 is unused, so pip n stands for level n: at level 2 pips 1 and 2 are lit and pip 3 is
  // dark.
  pips->blips = {nullptr, h.engine.create("P1", pips_obj), h.engine.create("P2", pips_obj), h.engine.create("P3", pips_obj)};
  GameObject* btn = h.engine.create("Button", pips_obj);
  pips->upgrade_btn = btn;
  pips->upgrade_price_text = h.engine.create("Price", pips_obj)->add<ui::Text>();
  pips_obj->set_active(true);
  EXPECT_TRUE(pips->blips[1]->active_self());
  EXPECT_TRUE(pips->blips[2]->active_self());
  EXPECT_FALSE(pips->blips[3]->active_self());
  EXPECT_EQ(pips->upgrade_price_text->text, "200");
  EXPECT_TRUE(btn->active_self());
  h.engine.player_prefs().set_int("weapon_3_clipsize", 3);
  // Nothing announces the level just written to the preferences, so the object is switched off and
  // on to make it read the value again.
  pips_obj->set_active(false);
  pips_obj->set_active(true);
  EXPECT_TRUE(pips->blips[3]->active_self());
  EXPECT_FALSE(btn->active_self());
  // At the last level the pips leave the price blank, whereas the upgrade row writes "UPGRADED".
  EXPECT_EQ(pips->upgrade_price_text->text, "");

  struct Case {
    float fill;
    bool speed;
    const char* reads;
  } cases[] = {{0.4f, false, "4 /10"}, {0.4f, true, "240 KM/H"}, {1.0f, false, "10 /10"},
               {0.7f, false, "7 /10"}, {0.0f, true, "0 KM/H"},   {0.29f, false, "2 /10"}};
  // A speed is the fill times 600, so 0.4 reads 240; other readings are the fill times 10 with the
  // fraction cut off, so 0.29 gives 2.9 and reads 2. The float 0.7 lies slightly below seven
  // tenths and must still read 7. The fill is printed on failure to tell the cases apart.
  for (const Case& c : cases) EXPECT_EQ(inventory_handler::reading(h.engine, c.fill, c.speed), c.reads) << c.fill;
}

class UpgradePanel : public SelectionRun {};

// Follows one purchase from the car panel to the upgrade panel and back. Clip size goes from level
// 1 to 2, which lifts the first reading from 305 to 310 and lights the second pip.
TEST_F(UpgradePanel, AnUpgradeBoughtShowsOnTheCarPanelAndInTheNextRace) {
  const std::vector<int>& prices = shop.upgrade_prices(1, "clipsize");
  // Guards the use of prices[2] below, the price of level 2.
  ASSERT_GE(prices.size(), 3u);
  // The 40 coins on top are what remains after the first upgrade, and the damage upgrade has to
  // cost more than that for the prompt to appear.
  open_cars([&] { keys::set(store(), keys::total_coins, prices[2] + 40); });
  EXPECT_EQ(text_of("Reading0"), "305 KM/H");
  ASSERT_TRUE(click("Upgrade"));
  ASSERT_TRUE(visible("weapons_upgrade"));
  EXPECT_EQ(GameManager::weapon_upgrade_no, 1);
  EXPECT_TRUE(visible("UpgradeCar1"));
  EXPECT_FALSE(visible("UpgradeCar2"));
  ASSERT_TRUE(click("Upgrade_clipsize"));
  EXPECT_EQ(store().get_int(keys::weapon_stat(1, "clipsize")), 2);
  EXPECT_EQ(keys::get(store(), keys::total_coins), 40);
  EXPECT_EQ(text_of("Figure"), "40");
  // Too dear now: the prompt, over the upgrade panel.
  ASSERT_TRUE(click("Upgrade_damage"));
  EXPECT_TRUE(visible("not_enough_coinobj"));
  EXPECT_EQ(store().get_int(keys::weapon_stat(1, "damage")), 1);
  ASSERT_TRUE(click("Ok"));
  EXPECT_TRUE(visible("weapons_upgrade"));
  EXPECT_EQ(car_on_stand(), 1);
  ASSERT_TRUE(click("Back"));
  EXPECT_FALSE(visible("weapons_upgrade"));
  EXPECT_EQ(text_of("Reading0"), "310 KM/H");
  EXPECT_TRUE(visible("Pip2"));
  EXPECT_FALSE(visible("Pip3"));
  // game_data must hold the new level too, not only the preferences.
  EXPECT_EQ(game_data::instance(engine())->get_ist_clipsize(), 2);
}

// The car and its level are the same in all three cases, so the number stays at 305 and only the
// unit changes.
TEST_F(UpgradePanel, SpeedReadingsCarryTheUnitOfTheChosenLanguage) {
  struct Case {
    int language;
    const char* reads;
  } cases[] = {{1, "305 KM/H"}, {4, "305 КМ/Ч"}, {5, "305 كم/س"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    open_cars([&] { keys::set(store(), keys::language_selected, c.language); });
    // The language is written straight to the preferences, so the manager is told about it here;
    // if there is none, the step is skipped.
    if (Language_Changer_Manager* m = Language_Changer_Manager::get(engine())) m->language_has_been_changed();
    // Leaving the car panel and entering it again gives the readings a chance to be written in the
    // new language.
    ASSERT_TRUE(click("Back"));
    ASSERT_TRUE(click("Play"));
    EXPECT_EQ(text_of("Reading0"), text::shape_arabic(c.reads));  // the Arabic unit comes joined
  }
}

}  // namespace
}  // namespace rf::test
