// The car selection panel: a frame around a window through which the
// showroom camera draws the car turning on its stand; the frame's pieces are
// opaque and meet around that window, and the menu's painted backdrop steps
// aside while the panel is up so the window shows the 3D view. Beside the
// window the chosen car's figures with its buy or upgrade and equip buttons;
// over it all, the upgrade panel; on a dialog canvas, the coins prompt.
#include <string>

#include "ads/promo_builders.h"
#include "ads/custom_banner.h"
#include "menus/Buttons.h"
#include "menus/characer_selection_env.h"
#include "menus/bar_fill.h"
#include "menus/clip_size_controller.h"
#include "menus/curve_fadeout.h"
#include "persistence/economy.h"
#include "menus/equip_weapon_buttons.h"
#include "menus/guns.h"
#include "menus/inventory.h"
#include "menus/inventory_handler.h"
#include "menus/main_menu_1.h"
#include "menus/menu_widgets.h"
#include "menus/NotEnoughCoins.h"
#include "menus/panel_tweens.h"
#include "menus/popup_scaling.h"
#include "menus/ReadingSide.h"
#include "menus/test_weapon_selection.h"
#include "menus/texture_no.h"
#include "menus/weapon_selection.h"
#include "menus/weapons_upgrade.h"
#include "persistence/car_table.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "race/player_car_tuning.h"
#include "menus/localise.h"
#include "scenes/menu_panels.h"
#include "scenes/panel_kit.h"
#include "scenes/showroom.h"

namespace rf::scenes {
namespace {

using menu::Sound;
using ui::Layout;
using namespace kit;

/// The top speed a car races with now, from its upgrade levels.
class TopSpeedLabel : public Component {
 public:
  // Works the figure out from the saved levels each time the label is enabled and at no other
  // time, so a label that stays up does not follow a purchase by itself. RefreshOnClose below
  // exists for that case.
  void on_enabled() override {
    prefs::Store& p = player_prefs();
    // A stat with no saved key counts as level 1, the level of a car that was never upgraded.
    auto level = [&](const char* stat) {
      const std::string k = keys::weapon_stat(car, stat);
      return p.has_key(k) ? p.get_int(k) : 1;
    };
    const CarTuning t = player_car_tuning(car, level("clipsize"), level("damage"), level("nos"), base_of(car));
    if (ui::Text* x = text.get()) x->set_text(std::to_string(static_cast<int>(t.top_speed)) + " " + tr(engine(), "KM/H"));
  }
  int car = 1;
  Handle<ui::Text> text;
};

/// The car panel's figures follow an upgrade bought on the panel above it.
class RefreshOnClose : public Component {
 public:
  // Runs as the upgrade panel closes and bumps the info of the car now selected. When the whole
  // car panel goes down, the selection is inactive too and there is nothing on screen to refresh.
  void on_disabled() override {
    weapon_selection* ws = selection.get();
    if (!ws || !ws->object().active_in_hierarchy()) return;
    // A negative number turns into a huge unsigned one here, so the single bound check below
    // covers both ends.
    const auto i = static_cast<std::size_t>(ws->current_weapon);
    if (i < ws->guns.size()) bump(ws->guns[i].get());
  }
  Handle<weapon_selection> selection;
};

}  // namespace

// Builds the prompt hidden and returns the object that carries NotEnoughCoins, not the box with
// the text. One prompt is enough for the car panel: build_car_panel hands the same object to the
// selection and to every upgrade row.
GameObject* build_coins_prompt(Engine& e) {
  ui::Canvas* canvas = menu::canvas(e, "SelectionDialogs", 12);
  GameObject* box = nullptr;
  GameObject* dim = menu::dialog(e, &canvas->object(), "not_enough_coinobj", "NOT ENOUGH COINS", {720, 380}, &box,
                                 menu::red);
  auto* prompt = dim->add<NotEnoughCoins>();
  menu::label(e, box, "Text", Layout::rect(40, menu::kTitleHeight + 24, 640, 120), "Win races to earn more coins.", 34)
      ->wrap = true;
  // Button callbacks in these builders capture handles instead of raw pointers and test them at
  // each press, so a press that finds its component gone does nothing.
  Handle<NotEnoughCoins> h = prompt;
  menu::button(e, box, "Ok", Layout::rect(210, 250, 300, menu::kButtonHeight), "OK", menu::green, [h] {
    if (NotEnoughCoins* p = h.get()) p->ok_pressed();
  });
  dim->set_active(false);
  return dim;
}

namespace {

/// The info panel of one car: its name and figures, and its locked form (price
/// and buy) or its owned form (upgrade levels, upgrade and equip).
GameObject* car_info(Engine& e, GameObject* parent, int car, Handle<weapon_selection> ws, GameObject* flash) {
  const Economy& eco = economy(e);
  GameObject* info = &ui::make_node(e, parent, "CarInfo" + std::to_string(car), Layout::rect(744, 84, 432, 424))->object();
  auto* g = info->add<guns>();
  g->this_weapon_no = car;
  auto* equip = info->add<equip_weapon_buttons>();
  // Taken here because the Equip button, made much further down, captures it.
  Handle<equip_weapon_buttons> eh = equip;

  menu::label(e, info, "Name", Layout::rect(0, 0, 432, 56), eco.car_name(car), 40, ui::HAlign::left, ui::FontStyle::bold)
      ->color = kGoldText;
  const CarTuning base = base_of(car);
  // Each base figure becomes a share of a fixed full scale: a top speed of 300 gives 300 / 600,
  // half a bar. A car tuned beyond a scale would ask for more than a full bar, so the divisors
  // must stay above the best car's figures.
  const struct {
    const char* name;
    float fill;
  } stats[] = {{"TOP SPEED", base.top_speed / 600.0f}, {"BRAKES", base.brake_torque / 8000.0f},
               {"NITRO", base.nitro / 70.0f}};
  // Rows start at y 64, 110 and 156; the last ends at 196, just above the locked and owned forms
  // at 200. A fourth row would run into them.
  for (int i = 0; i < 3; ++i) {
    const float y = 64.0f + static_cast<float>(i) * 46.0f;
    ui::Text* name = menu::label(e, info, std::string("Stat") + std::to_string(i), Layout::rect(0, y, 150, 40),
                                 stats[i].name, 22, ui::HAlign::left);
    // The image returned is the moving fill, so the mirroring below takes its parent to move the
    // whole bar.
    ui::Image* bar = ui::make_bar(e, info, std::string("StatBar") + std::to_string(i), Layout::rect(156, y + 11, 160, 18),
                                  stats[i].fill, menu::orange);
    ui::Text* reading = figure(e, info, std::string("Reading") + std::to_string(i), Layout::rect(324, y, 108, 40), "", 22,
                               kDim, ui::HAlign::right);
    // A stat row reads name, bar, figure from the reading side; the bar already fills from there.
    for (GameObject* o : {&name->object(), bar->object().parent(), &reading->object()})
      mirror_for_reading(*o);
    // Only the speed reading is computed by TopSpeedLabel, and its bar is handed to no component.
    // The other two rows give both bar and text to inventory_handler.
    if (i == 0) {
      auto* speed = reading->object().add<TopSpeedLabel>();
      speed->car = car;
      speed->text = reading;
    } else {
      auto* h = reading->object().add<inventory_handler>();
      h->fill_bar = bar;
      h->percentage_txt = reading;
    }
  }

  // Locked: the price and the buy button.
  GameObject* locked = &ui::make_node(e, info, "Locked", Layout::rect(0, 200, 432, 224))->object();
  menu::label(e, locked, "PriceLabel", Layout::rect(0, 0, 200, 40), "PRICE", 24, ui::HAlign::left);
  coin_icon(e, locked, Layout::rect(0, 44, 52, 52));
  ui::Text* price = figure(e, locked, "Price", Layout::rect(64, 40, 368, 60), std::to_string(eco.car_price(car)), 48,
                           kGoldText, ui::HAlign::left);
  Handle<ui::Text> ph = price;
  Handle<GameObject> fh = flash;
  // The handler passes on the price text as well as the car's selection, since buy_weapon takes
  // that text as its argument.
  menu::button(e, locked, "Buy", Layout::rect(0, 120, 432, menu::kButtonHeight), "BUY", menu::green,
               [ws, ph, fh, car] {
                 weapon_selection* s = ws.get();
                 if (!s) return;
                 s->buy_weapon(ph.get());
                 // The purchase returns no result here, so success is read from the saved unlock
                 // flag, and the flash plays only for a car that is now owned. This relies on
                 // buy_weapon having written the flag before it returns.
                 if (s->player_prefs().get_int(keys::weapons_unlocked(car)) != 0) bump(fh.get());
               },
               Sound::own);
  // Over the showroom window: the car on the stand is not the player's yet.
  ui::Image* ribbon = ui::make_panel(e, locked, "LockedRibbon", Layout::rect(-704, -184, 190, 52), menu::red, 14);
  // The ribbon's offsets count from the Locked node: x 744 - 704 = 40 and y 84 + 200 - 184 = 100
  // on the panel, 16 inside the window's top left corner. As a child of Locked it hides with it,
  // and it takes no presses away from what lies beneath.
  ribbon->raycast_target = false;
  menu::label(e, &ribbon->object(), "Text", Layout::fill(6), "LOCKED", 28, ui::HAlign::center, ui::FontStyle::bold);
  // The locked and owned forms fill the same rectangle, so they must not show together. The guns
  // component receives both, this one here and the owned one at the end.
  g->locked_obj = locked;

  // Owned: upgrade levels, upgrade and equip.
  GameObject* owned = &ui::make_node(e, info, "Owned", Layout::rect(0, 200, 432, 224))->object();
  menu::label(e, owned, "SpeedLabel", Layout::rect(0, 0, 150, 36), "SPEED", 22, ui::HAlign::left);
  auto* pips = owned->add<clip_size_controller>();
  pips->weapon_number = car;
  pips->upgrade_prices = eco.upgrade_prices(car, "clipsize");
  // The price list has one entry more than there are upgrade steps. With 6 entries final_value is
  // 5, blips gets 6 places and pips 1 to 5 are drawn, place 0 staying empty. An empty list gives
  // -1, no places and no pips.
  pips->final_value = static_cast<int>(pips->upgrade_prices.size()) - 1;
  pips->blips.resize(static_cast<std::size_t>(pips->final_value) + 1);
  // Slots stand 30 apart from x 156, so the fifth ends at 156 + 120 + 22 = 298. A sixth would
  // reach 328 and run under the price that starts at 310.
  for (int i = 1; i <= pips->final_value; ++i) {
    const float x = 156.0f + static_cast<float>(i - 1) * 30.0f;
    ui::make_panel(e, owned, "PipSlot" + std::to_string(i), Layout::rect(x, 8, 22, 22), {0.22f, 0.23f, 0.30f, 1}, 11)
        ->raycast_target = false;
    ui::Image* pip = ui::make_panel(e, owned, "Pip" + std::to_string(i), Layout::rect(x + 3, 11, 16, 16), menu::orange, 8);
    pip->raycast_target = false;
    // Only the orange pip goes to the controller; the grey slot behind it belongs to no component
    // and marks the steps still open.
    pips->blips[static_cast<std::size_t>(i)] = &pip->object();
  }
  GameObject* next = &ui::make_node(e, owned, "NextSpeed", Layout::rect(310, 0, 122, 36))->object();
  coin_icon(e, next, Layout::rect(0, 5, 26, 26));
  pips->upgrade_price_text = figure(e, next, "NextPrice", Layout::rect(32, 0, 90, 36), "", 24, kGoldText, ui::HAlign::left);
  // This field gets the node that groups the coin and the price. The car's Upgrade button is a
  // separate one made below and is not passed to the controller.
  pips->upgrade_btn = next;
  // These are the stat keys under which prices are looked up, and the array after them holds only
  // the captions. The key for brakes is "damage", so a caption may change freely but a key may
  // not.
  const char* minis[] = {"damage", "nos"};
  const char* mini_names[] = {"BRAKES", "NITRO"};
  for (int i = 0; i < 2; ++i) {
    const float y = 40.0f + static_cast<float>(i) * 36.0f;
    menu::label(e, owned, std::string("Mini") + std::to_string(i), Layout::rect(0, y, 150, 32), mini_names[i], 22,
                ui::HAlign::left);
    GameObject* holder = &ui::make_node(e, owned, std::string("MiniBar") + std::to_string(i), Layout::rect(156, y + 8, 150, 16))->object();
    ui::Image* bar = step_bar(e, holder, "Level", Layout::fill(), menu::blue);
    auto* bf = holder->add<bar_fill>();
    bf->inventory_name = minis[i];
    bf->weapon_number = car;
    // The same rule as for the pips: the last step is one less than the number of prices.
    bf->final_value = static_cast<int>(eco.upgrade_prices(car, minis[i]).size()) - 1;
    bf->bar_image = bar;
  }
  // Nothing is bought here; the press only passes the car's number to the selection.
  menu::button(e, owned, "Upgrade", Layout::rect(0, 128, 208, menu::kButtonHeight), "UPGRADE", menu::orange,
               [ws, car] {
                 if (weapon_selection* s = ws.get()) s->upgrade_weapon(car);
               },
               Sound::own);
  ui::Button* eq = menu::button(e, owned, "Equip", Layout::rect(224, 128, 208, menu::kButtonHeight), "EQUIP", menu::blue,
                                [eh] {
                                  if (equip_weapon_buttons* q = eh.get()) q->btn_equip();
                                },
                                Sound::own);
  // The Equip button and the EQUIPPED badge occupy the same rectangle, and equip_weapon_buttons is
  // given both so that one can take the other's place.
  equip->equip_btn_obj = &eq->object();
  ui::Image* badge = ui::make_panel(e, owned, "Equipped", Layout::rect(224, 128, 208, menu::kButtonHeight), menu::green, 18);
  badge->outline_width = 3;
  badge->outline_color = {1, 1, 1, 0.8f};
  menu::label(e, &badge->object(), "Text", Layout::fill(10), "EQUIPPED", 32, ui::HAlign::center, ui::FontStyle::bold);
  equip->equiped_btn_obj = &badge->object();
  // The badge pops each time it shows: a car just equipped or bought.
  auto* pop = badge->object().add<popup_scaling>();
  pop->initial_scale_factor = 0.7f;
  pop->final_scale_factor = 1.0f;
  pop->speed = 4.0f;
  g->unlocked_obj = owned;
  // Every car's info has the same rectangle, so all of them start hidden and the selection gets
  // them as a list.
  info->set_active(false);
  return info;
}

/// The upgrade panel over the car panel: one sub-panel of rows per car.
GameObject* upgrade_panel(Engine& e, GameObject* parent, GameObject* prompt, Handle<weapon_selection> ws) {
  const Economy& eco = economy(e);
  ui::Image* dim = ui::make_panel(e, parent, "UpgradeDim", Layout::fill(), {0, 0, 0, 0.6f}, 20);
  dim->object().set_active(false);
  // As big as the car panel under it, so the car panel's title and counter do not show around it.
  const glm::vec2 size = menu::kMaxPanel;
  // Centres a block 1000 wide: on a panel 1200 wide x0 is 100 and the rows, 20 further in and 960
  // wide, run from 120 to 1080.
  const float x0 = (size.x - 1000.0f) * 0.5f;
  GameObject* panel = menu::titled_panel(e, parent, "weapons_upgrade", "UPGRADE", size, menu::orange);
  if (auto* img = panel->get<ui::Image>()) img->color = kFrame;
  // The dim layer is the panel's sibling, not its child, so it would not follow the panel by
  // itself; ShowWith is given it as companion for that.
  panel->add<ShowWith>()->companion = &dim->object();
  auto* up = panel->add<weapons_upgrade>();
  panel->add<RefreshOnClose>()->selection = ws;
  menu::coin_counter(e, panel, Layout::rect(size.x - 260, 6, 240, 64));
  // Car numbers start at 1 and serve directly as indices, hence the extra place. Place 0 stays
  // empty in this list.
  up->guns.resize(kCarCount + 1);
  // Keys and captions pair up by position, so the two arrays must keep the same order.
  const char* stats[] = {"clipsize", "damage", "nos"};
  const char* names[] = {"TOP SPEED", "BRAKES", "NITRO"};
  for (int car = 1; car <= kCarCount; ++car) {
    GameObject* sub = &ui::make_node(e, panel, "UpgradeCar" + std::to_string(car), Layout::fill())->object();
    menu::label(e, sub, "CarName", Layout::rect(x0 + 30, 84, 940, 44), eco.car_name(car), 32, ui::HAlign::left,
                ui::FontStyle::bold)
        ->color = kGoldText;
    for (int i = 0; i < 3; ++i) {
      // Rows start at 136, 244 and 352; the last ends at 452, leaving 48 above the Back button at
      // 500.
      const float y = 136.0f + static_cast<float>(i) * 108.0f;
      GameObject* row = &ui::make_panel(e, sub, std::string("Row_") + stats[i], Layout::rect(x0 + 20, y, 960, 100), kInset, 16)->object();
      menu::label(e, row, "Stat", Layout::rect(20, 0, 230, 100), names[i], 30, ui::HAlign::left, ui::FontStyle::bold);
      ui::Image* bar = step_bar(e, row, "LevelBar", Layout::rect(260, 36, 330, 28), menu::orange);
      coin_icon(e, row, Layout::rect(610, 30, 40, 40));
      ui::Text* price = figure(e, row, "Price", Layout::rect(658, 10, 150, 80), "", 34, kGoldText, ui::HAlign::left);
      // One inventory component runs one row: it holds the car, the stat key, the prices and the
      // widgets to update. The rows share no state except the panel and the coins prompt.
      auto* inv = row->add<inventory>();
      inv->weapon_upgrade_panel = panel;
      inv->inventory_name = stats[i];
      inv->weapon_number = car;
      inv->upgrade_prices = eco.upgrade_prices(car, stats[i]);
      inv->final_value = static_cast<int>(inv->upgrade_prices.size()) - 1;
      inv->upgrade_price_text = price;
      inv->bar_image = bar;
      inv->not_enough_coinobj = prompt;
      Handle<inventory> ih = inv;
      ui::Button* b = menu::button(e, row, std::string("Upgrade_") + stats[i], Layout::rect(814, 2, 140, menu::kButtonHeight),
                                   "UPGRADE", menu::green, [ih] {
                                     if (inventory* r = ih.get()) r->upgrade_pressed();
                                   });
      // Here the field does get the row's real button, unlike the one in the car info.
      inv->upgrade_btn = &b->object();
    }
    // All the cars' sub-panels fill the same panel, so each starts hidden and is reached through
    // its car number in the list.
    sub->set_active(false);
    up->guns[static_cast<std::size_t>(car)] = sub;
  }
  Handle<weapons_upgrade> uh = up;
  menu::button(e, panel, "Back", Layout::rect((size.x - 280) * 0.5f, 500, 280, menu::kButtonHeight), "BACK", menu::grey,
               [uh] {
                 if (weapons_upgrade* u = uh.get()) u->back_pressed();
               },
               Sound::own);
  panel->set_active(false);
  return panel;
}

}  // namespace

// Builds the whole panel hidden and returns it with its selection component. The order matters:
// the showroom comes before the selection that refers to it, the selection's handle before the car
// infos whose buttons capture it, and the flash object before the Buy buttons that play it. The
// menu panels in mm are read here as they are, so they must be built already.
CarPanel build_car_panel(Engine& e, GameObject* canvas, main_menu_1& mm, GameObject* prompt) {
  CarPanel out;
  const glm::vec2 size = menu::kMaxPanel;
  // The opening left by the frame ends at x 24 + 700 = 724 and y 84 + 424 = 508. The car infos are
  // placed by hand at x 744 with the same y and height, and the locked ribbon counts from them, so
  // a change here needs matching changes there.
  const ui::Rect window{24, 84, 700, 424};
  GameObject* panel = &ui::make_node(e, canvas, "character_Selection", Layout::anchored({0.5f, 0.5f}, {0, 0}, size))->object();
  add_pop(*panel);
  panel->add<ReadingSide>();
  // The frame: title band, bottom band and the two sides around the window.
  auto piece = [&](const char* name, ui::Rect r, float radius) {
    ui::make_panel(e, panel, name, Layout::rect(r.x, r.y, r.w, r.h), kFrame, radius);
  };
  piece("FrameTop", {0, 0, size.x, window.y}, 20);
  piece("FrameBottom", {0, window.bottom(), size.x, size.y - window.bottom()}, 20);
  // The sides run 24 past the window at both ends, from y 60 to 532. That overlap fills the
  // rounded corners, radius 20, of the bands above and below, where the 3D view would otherwise
  // show through.
  piece("FrameLeft", {0, window.y - 24, window.x, window.h + 48}, 0);
  piece("FrameRight", {window.right(), window.y - 24, size.x - window.right(), window.h + 48}, 0);
  ui::Image* bar = ui::make_panel(e, panel, "TitleBar", Layout::rect(0, 0, size.x, menu::kTitleHeight), ui::look::title, 20);
  bar->raycast_target = false;
  menu::label(e, &bar->object(), "Title", Layout::rect(320, 0, size.x - 640, menu::kTitleHeight), "SELECT YOUR CAR", 40,
              ui::HAlign::center, ui::FontStyle::bold)
      ->color = {0.08f, 0.09f, 0.13f, 1};
  menu::coin_counter(e, &bar->object(), Layout::rect(size.x - 300, 6, 280, 64));

  GameObject* win = &ui::make_node(e, panel, "ShowroomWindow", Layout::rect(window.x, window.y, window.w, window.h))->object();
  // The negative inset puts the rim 3 outside the window on each side, and its clear fill leaves
  // only the outline over the 3D view.
  ui::Image* rim = ui::make_panel(e, win, "Rim", Layout::fill(-3), kClear, 6);
  rim->outline_width = 4;
  rim->outline_color = {1, 1, 1, 0.75f};
  rim->raycast_target = false;
  // Coming back from the upgrades ("screen_change"), a banner of one of our
  // other games across the showroom's sky, in the pictures' own 8:1 shape.
  menu::menu_style(e, promo::make_banner_set(e, win, Layout::rect(12, 12, window.w - 24, (window.w - 24) / 8))->object());
  // The flash of a car just bought.
  GameObject* flash_obj = e.create("BuyFlash", win);
  flash_obj->add<ui::RectTransform>(Layout::fill());
  auto* fl = flash_obj->add<ui::RawImage>();
  fl->raycast_target = false;
  fl->color = {1, 1, 1, 0};
  // A fade from a pale yellow at 0.9 opacity to nothing. The object stays inactive until a Buy
  // handler bumps it after a successful purchase.
  auto* fade = flash_obj->add<curve_fadeout>();
  fade->this_image = fl;
  fade->initial_color = {1, 1, 0.85f, 0.9f};
  fade->target_color = {1, 1, 1, 0};
  fade->speed = 1.6f;
  fade->curve = AnimationCurve::ease_in_out(0.0f, 0.05f, 1.0f, 1.0f);
  flash_obj->set_active(false);

  Showroom room = build_showroom(e, win);
  GameObject* content = &ui::make_node(e, panel, "Car_Selection", Layout::fill())->object();
  auto* ws = content->add<weapon_selection>();
  Handle<weapon_selection> wh = ws;
  ws->panel = panel;
  ws->cars_obj_script = room.env;
  ws->not_enough_coinobj = prompt;
  ws->main_menu = mm.main_menu_panel;
  ws->level_Selection_Panel = mm.level_selection_panel;
  ws->loading_panel = mm.loading_panel;
  auto* sw = panel->add<ShowroomWhileShown>();
  sw->showroom = room.root;
  // Looked up by name at this moment, so the canvas must already have its Backdrop child.
  sw->backdrop = canvas->find_child("Backdrop");

  ws->guns.resize(kCarCount + 1);
  for (int car = 1; car <= kCarCount; ++car) ws->guns[static_cast<std::size_t>(car)] = car_info(e, content, car, wh, flash_obj);
  // Place 0 repeats the first car's info instead of staying empty, so an index of 0 still leads to
  // a real object.
  ws->guns[0] = ws->guns[1];

  // Turns a method of the selection into a button callback that looks the selection up at each
  // press.
  auto call = [wh](void (weapon_selection::*f)()) {
    return [wh, f] {
      if (weapon_selection* s = wh.get()) (s->*f)();
    };
  };
  // Both arrows keep 10 from the window's edges: this one starts at 34, the other ends at 630 + 84
  // = 714 with the window ending at 724.
  plain_button(e, content, "PrevCar", Layout::rect(window.x + 10, window.y + 170, 84, 100), "<",
               {0.10f, 0.12f, 0.18f, 0.85f}, 56, call(&weapon_selection::prev_weapon_btn_click));
  plain_button(e, content, "NextCar", Layout::rect(window.right() - 94, window.y + 170, 84, 100), ">",
               {0.10f, 0.12f, 0.18f, 0.85f}, 56, call(&weapon_selection::next_weapon_btn_click_2));
  menu::button(e, content, "Back", Layout::rect(24, 532, 280, menu::kButtonHeight), "BACK", menu::grey,
               call(&weapon_selection::back_pressed), Sound::own);
  menu::button(e, content, "NextLevel", Layout::rect(size.x - 304, 532, 280, menu::kButtonHeight), "NEXT", menu::green,
               call(&weapon_selection::next_pressed), Sound::own);

  // The stage: the stand's paint and the showroom's light.
  menu::label(e, content, "StageLabel", Layout::rect(330, 532, 150, 96), "STAGE", 26, ui::HAlign::right);
  const ui::Color paints[] = {{0.92f, 0.93f, 0.96f, 1}, {1, 0.59f, 0.16f, 1}, {0.27f, 0.59f, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = plain_button(e, content, "Paint" + std::to_string(i), Layout::rect(500.0f + i * 76.0f, 548, 64, 64), "",
                                 paints[i], 20, [engine = &e] { menu::click(*engine); });
    // Half of the button's 64 makes the swatch a circle.
    if (auto* img = b->object().get<ui::Image>()) img->corner_radius = 32;
    auto* paint = b->object().add<Buttons>();
    // Swatch i takes stand paint i, so the colours above must follow the order of the showroom's
    // paints. With fewer paints than swatches the rest keep an unset material.
    if (i < static_cast<int>(room.stand_paints.size())) paint->Mat = room.stand_paints[static_cast<std::size_t>(i)];
    paint->PaintObject = {room.stand};
  }
  const ui::Color lights[] = {{0.18f, 0.27f, 0.44f, 1}, {0.48f, 0.25f, 0.20f, 1}, {0.12f, 0.12f, 0.17f, 1}};
  // The last swatch ends at 740 + 100 + 44 = 884, and NEXT starts at 896 on a panel 1200 wide, so
  // a fourth would not fit.
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = plain_button(e, content, "Light" + std::to_string(i), Layout::rect(740.0f + i * 50.0f, 556, 44, 48), "",
                                 lights[i], 20, [engine = &e] { menu::click(*engine); });
    auto* tex = b->object().add<texture_no>();
    tex->obj = room.root;
    Handle<texture_no> th = tex;
    // A second listener beside the click one. It passes the swatch's position, so the order of the
    // colours above is also the order of the showroom's light choices.
    b->on_click.add([th, i] {
      if (texture_no* t = th.get()) t->texture_is(i);
    });
  }

  // A child of the car panel, so it goes down with it. Its rows need the prompt, and its closing
  // needs the selection's handle.
  GameObject* up = upgrade_panel(e, panel, prompt, wh);
  ws->upgrade_panel = up;
  panel->set_active(false);
  out.panel = panel;
  out.selection = ws;
  return out;
}

}  // namespace rf::scenes
