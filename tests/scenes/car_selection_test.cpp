// The car selection panel in the real menu: what a first run owns, the
// arrows, buying with exact and short coins, equipping the car on show, the
// showroom and its gravity, and a stored car the panel has no car for.
#include <gtest/gtest.h>

#include "persistence/game_data.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "scenes/selection_run.h"

namespace rf::test {
namespace {

// Adds nothing to SelectionRun; the derived type gives these tests a suite name of their own.
class CarSelection : public SelectionRun {};

TEST_F(CarSelection, AFirstRunOwnsAndSelectsCarOneOnly) {
  open_cars();
  EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 1);
  for (int car = 1; car <= 4; ++car) {
    SCOPED_TRACE(car);
    EXPECT_EQ(car_on_panel(), car);
    EXPECT_EQ(car_on_stand(), car);
    const bool owned = car == 1;
    // The default of -1 tells a missing key from a stored 0: the first run must have written a 0
    // for each locked car, not just left it out.
    EXPECT_EQ(store().get_int(keys::weapons_unlocked(car), -1), owned ? 1 : 0);
    EXPECT_EQ(under("CarInfo" + std::to_string(car), "Owned") != nullptr, owned);
    EXPECT_EQ(under("CarInfo" + std::to_string(car), "Locked") != nullptr, !owned);
    if (owned) {
      EXPECT_TRUE(visible("Equipped"));
      EXPECT_FALSE(visible("Equip"));
    }
    // The press after car 4 wraps round to car 1, so the loop ends where it began.
    ASSERT_TRUE(click("NextCar"));
  }
  // Looking at the cars chose none of them.
  EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 1);
}

TEST_F(CarSelection, TheArrowsWrapAtBothEnds) {
  struct Case {
    int on_show;
    const char* arrow;
    int then;
  } cases[] = {{1, "PrevCar", 4}, {4, "NextCar", 1}, {2, "PrevCar", 1}, {3, "NextCar", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arrow << " from " << c.on_show);
    // The panel opens on whichever car is stored as selected, even one that was not bought, so
    // each case can start at either end without pressing through the others.
    open_cars([&] { keys::set(store(), keys::weapon_sel_1, c.on_show); });
    ASSERT_EQ(car_on_panel(), c.on_show);
    ASSERT_TRUE(click(c.arrow));
    EXPECT_EQ(cars().current_weapon, c.then);
    EXPECT_EQ(car_on_panel(), c.then);
    EXPECT_EQ(car_on_stand(), c.then);
  }
}

TEST_F(CarSelection, ExactCoinsBuyTheCarSelectItAndLeaveNothing) {
  const int price = shop.car_price(2);
  ASSERT_GT(price, 0);
  // Coins equal to the price are the boundary: a purchase that demanded more than the price would
  // fail here, and the balance must come out at exactly 0.
  open_cars([&] { keys::set(store(), keys::total_coins, price); });
  ASSERT_TRUE(click("NextCar"));
  ASSERT_TRUE(click("Buy"));
  EXPECT_EQ(keys::get(store(), keys::total_coins), 0);
  EXPECT_EQ(store().get_int(keys::weapons_unlocked(2)), 1);
  EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 2);
  EXPECT_EQ(car_on_panel(), 2);
  EXPECT_NE(under("CarInfo2", "Owned"), nullptr);
  EXPECT_TRUE(visible("Equipped"));
  EXPECT_FALSE(visible("Equip"));
  EXPECT_TRUE(visible("BuyFlash"));
  EXPECT_EQ(text_of("Figure"), "0");  // the coin figure of the panel
}

TEST_F(CarSelection, ShortCoinsShowThePromptAndStoreNothing) {
  const int price = shop.car_price(3);
  // One coin short is the nearest miss, so the refusal is checked right at the limit.
  open_cars([&] { keys::set(store(), keys::total_coins, price - 1); });
  ASSERT_TRUE(click("NextCar"));
  ASSERT_TRUE(click("NextCar"));
  ASSERT_EQ(car_on_stand(), 3);
  ASSERT_TRUE(click("Buy"));
  EXPECT_TRUE(visible("not_enough_coinobj"));
  EXPECT_EQ(car_on_stand(), 0);  // the prompt takes the car off the stand
  EXPECT_EQ(keys::get(store(), keys::total_coins), price - 1);
  EXPECT_EQ(store().get_int(keys::weapons_unlocked(3)), 0);
  EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 1);
  ASSERT_TRUE(click("Ok"));
  EXPECT_FALSE(visible("not_enough_coinobj"));
  // Closing the prompt brings back car 3, the one being looked at, although car 1 is still the
  // stored selection.
  EXPECT_EQ(car_on_stand(), 3);
  EXPECT_EQ(car_on_panel(), 3);
}

TEST_F(CarSelection, EquipStoresTheCarOnShowNotTheOneLastStored) {
  open_cars([this] {
    store().set_int(keys::weapons_unlocked(3), 1);
    // The three values differ from one another, so a stat copied into the wrong field would show
    // up below.
    store().set_int(keys::weapon_stat(3, "clipsize"), 4);
    store().set_int(keys::weapon_stat(3, "damage"), 2);
    store().set_int(keys::weapon_zoom(3), 7);
  });
  ASSERT_TRUE(click("NextCar"));
  ASSERT_TRUE(click("NextCar"));
  ASSERT_TRUE(visible("Equip"));
  ASSERT_TRUE(click("Equip"));
  EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 3);
  EXPECT_TRUE(visible("Equipped"));
  EXPECT_FALSE(visible("Equip"));
  // Equipping also loads the car's stored stats into the shared game_data, so storing the
  // selection alone is not enough to pass.
  game_data* gd = game_data::instance(engine());
  EXPECT_EQ(gd->ist_clip_size, 4);
  EXPECT_EQ(gd->ist_damage, 2);
  EXPECT_EQ(gd->zoom, 7);
  // Next goes on with the car stored; a locked car on show is not raced.
  ASSERT_TRUE(click("PrevCar"));
  // Car 2 is still locked here, so leaving through NextLevel must keep the equipped car 3 rather
  // than take the car on show.
  ASSERT_EQ(car_on_panel(), 2);
  ASSERT_TRUE(click("NextLevel"));
  EXPECT_TRUE(visible("level_selection_panel"));
  EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 3);
}

TEST_F(CarSelection, LeavingThePanelRestoresTheGravity) {
  // Differs from the panel's own gravity on two axes, so restoring a fixed downward default would
  // not match. It has to be set before Play, because opening the panel replaces it.
  const glm::vec3 before{0.0f, -3.0f, 0.5f};
  for (const char* way_out : {"Back", "NextLevel", "StoreHeader"}) {
    SCOPED_TRACE(way_out);
    open_menu();
    PhysicsSystem& ps = run->physics();
    ps.set_gravity(before);
    ASSERT_TRUE(click("Play"));
    EXPECT_EQ(ps.gravity(), glm::vec3(0.0f, -15.0f, 0.0f));
    if (std::string(way_out) == "StoreHeader") {
      // This way out calls the menu's store_open directly instead of clicking, then runs a frame
      // before the checks.
      engine().find_object_of_type<main_menu_1>()->store_open();
      frames(1);
    } else {
      ASSERT_TRUE(click(way_out));
    }
    EXPECT_FALSE(visible("character_Selection"));
    EXPECT_EQ(ps.gravity(), before);
  }
}

TEST_F(CarSelection, TheShowroomDrawsIntoThePanelsWindowOnlyWhileItIsUp) {
  open_menu();
  EXPECT_FALSE(visible("ShowroomCamera"));
  EXPECT_TRUE(visible("StageCamera"));  // the main menu's own room stands behind it
  ASSERT_TRUE(click("Play"));
  frames(30);  // the panel's pop is over
  ASSERT_TRUE(visible("ShowroomCamera"));
  EXPECT_FALSE(visible("Backdrop"));  // the painted backdrop would cover the window
  auto* cam = shown_object("ShowroomCamera")->get<Camera>();
  GameObject* window = shown_object("ShowroomWindow");
  // Brings the layout up to date before the window's rectangle is read; a stale one would not
  // match the camera.
  ui::layout_all(engine());
  const ui::Rect r = window->get<ui::RectTransform>()->canvas_rect();
  const ui::Canvas* canvas = ui::canvas_of(*window);
  const glm::vec2 screen(ui::screen_size());
  // Turns canvas units into screen pixels, which are then divided by the screen size to give the
  // viewport's 0 to 1 fractions.
  const float k = canvas->scale();
  EXPECT_NEAR(cam->viewport.x, r.x * k / screen.x, 1e-3);
  EXPECT_NEAR(cam->viewport.w, r.w * k / screen.x, 1e-3);
  // The canvas measures y down from the top and the viewport up from the bottom, so the top edges
  // are compared. A window starting 72 pixels down a 720 pixel screen needs y + h = 1 - 0.1 = 0.9.
  EXPECT_NEAR(cam->viewport.y + cam->viewport.h, 1.0f - r.y * k / screen.y, 1e-3);
  // The menu's own camera leaves the showroom's layer alone.
  auto* main = shown_object("MainCamera")->get<Camera>();
  // With a layer bit in common, the menu's camera would draw the showroom's objects as well.
  EXPECT_EQ(main->layer_mask & cam->layer_mask, 0u);
  // The car dropped onto the stand and rests there.
  frames(60);
  // The extra 60 frames let physics settle the car, and the height is checked to a millimetre, so
  // a car still falling or bouncing would fail.
  GameObject* car = shown_object("ShowroomCar1");
  ASSERT_NE(car, nullptr);
  EXPECT_NEAR(car->local_position().y, 0.3f, 1e-3);
  EXPECT_FALSE(visible("StageCamera"));
  ASSERT_TRUE(click("Back"));
  EXPECT_FALSE(visible("ShowroomCamera"));
  EXPECT_TRUE(visible("StageCamera"));
  EXPECT_FALSE(visible("Backdrop"));
}

TEST_F(CarSelection, AStoredCarThePanelHasNoCarForShowsCarOne) {
  // The panel's cars run from 1 to 4, so these values lie just below the range, above it and under
  // zero.
  for (int stored : {0, 7, -2}) {
    SCOPED_TRACE(stored);
    open_cars([&] { keys::set(store(), keys::weapon_sel_1, stored); });
    EXPECT_EQ(car_on_panel(), 1);
    EXPECT_EQ(car_on_stand(), 1);
    EXPECT_EQ(cars().current_weapon, 1);
    // The fallback is written back to the store too, so later readers of the selection get car 1
    // and not the bad number.
    EXPECT_EQ(keys::get(store(), keys::weapon_sel_1), 1);
    // Stepping on must count from the corrected car 1 and reach 2, which shows that the stored
    // value no longer drives the arrows.
    ASSERT_TRUE(click("NextCar"));
    EXPECT_EQ(car_on_panel(), 2);
  }
}

}  // namespace
}  // namespace rf::test
