#include "scenes/race_items.h"

#include <string>

#include "hud/InGameGUI.h"
#include "hud/AirStrike.h"
#include "hud/item_picker.h"
#include "hud/MedicKit.h"
#include "hud/store_item_controller.h"
#include "menus/curveMove.h"
#include "menus/curve_fadeout_image.h"
#include "menus/popup_scaling.h"
#include "menus/popup_scaling_disable.h"
#include "menus/show_values.h"
#include "persistence/game_data.h"
#include "platform/app/report.h"
#include "platform/ui/ui_build.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "scenes/menu_panels.h"

namespace rf::scenes {
namespace {

using ui::Layout;

// What the player's car raced with and what the items did, kept after the scene.
struct ItemsRecord {
  int car = 0;
  float top_speed = 0, brake_torque = 0, nitro = 0;
  int air_strikes = 0, bombs = 0, grenades = 0, medic_kits = 0;
};

ItemsRecord& record(Engine& engine) { return engine.own<ItemsRecord>(); }

/// Fills the record from the player's car and the item objects.
class ItemsRecorder : public Component {
 public:
  void late_update() override {
    ItemsRecord& r = record(engine());
    for (GameObject* c : engine().find_all_with_tag(tags::car))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar)
        if (auto* cc = c->get<CarController>()) {
          r.top_speed = cc->max_speed();
          r.brake_torque = cc->brake_torque();
          r.nitro = cc->nitro();
          if (game_data* gd = game_data::instance(engine())) r.car = gd->get_ist_weapon_no();
          if (MedicKit::live() > 0)  // the car's whole tree is searched otherwise, every frame
            if (auto* kit = c->get_in_children<MedicKit>()) kits_on_car_ = kit->used;
        }
    if (AirStrike* a = strike.get()) r.air_strikes = a->strikes, r.bombs = a->bombs_dropped;
    if (item_picker* p = picker.get()) r.grenades = p->thrown;
    r.medic_kits = kits_before_ + kits_on_car_;
    if (GameObject* p = engine().find_with_tag(tags::Player); p != last_player_) {
      // A revived car is a new one: keep the kits used on the last.
      kits_before_ += kits_on_car_;
      kits_on_car_ = 0;
      last_player_ = p;
    }
  }
  void on_started() override {
    ItemsRecord& r = record(engine());
    r = ItemsRecord{};
  }
  Handle<AirStrike> strike;
  Handle<item_picker> picker;

 private:
  int kits_before_ = 0, kits_on_car_ = 0;
  GameObject* last_player_ = nullptr;
};

/// Shows a companion object (the dim layer under a dialog) while its own object is up.
class ShowWith : public Component {
 public:
  void on_enabled() override {
    if (GameObject* o = companion.get()) o->set_active(true);
  }
  void on_disabled() override {
    if (GameObject* o = companion.get()) o->set_active(false);
  }
  Handle<GameObject> companion;
};

// Rises slowly, then fast: the first 60% of the input covers 0.27 of the height (0.08 to 0.35),
// the last 40% covers 0.65. The last key is exactly 1, so a movement ends on its target. The
// tangents are smoothed last because they depend on the neighbouring keys.
AnimationCurve overshoot() {
  AnimationCurve c;
  c.add_key(0.0f, 0.08f);
  c.add_key(0.6f, 0.35f);
  c.add_key(1.0f, 1.0f);
  c.smooth_tangents();
  return c;
}

// The corner radius 23 is half the 46 side, which turns the square panel into a disc. The text
// reads "0" until show_values writes the count, and its size may shrink from 26 to 12 so longer
// numbers still fit.
void badge(Engine& e, GameObject* button, show_values::value_type type, ui::Color colour) {
  ui::Image* disc = ui::make_panel(e, button, "Badge", Layout::anchored({1, 0}, {12, -12}, {46, 46}), colour, 23);
  disc->outline_width = 3;
  disc->outline_color = {1, 1, 1, 0.9f};
  // The disc lies over its button and would otherwise swallow presses on that corner.
  disc->raycast_target = false;
  ui::Text* t = ui::make_text(e, &disc->object(), "Count", Layout::fill(4), "0", 26, ui::look::text, ui::HAlign::center,
                              ui::VAlign::middle, ui::FontStyle::bold);
  t->best_fit = true;
  t->min_size = 12;
  t->max_size = 26;
  auto* v = t->object().add<show_values>();
  v->type = type;
  v->text = t;
}

}  // namespace

void build_race_items(Engine& e, InGameGUI& gui) {
  // The item controller and the objects that carry the items out.
  GameObject* holder = e.create("StoreItemController");
  auto* items = holder->add<store_item_controller>();
  gui.store_controller = holder;
  GameObject* picker = e.create("ItemPicker");
  auto* thrower = picker->add<item_picker>();
  items->item_picker = picker;
  GameObject* support = e.create("AirSupport");
  auto* strike = support->add<AirStrike>();
  items->air_support = support;

  GameObject* hud = e.find("HudCanvas");
  if (hud) {
    // A flash over the screen when the air strike is called in.
    ui::Image* flash = ui::make_panel(e, hud, "AirStrikeFlash", Layout::fill(), {1, 0.6f, 0.2f, 0}, 0);
    flash->raycast_target = false;
    auto* fade = flash->object().add<curve_fadeout_image>();
    fade->this_image = flash;
    fade->initial_color = {1.0f, 0.62f, 0.22f, 0.55f};
    fade->target_color = {1.0f, 0.62f, 0.22f, 0.0f};
    fade->speed = 1.4f;
    fade->should_disable = true;
    flash->object().set_active(false);
    strike->flash = &flash->object();

    // The item buttons on the right edge, with their counts in badges.
    const struct {
      void (InGameGUI::*press)();
      show_values::value_type count;
      ui::Color colour;
    } buttons[] = {{&InGameGUI::air_strike_pressed, show_values::value_type::airstrike, {0.70f, 0.22f, 0.18f, 0.92f}},
                   {&InGameGUI::medi_kit_pressed, show_values::value_type::medic, {0.16f, 0.56f, 0.28f, 0.92f}},
                   {&InGameGUI::grenade_pressed, show_values::value_type::grenade, {0.36f, 0.42f, 0.22f, 0.92f}}};
    Handle<InGameGUI> g = &gui;
    for (int i = 0; i < 3; ++i) {
      GameObject* o = hud->find_child("Item" + std::to_string(i));
      auto* b = o ? o->get<ui::Button>() : nullptr;
      if (!b) continue;
      if (auto* img = o->get<ui::Image>()) img->color = buttons[i].colour;
      auto press = buttons[i].press;
      b->on_click.add([g, press] {
        if (InGameGUI* x = g.get()) (x->*press)();
      });
      badge(e, o, buttons[i].count, {0.95f, 0.74f, 0.16f, 1});
    }

    // The coin figure follows purchases made in the race's store.
    if (GameObject* coins = hud->find_child("CoinsBox/Coins")) {
      auto* v = coins->add<show_values>();
      v->type = show_values::value_type::coins;
      v->text = coins->get<ui::Text>();
      v->count_up_seconds = 1.2f;  // the level's reward counts up on the HUD
    }

    // The success panel slides in and tells the HUD when it has; its buttons follow.
    if (GameObject* success = hud->find_child("SuccessPanel")) {
      auto* move = success->add<curveMove>();
      move->quickSlideDistance = {0, -160, 0};
      move->speed = 1.8f;
      move->curve = overshoot();
      move->effect_completed_msg = true;
      for (const char* n : {"Next", "Upgrade", "Home", "DoubleCoins"})
        if (GameObject* b = success->find_descendant(n)) move->next_obj.emplace_back(b);
      if (GameObject* coins = success->find_child("CoinsEarned")) {
        auto* pop = coins->add<popup_scaling_disable>();
        pop->initial_scale_factor = 0.3f;
        pop->final_scale_factor = 1.0f;
        pop->speed = 2.0f;
        pop->curve = overshoot();
        if (GameObject* pos = success->find_descendant("Position")) pop->next_obj.emplace_back(pos);
      }
    }
    // The pause panel pops in although the game stands still.
    if (GameObject* pause = hud->find_child("PausePanel/PauseMenu")) {
      auto* pop = pause->add<popup_scaling>();
      pop->initial_scale_factor = 0.6f;
      pop->final_scale_factor = 1.0f;
      pop->speed = 4.0f;
      pop->curve = overshoot();
    }
  }

  // The item store of the race, over the HUD, with a dim layer under it.
  ui::Canvas* store_canvas = ui::make_canvas(e, "StoreCanvas", 20);
  ui::Image* dim = ui::make_panel(e, &store_canvas->object(), "StoreDim", Layout::fill(), {0, 0, 0, 0.55f}, 0);
  dim->object().set_active(false);
  GameObject* store_panel = build_item_store(e, &store_canvas->object(), StoreSite::race);
  store_panel->add<ShowWith>()->companion = &dim->object();
  gui.store_panel = store_panel;

  if (GameObject* loading = gui.loading_obj.get()) add_loading_tip(e, loading);

  GameObject* rec = e.create("ItemsRecorder");
  auto* r = rec->add<ItemsRecorder>();
  r->strike = strike;
  r->picker = thrower;
  e.own<report::Report>().set_section("player_car", [kept = e.own_shared<ItemsRecord>()] {
    const ItemsRecord& x = *kept;
    return nlohmann::json{{"car", x.car},
                          {"top_speed", x.top_speed},
                          {"brake_torque", x.brake_torque},
                          {"nitro", x.nitro},
                          {"items_used",
                           {{"air_strikes", x.air_strikes},
                            {"bombs", x.bombs},
                            {"grenades", x.grenades},
                            {"medic_kits", x.medic_kits}}}};
  });
}

}  // namespace rf::scenes
