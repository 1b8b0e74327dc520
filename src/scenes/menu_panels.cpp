// The menu's selection panels. The car selection panel is a frame around a
// window through which the showroom camera draws the car turning on its
// stand; the panel's pieces are opaque and meet around that window, and the
// menu's painted backdrop steps aside while the panel is up so the window
// shows the 3D view. The level panel pages through the 30 levels of the first
// mission group ten at a time. The store panel is shared with the race.
#include "scenes/menu_panels.h"

#include <algorithm>
#include <string>

#include "ads/custom_banner.h"
#include "ads/promo_builders.h"
#include "ads/store_open_analytics.h"
#include "effects/AutoDOF.h"
#include "effects/SmoothCameraOrbit.h"
#include "menus/Buttons.h"
#include "menus/GiveLevelNo.h"
#include "menus/bar_fill.h"
#include "menus/characer_selection_env.h"
#include "menus/clip_size_controller.h"
#include "menus/curve_fadeout.h"
#include "menus/curve_move_disable.h"
#include "menus/economy.h"
#include "menus/equip_weapon_buttons.h"
#include "menus/guns.h"
#include "menus/inventory.h"
#include "menus/inventory_handler.h"
#include "menus/level_next_controller.h"
#include "menus/level_selection_locking.h"
#include "menus/localise.h"
#include "menus/main_menu_1.h"
#include "menus/menu_widgets.h"
#include "menus/mission_sel_locking.h"
#include "menus/not_enough_coins.h"
#include "menus/panel_tweens.h"
#include "menus/popup_scaling.h"
#include "menus/purchase_meta.h"
#include "menus/recursive_call.h"
#include "menus/show_random_texts.h"
#include "menus/show_values.h"
#include "menus/store.h"
#include "menus/store1.h"
#include "menus/store_selection.h"
#include "menus/test_weapon_selection.h"
#include "menus/texture_no.h"
#include "menus/weapon_selection.h"
#include "menus/weapons_upgrade.h"
#include "persistence/game_data.h"
#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "platform/physics/physics_system.h"
#include "platform/render/car_meshes.h"
#include "platform/render/depth_of_field.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "race/player_car_tuning.h"
#include "race/reset_position.h"

namespace rf::scenes {
namespace {

using menu::Sound;
using ui::Layout;

// Opaque, so the pieces around the showroom window meet without seams.
constexpr ui::Color kFrame{0.07f, 0.08f, 0.12f, 1.0f};
constexpr ui::Color kInset{0.12f, 0.13f, 0.18f, 1.0f};
constexpr ui::Color kLocked{0.24f, 0.26f, 0.32f, 1.0f};
constexpr ui::Color kDim{0.72f, 0.76f, 0.86f, 1.0f};
constexpr ui::Color kGoldText{1.0f, 0.80f, 0.22f, 1.0f};
constexpr ui::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
// The showroom's own drawing layer: only its camera draws it.
constexpr int kShowroomLayer = 20;

void set_layer_tree(GameObject* o, int layer) {
  o->set_layer(layer);
  for (GameObject* c : o->children()) set_layer_tree(c, layer);
}

// Base stats of the four cars, as the race tunes them with no upgrade.
CarTuning base_of(int car) { return player_car_tuning(car, 0, 0, 0, CarTuning{4000.0f, 300.0f, 50.0f}); }

void shown(const Handle<GameObject>& h, bool on) {
  if (GameObject* o = h.get()) o->set_active(on);
}

/// A figure or name that is not translated.
ui::Text* figure(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string text, float size,
                 ui::Color c = ui::look::text, ui::HAlign h = ui::HAlign::center) {
  ui::Text* t = ui::make_text(e, parent, std::move(name), l, std::move(text), size, c, h, ui::VAlign::middle,
                              ui::FontStyle::bold);
  t->best_fit = true;
  t->min_size = 12;
  t->max_size = size;
  return t;
}

void coin_icon(Engine& e, GameObject* parent, const Layout& l) {
  const float r = l.size_delta.x * 0.5f;
  auto* rim = ui::make_panel(e, parent, "CoinIcon", l, {0.80f, 0.52f, 0.06f, 1}, r);
  rim->raycast_target = false;
  auto* face = ui::make_panel(e, &rim->object(), "Face", Layout::fill(l.size_delta.x * 0.1f), menu::gold, r * 0.8f);
  face->raycast_target = false;
}

/// A level bar over a track split in five steps (each level fills one).
ui::Image* step_bar(Engine& e, GameObject* parent, std::string name, const Layout& l, ui::Color fill) {
  ui::Image* bar = ui::make_bar(e, parent, std::move(name), l, 0.2f, fill, {0.18f, 0.19f, 0.25f, 1});
  GameObject* track = bar->object().parent();
  for (int i = 1; i < 5; ++i)
    ui::make_panel(e, track, "Step" + std::to_string(i),
                   Layout{{i * 0.2f, 0}, {i * 0.2f, 1}, {0.5f, 0.5f}, {0, 0}, {3, 0}}, kFrame, 0)
        ->raycast_target = false;
  return bar;
}

void bump(GameObject* o) {
  if (!o) return;
  o->set_active(false);
  o->set_active(true);
}

/// A button in the menu's look whose label is a sign or a figure (not translated).
ui::Button* plain_button(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string label,
                         ui::Color colour, float text_size, std::function<void()> on_click) {
  ui::Button* b = ui::make_button(e, parent, std::move(name), l, std::move(label), colour, text_size);
  if (auto* img = b->object().get<ui::Image>()) img->corner_radius = 18;
  b->colors.pressed = {0.62f, 0.62f, 0.62f, 1};
  if (on_click) b->on_click.add(std::move(on_click));
  return b;
}

/// Shows a companion object (the dim layer under a panel) while its own object is up.
class show_with : public Component {
 public:
  void on_enabled() override { shown(companion, true); }
  void on_disabled() override { shown(companion, false); }
  Handle<GameObject> companion;
};

// ---------------------------------------------------------------------------
// The showroom.

/// Turns the stand with the car on it.
class turntable : public Component {
 public:
  void update() override {
    angle_ += degrees_per_second * engine().time().unscaled_delta;
    object().set_local_rotation(glm::angleAxis(glm::radians(angle_), glm::vec3(0, 1, 0)));
  }
  float degrees_per_second = 24.0f;

 private:
  float angle_ = 35.0f;
};

/// A car shown on the stand drops onto it under the showroom's gravity and settles.
class drop_in : public Component {
 public:
  void on_enabled() override {
    height_ = start_height;
    speed_ = 0.0f;
    object().set_local_position(glm::vec3(0.0f, rest_height + height_, 0.0f));
  }
  void update() override {
    if (height_ <= 0.0f && speed_ == 0.0f) return;
    const float dt = engine().time().delta;
    PhysicsSystem* ps = engine().physics();
    speed_ += (ps ? ps->gravity().y : -9.81f) * dt;
    height_ += speed_ * dt;
    if (height_ <= 0.0f) {
      height_ = 0.0f;
      speed_ = -speed_ * 0.28f;  // a small bounce on the springs
      if (speed_ < 0.6f) speed_ = 0.0f;
    }
    object().set_local_position(glm::vec3(0.0f, rest_height + height_, 0.0f));
  }
  float start_height = 1.6f;
  float rest_height = 0.3f;  ///< the stand's top

 private:
  float height_ = 0.0f;
  float speed_ = 0.0f;
};

/// Keeps the showroom camera's viewport on the panel's window, wherever the
/// layout (and the panel's pop) puts it.
class showroom_view : public Component {
 public:
  void late_update() override {
    GameObject* w = window.get();
    auto* cam = object().get<Camera>();
    auto* rt = w ? w->get<ui::RectTransform>() : nullptr;
    ui::Canvas* canvas = w ? ui::canvas_of(*w) : nullptr;
    if (!cam || !rt || !canvas || !rt->placed()) return;
    const ui::Rect r = rt->canvas_rect();
    const glm::vec2 screen = glm::vec2(ui::screen_size());
    const float s = canvas->scale();
    if (screen.x <= 0 || screen.y <= 0) return;
    cam->viewport = {r.x * s / screen.x, 1.0f - (r.y + r.h) * s / screen.y, r.w * s / screen.x, r.h * s / screen.y};
  }
  Handle<GameObject> window;
};

/// The showroom's back wall and light, chosen by the stage buttons ("change_tex").
class showroom_backdrop : public Component {
 public:
  void change_tex(int no) {
    static const render::Colour walls[] = {render::rgb255(46, 70, 112), render::rgb255(122, 64, 52),
                                           render::rgb255(30, 32, 44)};
    static const render::Colour skies[] = {render::rgb255(24, 36, 58), render::rgb255(64, 34, 36),
                                           render::rgb255(10, 12, 20)};
    if (no < 0 || no > 2) return;
    choice = no;
    if (RenderSystem* rs = engine().render_system(); rs && wall_material.set())
      rs->renderer().set_colour(wall_material, walls[no]);
    if (auto* cam = camera.get()) cam->clear_colour = skies[no];
  }
  RF_MESSAGES(on<&showroom_backdrop::change_tex>(msg::change_tex))
  render::MaterialHandle wall_material;
  Handle<Camera> camera;
  int choice = 0;
};

/// On the car panel: the showroom runs and the painted backdrop steps aside while it is up.
class showroom_while_shown : public Component {
 public:
  void on_enabled() override {
    shown(showroom, true);
    shown(backdrop, false);
  }
  void on_disabled() override {
    shown(showroom, false);
    shown(backdrop, true);
  }
  Handle<GameObject> showroom;
  Handle<GameObject> backdrop;
};

/// The top speed a car races with now, from its upgrade levels.
class top_speed_label : public Component {
 public:
  void on_enabled() override {
    prefs::Store& p = player_prefs();
    auto level = [&](const char* stat) {
      const std::string k = keys::weapon_stat(car, stat);
      return p.has_key(k) ? p.get_int(k) : 1;
    };
    const CarTuning t = player_car_tuning(car, level("clipsize"), level("damage"), level("nos"), base_of(car));
    if (ui::Text* x = text.get()) x->set_text(std::to_string(static_cast<int>(t.top_speed)) + " " + tr("KM/H"));
  }
  int car = 1;
  Handle<ui::Text> text;
};

/// The car panel's figures follow an upgrade bought on the panel above it.
class refresh_on_close : public Component {
 public:
  void on_disabled() override {
    weapon_selection* ws = selection.get();
    if (!ws || !ws->object().active_in_hierarchy()) return;
    const auto i = static_cast<std::size_t>(ws->current_weapon);
    if (i < ws->guns.size()) bump(ws->guns[i].get());
  }
  Handle<weapon_selection> selection;
};

GameObject* showroom_model(Engine& e, GameObject* parent, int car) {
  GameObject* m = e.create("ShowroomCar" + std::to_string(car), parent);
  m->add<drop_in>();
  // What the showroom camera's focus finds.
  auto* box = m->add<BoxCollider>();
  box->size = {2.0f, 1.3f, 4.2f};
  box->center = {0.0f, 0.65f, 0.0f};
  RenderSystem* rs = e.render_system();
  if (!rs) return m;
  const render::MaterialHandle plain = rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; });
  const render::cars::CarModel model = render::cars::player_car(car);
  GameObject* body = e.create("Body", m);
  auto* br = body->add<MeshRenderer>();
  br->mesh = rs->shared_mesh("player-car-" + std::to_string(car), [car] { return render::cars::player_car(car).body; });
  br->material = plain;
  const float r = model.wheel_radius, w = model.wheel_width;
  for (int i = 0; i < 4; ++i) {
    GameObject* wheel = e.create("Wheel" + std::to_string(i), m);
    wheel->set_local_position(model.wheel_centres[static_cast<std::size_t>(i)]);
    auto* wr = wheel->add<MeshRenderer>();
    wr->mesh = rs->shared_mesh("showroom-wheel-" + std::to_string(static_cast<int>(r * 100)),
                               [r, w] { return render::shapes::wheel(r, w); });
    wr->material = plain;
  }
  return m;
}

struct Showroom {
  GameObject* root = nullptr;
  characer_selection_env* env = nullptr;
  GameObject* stand = nullptr;
  showroom_backdrop* backdrop = nullptr;
  std::vector<render::MaterialHandle> stand_paints;
};

Showroom build_showroom(Engine& e, GameObject* window) {
  Showroom s;
  s.root = e.create("characer_selection_env");
  s.root->set_tag("characters");
  s.env = s.root->add<characer_selection_env>();
  RenderSystem* rs = e.render_system();
  render::MaterialHandle plain, wall;
  if (rs) {
    plain = rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; });
    wall = rs->renderer().create_material("Standard", render::rgb255(46, 70, 112));
    s.stand_paints.push_back(plain);  // the stand's own white
    for (auto c : {render::rgb255(255, 150, 40), render::rgb255(70, 150, 255)})
      s.stand_paints.push_back(rs->renderer().create_material("Standard", c));
  }
  auto mesh = [&](GameObject* o, const std::string& key, std::function<render::MeshData()> make,
                  render::MaterialHandle m) {
    if (!rs) return;
    auto* r = o->add<MeshRenderer>();
    r->mesh = rs->shared_mesh(key, make);
    r->material = m;
  };
  GameObject* floor = e.create("Floor", s.root);
  mesh(floor, "showroom-floor", [] { return render::shapes::cylinder(16.0f, 0.02f, 40, render::rgb255(58, 62, 72)); }, plain);
  GameObject* back = e.create("Wall", s.root);
  back->set_local_position(glm::vec3(0.0f, 0.0f, -9.0f));
  mesh(back, "showroom-wall", [] { return render::shapes::box({44.0f, 16.0f, 0.4f}); }, wall);
  back->add<BoxCollider>()->size = {44.0f, 16.0f, 0.4f};

  GameObject* models = e.create("Models", s.root);
  models->set_tag("selection_cars");
  models->add<turntable>();
  s.stand = e.create("Stand", models);
  mesh(s.stand, "showroom-stand", [] { return render::shapes::cylinder(3.0f, 0.3f, 36, render::rgb255(235, 238, 245)); },
       s.stand_paints.empty() ? plain : s.stand_paints[0]);
  GameObject* rim = e.create("StandRim", models);
  mesh(rim, "showroom-rim", [] { return render::shapes::cylinder(3.25f, 0.12f, 36, render::rgb255(40, 42, 50)); }, plain);
  s.env->characters.resize(5);
  for (int car = 1; car <= 4; ++car) {
    GameObject* m = showroom_model(e, models, car);
    m->set_active(false);
    s.env->characters[static_cast<std::size_t>(car)] = m;
  }
  s.env->characters[0] = s.env->characters[1];  // a stored car 0 shows car 1

  GameObject* cam_obj = e.create("ShowroomCamera", s.root);
  cam_obj->set_position(glm::vec3(0.0f, 2.3f, 7.4f));
  cam_obj->set_rotation(glm::quatLookAt(glm::normalize(glm::vec3(0.0f, 0.9f, 0.0f) - cam_obj->position()), glm::vec3(0, 1, 0)));
  auto* cam = cam_obj->add<Camera>();
  cam->depth = 1;
  cam->fov = 38.0f;
  cam->clear = render::ClearMode::colour;
  cam->clear_colour = render::rgb255(24, 36, 58);
  cam_obj->add<showroom_view>()->window = window;
  cam->layer_mask = 1u << kShowroomLayer;
  // A drag over the window circles the car, the wheel zooms; the stand
  // already turns, so the camera does not wander by itself. Each visit
  // starts from the front: the camera goes back to its first place when the
  // showroom opens, and the orbit takes its angles from there.
  GameObject* focus = e.create("CamFocus", s.root);
  focus->set_local_position(glm::vec3(0.0f, 0.9f, 0.0f));
  cam_obj->add<reset_position>();
  auto* orbit = cam_obj->add<SmoothCameraOrbit>();
  orbit->target = focus;
  orbit->distance = glm::distance(cam_obj->position(), focus->position());
  orbit->minDistance = 5.5f;
  orbit->maxDistance = 11.0f;
  orbit->yMinLimit = 2;
  orbit->yMaxLimit = 35;
  orbit->autoRotate = 0.0f;
  // The focus follows the car under the camera; the wall behind goes soft.
  auto* dof = cam_obj->add<DepthOfField>();
  dof->focal_length = 7.4f;
  dof->aperture = 0.7f;
  cam_obj->add<AutoDOF>()->delay = 2.0f;
  s.backdrop = s.root->add<showroom_backdrop>();
  s.backdrop->wall_material = wall;
  s.backdrop->camera = cam;
  set_layer_tree(s.root, kShowroomLayer);
  // The menu's camera, whose view the window sits in, leaves the showroom to its own.
  if (GameObject* main = e.find_with_tag("MainCamera"))
    if (auto* mc = main->get<Camera>()) mc->layer_mask &= ~(1u << kShowroomLayer);
  s.root->set_active(false);
  return s;
}

// ---------------------------------------------------------------------------
// The car selection panel.

struct CarPanel {
  GameObject* panel = nullptr;
  weapon_selection* selection = nullptr;
};

}  // namespace

GameObject* build_coins_prompt(Engine& e) {
  ui::Canvas* canvas = ui::make_canvas(e, "SelectionDialogs", 12);
  GameObject* box = nullptr;
  GameObject* dim = menu::dialog(e, &canvas->object(), "not_enough_coinobj", "NOT ENOUGH COINS", {720, 380}, &box,
                                 menu::red);
  auto* prompt = dim->add<not_enough_coins>();
  menu::label(e, box, "Text", Layout::rect(40, menu::kTitleHeight + 24, 640, 120), "Win races to earn more coins.", 34)
      ->wrap = true;
  Handle<not_enough_coins> h = prompt;
  menu::button(e, box, "Ok", Layout::rect(210, 250, 300, menu::kButtonHeight), "OK", menu::green, [h] {
    if (not_enough_coins* p = h.get()) p->ok_pressed();
  });
  dim->set_active(false);
  return dim;
}

namespace {

/// The info panel of one car: its name and figures, and its locked form (price
/// and buy) or its owned form (upgrade levels, upgrade and equip).
GameObject* car_info(Engine& e, GameObject* parent, int car, Handle<weapon_selection> ws, GameObject* flash) {
  const Economy& eco = economy();
  GameObject* info = &ui::make_node(e, parent, "CarInfo" + std::to_string(car), Layout::rect(744, 92, 432, 440))->object();
  auto* g = info->add<guns>();
  g->this_weapon_no = car;
  auto* equip = info->add<equip_weapon_buttons>();
  Handle<equip_weapon_buttons> eh = equip;

  menu::label(e, info, "Name", Layout::rect(0, 0, 432, 56), eco.car_name(car), 40, ui::HAlign::left, ui::FontStyle::bold)
      ->color = kGoldText;
  const CarTuning base = base_of(car);
  const struct {
    const char* name;
    float fill;
  } stats[] = {{"TOP SPEED", base.top_speed / 600.0f}, {"BRAKES", base.brake_torque / 8000.0f},
               {"NITRO", base.nitro / 70.0f}};
  for (int i = 0; i < 3; ++i) {
    const float y = 64.0f + static_cast<float>(i) * 46.0f;
    menu::label(e, info, std::string("Stat") + std::to_string(i), Layout::rect(0, y, 150, 40), stats[i].name, 22,
                ui::HAlign::left);
    ui::Image* bar = ui::make_bar(e, info, std::string("StatBar") + std::to_string(i), Layout::rect(156, y + 11, 160, 18),
                                  stats[i].fill, menu::orange);
    ui::Text* reading = figure(e, info, std::string("Reading") + std::to_string(i), Layout::rect(324, y, 108, 40), "", 22,
                               kDim, ui::HAlign::right);
    if (i == 0) {
      auto* speed = reading->object().add<top_speed_label>();
      speed->car = car;
      speed->text = reading;
    } else {
      auto* h = reading->object().add<inventory_handler>();
      h->fill_bar = bar;
      h->percentage_txt = reading;
    }
  }

  // Locked: the price and the buy button.
  GameObject* locked = &ui::make_node(e, info, "Locked", Layout::rect(0, 216, 432, 224))->object();
  menu::label(e, locked, "PriceLabel", Layout::rect(0, 0, 200, 40), "PRICE", 24, ui::HAlign::left);
  coin_icon(e, locked, Layout::rect(0, 44, 52, 52));
  ui::Text* price = figure(e, locked, "Price", Layout::rect(64, 40, 368, 60), std::to_string(eco.car_price(car)), 48,
                           kGoldText, ui::HAlign::left);
  Handle<ui::Text> ph = price;
  Handle<GameObject> fh = flash;
  menu::button(e, locked, "Buy", Layout::rect(0, 120, 432, menu::kButtonHeight), "BUY", menu::green,
               [ws, ph, fh, car] {
                 weapon_selection* s = ws.get();
                 if (!s) return;
                 s->buy_weapon(ph.get());
                 if (player_prefs().get_int(keys::weapons_unlocked(car)) != 0) bump(fh.get());
               },
               Sound::own);
  // Over the showroom window: the car on the stand is not the player's yet.
  ui::Image* ribbon = ui::make_panel(e, locked, "LockedRibbon", Layout::rect(-704, -200, 190, 52), menu::red, 14);
  ribbon->raycast_target = false;
  menu::label(e, &ribbon->object(), "Text", Layout::fill(6), "LOCKED", 28, ui::HAlign::center, ui::FontStyle::bold);
  g->locked_obj = locked;

  // Owned: upgrade levels, upgrade and equip.
  GameObject* owned = &ui::make_node(e, info, "Owned", Layout::rect(0, 216, 432, 224))->object();
  menu::label(e, owned, "SpeedLabel", Layout::rect(0, 0, 150, 36), "SPEED", 22, ui::HAlign::left);
  auto* pips = owned->add<clip_size_controller>();
  pips->weapon_number = car;
  pips->upgrade_prices = eco.upgrade_prices(car, "clipsize");
  pips->final_value = static_cast<int>(pips->upgrade_prices.size()) - 1;
  pips->blips.resize(static_cast<std::size_t>(pips->final_value) + 1);
  for (int i = 1; i <= pips->final_value; ++i) {
    const float x = 156.0f + static_cast<float>(i - 1) * 30.0f;
    ui::make_panel(e, owned, "PipSlot" + std::to_string(i), Layout::rect(x, 8, 22, 22), {0.22f, 0.23f, 0.30f, 1}, 11)
        ->raycast_target = false;
    ui::Image* pip = ui::make_panel(e, owned, "Pip" + std::to_string(i), Layout::rect(x + 3, 11, 16, 16), menu::orange, 8);
    pip->raycast_target = false;
    pips->blips[static_cast<std::size_t>(i)] = &pip->object();
  }
  GameObject* next = &ui::make_node(e, owned, "NextSpeed", Layout::rect(310, 0, 122, 36))->object();
  coin_icon(e, next, Layout::rect(0, 5, 26, 26));
  pips->upgrade_price_text = figure(e, next, "NextPrice", Layout::rect(32, 0, 90, 36), "", 24, kGoldText, ui::HAlign::left);
  pips->upgrade_btn = next;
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
    bf->final_value = static_cast<int>(eco.upgrade_prices(car, minis[i]).size()) - 1;
    bf->bar_image = bar;
  }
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
  info->set_active(false);
  return info;
}

/// The upgrade panel over the car panel: one sub-panel of rows per car.
GameObject* upgrade_panel(Engine& e, GameObject* parent, GameObject* prompt, Handle<weapon_selection> ws) {
  const Economy& eco = economy();
  ui::Image* dim = ui::make_panel(e, parent, "UpgradeDim", Layout::fill(), {0, 0, 0, 0.6f}, 20);
  dim->object().set_active(false);
  GameObject* panel = menu::titled_panel(e, parent, "weapons_upgrade", "UPGRADE", {1000, 600}, menu::orange);
  if (auto* img = panel->get<ui::Image>()) img->color = kFrame;
  panel->add<show_with>()->companion = &dim->object();
  auto* up = panel->add<weapons_upgrade>();
  panel->add<refresh_on_close>()->selection = ws;
  menu::coin_counter(e, panel, Layout::rect(740, 6, 240, 64));
  up->guns.resize(5);
  const char* stats[] = {"clipsize", "damage", "nos"};
  const char* names[] = {"TOP SPEED", "BRAKES", "NITRO"};
  for (int car = 1; car <= 4; ++car) {
    GameObject* sub = &ui::make_node(e, panel, "UpgradeCar" + std::to_string(car), Layout::fill())->object();
    menu::label(e, sub, "CarName", Layout::rect(30, 84, 940, 44), eco.car_name(car), 32, ui::HAlign::left,
                ui::FontStyle::bold)
        ->color = kGoldText;
    for (int i = 0; i < 3; ++i) {
      const float y = 136.0f + static_cast<float>(i) * 108.0f;
      GameObject* row = &ui::make_panel(e, sub, std::string("Row_") + stats[i], Layout::rect(20, y, 960, 100), kInset, 16)->object();
      menu::label(e, row, "Stat", Layout::rect(20, 0, 230, 100), names[i], 30, ui::HAlign::left, ui::FontStyle::bold);
      ui::Image* bar = step_bar(e, row, "LevelBar", Layout::rect(260, 36, 330, 28), menu::orange);
      coin_icon(e, row, Layout::rect(610, 30, 40, 40));
      ui::Text* price = figure(e, row, "Price", Layout::rect(658, 10, 150, 80), "", 34, kGoldText, ui::HAlign::left);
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
      inv->upgrade_btn = &b->object();
    }
    sub->set_active(false);
    up->guns[static_cast<std::size_t>(car)] = sub;
  }
  Handle<weapons_upgrade> uh = up;
  menu::button(e, panel, "Back", Layout::rect(360, 478, 280, menu::kButtonHeight), "BACK", menu::grey,
               [uh] {
                 if (weapons_upgrade* u = uh.get()) u->back_pressed();
               },
               Sound::own);
  panel->set_active(false);
  return panel;
}

CarPanel car_selection_panel(Engine& e, GameObject* canvas, main_menu_1& mm, GameObject* prompt) {
  CarPanel out;
  const glm::vec2 size{1200, 680};
  const ui::Rect window{24, 92, 700, 440};
  GameObject* panel = &ui::make_node(e, canvas, "character_Selection", Layout::anchored({0.5f, 0.5f}, {0, 0}, size))->object();
  add_pop(*panel);
  // The frame: title band, bottom band and the two sides around the window.
  auto piece = [&](const char* name, ui::Rect r, float radius) {
    ui::make_panel(e, panel, name, Layout::rect(r.x, r.y, r.w, r.h), kFrame, radius);
  };
  piece("FrameTop", {0, 0, size.x, window.y}, 20);
  piece("FrameBottom", {0, window.bottom(), size.x, size.y - window.bottom()}, 20);
  piece("FrameLeft", {0, window.y - 24, window.x, window.h + 48}, 0);
  piece("FrameRight", {window.right(), window.y - 24, size.x - window.right(), window.h + 48}, 0);
  ui::Image* bar = ui::make_panel(e, panel, "TitleBar", Layout::rect(0, 0, size.x, menu::kTitleHeight), ui::look::title, 20);
  bar->raycast_target = false;
  menu::label(e, &bar->object(), "Title", Layout::rect(320, 0, size.x - 640, menu::kTitleHeight), "SELECT YOUR CAR", 40,
              ui::HAlign::center, ui::FontStyle::bold)
      ->color = {0.08f, 0.09f, 0.13f, 1};
  menu::coin_counter(e, &bar->object(), Layout::rect(size.x - 300, 6, 280, 64));

  GameObject* win = &ui::make_node(e, panel, "ShowroomWindow", Layout::rect(window.x, window.y, window.w, window.h))->object();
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
  auto* sw = panel->add<showroom_while_shown>();
  sw->showroom = room.root;
  sw->backdrop = canvas->find_child("Backdrop");

  ws->guns.resize(5);
  for (int car = 1; car <= 4; ++car) ws->guns[static_cast<std::size_t>(car)] = car_info(e, content, car, wh, flash_obj);
  ws->guns[0] = ws->guns[1];

  auto call = [wh](void (weapon_selection::*f)()) {
    return [wh, f] {
      if (weapon_selection* s = wh.get()) (s->*f)();
    };
  };
  plain_button(e, content, "PrevCar", Layout::rect(window.x + 10, window.y + 170, 84, 100), "<",
               {0.10f, 0.12f, 0.18f, 0.85f}, 56, call(&weapon_selection::prev_weapon_btn_click));
  plain_button(e, content, "NextCar", Layout::rect(window.right() - 94, window.y + 170, 84, 100), ">",
               {0.10f, 0.12f, 0.18f, 0.85f}, 56, call(&weapon_selection::next_weapon_btn_click_2));
  menu::button(e, content, "Back", Layout::rect(24, 568, 280, menu::kButtonHeight), "BACK", menu::grey,
               call(&weapon_selection::back_pressed), Sound::own);
  menu::button(e, content, "NextLevel", Layout::rect(size.x - 304, 568, 280, menu::kButtonHeight), "NEXT", menu::green,
               call(&weapon_selection::next_pressed), Sound::own);

  // The stage: the stand's paint and the showroom's light.
  menu::label(e, content, "StageLabel", Layout::rect(330, 568, 150, 96), "STAGE", 26, ui::HAlign::right);
  const ui::Color paints[] = {{0.92f, 0.93f, 0.96f, 1}, {1, 0.59f, 0.16f, 1}, {0.27f, 0.59f, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = plain_button(e, content, "Paint" + std::to_string(i), Layout::rect(500.0f + i * 76.0f, 584, 64, 64), "",
                                 paints[i], 20, [engine = &e] { menu::click(*engine); });
    if (auto* img = b->object().get<ui::Image>()) img->corner_radius = 32;
    auto* paint = b->object().add<Buttons>();
    if (i < static_cast<int>(room.stand_paints.size())) paint->Mat = room.stand_paints[static_cast<std::size_t>(i)];
    paint->PaintObject = {room.stand};
  }
  const ui::Color lights[] = {{0.18f, 0.27f, 0.44f, 1}, {0.48f, 0.25f, 0.20f, 1}, {0.12f, 0.12f, 0.17f, 1}};
  for (int i = 0; i < 3; ++i) {
    ui::Button* b = plain_button(e, content, "Light" + std::to_string(i), Layout::rect(740.0f + i * 50.0f, 592, 44, 48), "",
                                 lights[i], 20, [engine = &e] { menu::click(*engine); });
    auto* tex = b->object().add<texture_no>();
    tex->obj = room.root;
    Handle<texture_no> th = tex;
    b->on_click.add([th, i] {
      if (texture_no* t = th.get()) t->texture_is(i);
    });
  }

  GameObject* up = upgrade_panel(e, panel, prompt, wh);
  ws->upgrade_panel = up;
  panel->set_active(false);
  out.panel = panel;
  out.selection = ws;
  return out;
}

// ---------------------------------------------------------------------------
// The level panel.

/// The page browser's place: one dot per page, the shown one bright.
class page_dots : public Component {
 public:
  void late_update() override {
    level_next_controller* p = pager.get();
    if (!p) return;
    for (std::size_t i = 0; i < dots.size(); ++i)
      if (ui::Image* d = dots[i].get()) d->color = static_cast<int>(i) + 1 == p->count ? ui::Color{1, 1, 1, 1} : ui::Color{1, 1, 1, 0.3f};
  }
  Handle<level_next_controller> pager;
  std::vector<Handle<ui::Image>> dots;
};

/// Pulses the newest unlocked level's button each time it is enabled
/// (recursive_call re-enables it every 1.5 s).
class pulse_newest : public Component {
 public:
  void on_enabled() override {
    level_selection_locking* l = lock.get();
    if (!l) return;
    const auto i = static_cast<std::size_t>(std::clamp(keys::get(keys::levels_unlocked), 1, 30));
    if (i >= l->unlocked_levels.size()) return;
    if (GameObject* b = l->unlocked_levels[i].get(); b && b->active_in_hierarchy())
      if (auto* a = b->get<Animator>()) a->set_trigger("pulse");
  }
  Handle<level_selection_locking> lock;
};

Animator& page_animator(GameObject& page) {
  auto* a = page.add<Animator>();
  a->time_mode = AnimatorTime::unscaled;
  for (auto [name, from] : {std::pair{"in_next", 260.0f}, std::pair{"in_pre", -260.0f}}) {
    AnimationClip c;
    c.name = name;
    c.track("", AnimProperty::position_x, AnimationCurve::ease_in_out(0.0f, from, 0.22f, 0.0f));
    c.track("", AnimProperty::alpha, AnimationCurve::ease_in_out(0.0f, 0.0f, 0.16f, 1.0f));
    a->add_clip(c);
  }
  a->add_transition("next", "in_next");
  a->add_transition("pre", "in_pre");
  page.add<ui::CanvasGroup>();
  return *a;
}

void pulse_clip(GameObject& button) {
  auto* a = button.add<Animator>();
  a->time_mode = AnimatorTime::unscaled;
  AnimationClip c;
  c.name = "pulse";
  AnimationCurve s;
  s.add_key(0.0f, 1.0f);
  s.add_key(0.18f, 1.12f);
  s.add_key(0.4f, 1.0f);
  c.track("", AnimProperty::scale_x, s);
  c.track("", AnimProperty::scale_y, s);
  a->add_clip(c);
  a->add_transition("pulse", "pulse");
}

GameObject* level_panel(Engine& e, GameObject* canvas, main_menu_1& mm) {
  const glm::vec2 size{1000, 600};
  GameObject* panel = menu::titled_panel(e, canvas, "level_selection_panel", "SELECT LEVEL", size, ui::look::title, {0, 40});
  Handle<main_menu_1> m = &mm;

  // Mission groups.
  auto* missions = panel->add<mission_sel_locking>();
  for (int i = 0; i < 2; ++i) {
    const float x = 40.0f + static_cast<float>(i) * 250.0f;
    const std::string n = std::to_string(i + 1);
    ui::Image* open = ui::make_panel(e, panel, "Mission" + n, Layout::rect(x, 92, 230, 60), i == 0 ? menu::blue : kInset, 14);
    open->raycast_target = false;
    menu::label(e, &open->object(), "Text", Layout::fill(6), i == 0 ? "MISSION 1" : "MISSION 2", 26, ui::HAlign::center,
                ui::FontStyle::bold);
    ui::Image* shut = ui::make_panel(e, panel, "MissionLocked" + n, Layout::rect(x, 92, 230, 60), kLocked, 14);
    shut->raycast_target = false;
    menu::label(e, &shut->object(), "Text", Layout::fill(6), i == 0 ? "MISSION 1" : "MISSION 2", 26, ui::HAlign::center)
        ->color = {0.6f, 0.62f, 0.7f, 1};
    missions->mission_unlocked.emplace_back(&open->object());
    missions->mission_locked.emplace_back(&shut->object());
  }
  // Stars and coins.
  GameObject* stars = &ui::make_panel(e, panel, "Stars", Layout::rect(560, 92, 170, 60), {0.05f, 0.06f, 0.09f, 0.8f}, 18)->object();
  figure(e, stars, "Star", Layout::rect(8, 0, 50, 60), "★", 40, menu::gold);
  ui::Text* star_figure = figure(e, stars, "Figure", Layout::rect(60, 0, 100, 60), "0", 34, ui::look::text, ui::HAlign::left);
  auto* sv = star_figure->object().add<show_values>();
  sv->type = show_values::value_type::stars;
  sv->text = star_figure;
  menu::coin_counter(e, panel, Layout::rect(740, 92, 220, 60));

  // Three pages of ten levels.
  GameObject* list = &ui::make_node(e, panel, "LevelList", Layout::rect(85, 170, 830, 320))->object();
  auto* lock = list->add<level_selection_locking>();
  auto* numbers = list->add<GiveLevelNo>();
  numbers->LockUnLock = list;
  auto* pager = list->add<level_next_controller>();
  pager->how_many_level_in_one_panel = 10;
  lock->unlocked_levels.resize(31);
  lock->locked_levels.resize(31);
  pager->panels.resize(4);
  for (int p = 1; p <= 3; ++p) {
    GameObject* page = &ui::make_node(e, list, "Page" + std::to_string(p), Layout::fill())->object();
    page_animator(*page);
    pager->panels[static_cast<std::size_t>(p)] = page;
    for (int k = 0; k < 10; ++k) {
      const int level = (p - 1) * 10 + k + 1;
      const float x = static_cast<float>(k % 5) * 170.0f, y = static_cast<float>(k / 5) * 170.0f;
      const std::string n = std::to_string(level);
      // The number is written by GiveLevelNo: the button keeps its one label.
      ui::Button* b = plain_button(e, page, "LevelBtn" + n, Layout::rect(x, y, 150, 150), "0", menu::green, 64,
                                   [m, level] {
                                     if (main_menu_1* x = m.get()) x->level_btn_pressed(level);
                                   });
      pulse_clip(b->object());
      ui::Image* shut = ui::make_panel(e, page, "LevelLocked" + n, Layout::rect(x, y, 150, 150), kLocked, 18);
      ui::Image* shackle = ui::make_panel(e, &shut->object(), "Shackle", Layout::rect(57, 18, 36, 40), kClear, 18);
      shackle->outline_width = 7;
      shackle->outline_color = {0.62f, 0.64f, 0.72f, 1};
      ui::make_panel(e, &shut->object(), "Lock", Layout::rect(47, 44, 56, 42), {0.62f, 0.64f, 0.72f, 1}, 8);
      figure(e, &shut->object(), "No", Layout::rect(10, 92, 130, 48), "LOCKED", 38, {0.75f, 0.77f, 0.84f, 1});
      lock->unlocked_levels[static_cast<std::size_t>(level)] = &b->object();
      lock->locked_levels[static_cast<std::size_t>(level)] = &shut->object();
    }
  }
  Handle<level_next_controller> ph = pager;
  plain_button(e, panel, "PrevPage", Layout::rect(14, 282, 60, 96), "<", menu::grey, 48, [ph] {
    if (level_next_controller* p = ph.get()) p->pre_btn_click();
  });
  plain_button(e, panel, "NextPage", Layout::rect(926, 282, 60, 96), ">", menu::grey, 48, [ph] {
    if (level_next_controller* p = ph.get()) p->next_btn_click();
  });
  auto* dots = panel->add<page_dots>();
  dots->pager = pager;
  for (int p = 0; p < 3; ++p) {
    ui::Image* d = ui::make_panel(e, panel, "PageDot" + std::to_string(p + 1), Layout::rect(466.0f + p * 26.0f, 540, 16, 16),
                                  {1, 1, 1, 0.3f}, 8);
    d->raycast_target = false;
    dots->dots.emplace_back(d);
  }
  // The pulse runs on an object that stays up, so it goes on each time the panel opens again.
  GameObject* beat = e.create("LevelPulse", canvas);
  GameObject* pulse = e.create("NewestPulse", beat);
  pulse->add<pulse_newest>()->lock = lock;
  beat->add<recursive_call>()->Object = {pulse};

  menu::button(e, panel, "Back", Layout::rect(40, 500, 280, menu::kButtonHeight), "BACK", menu::grey,
               [m] {
                 if (main_menu_1* x = m.get()) x->back_of_level_selection_pressed();
               },
               Sound::own);
  menu::button(e, panel, "Play", Layout::rect(640, 500, 320, menu::kButtonHeight), "PLAY", menu::green,
               [m] {
                 if (main_menu_1* x = m.get()) x->level_btn_pressed(std::max(1, keys::get(keys::levels_unlocked)));
               },
               Sound::own);
  panel->set_active(false);
  return panel;
}

// ---------------------------------------------------------------------------
// Development overlays.

void development_screens(Engine& e, GameObject* store_panel, GameObject* car_panel) {
  GameObject* overlay = e.create("test_weapon_selection");
  overlay->add<test_weapon_selection>()->weapon_sel_menu = car_panel;
  GameObject* old1 = e.create("store");
  old1->add<store>();
  old1->set_active(false);
  GameObject* old2 = e.create("store1");
  old2->add<store1>();
  old2->set_active(false);
  Handle<GameObject> a = old1, b = old2;
  menu::button(e, store_panel, "OldStore", Layout::rect(670, 496, 145, menu::kButtonHeight), "OLD STORE", menu::grey,
               [a] { shown(a, true); });
  menu::button(e, store_panel, "OldStore2", Layout::rect(825, 496, 145, menu::kButtonHeight), "OLD STORE 2", menu::grey,
               [b] { shown(b, true); });
}

}  // namespace

// ---------------------------------------------------------------------------

GameObject* build_item_store(Engine& e, GameObject* parent, StoreSite site) {
  const Economy& eco = economy();
  // Below the main panel's coin counter, which stays up with the store.
  GameObject* panel = menu::titled_panel(e, parent, "store_penel_play", "STORE", {1000, 600}, menu::gold, {0, 60});
  panel->set_tag("store");
  panel->add<store_open_analytics>();
  auto* st = panel->add<store_selection>();
  Handle<store_selection> sh = st;
  menu::coin_counter(e, panel, Layout::rect(740, 6, 240, 64));

  // A notice that slides in over the title when a pack is bought.
  ui::Image* toast = ui::make_panel(e, panel, "Bought", Layout::rect(300, -70, 400, 60), menu::green, 18);
  toast->raycast_target = false;
  menu::label(e, &toast->object(), "Text", Layout::fill(6), "PURCHASED!", 30, ui::HAlign::center, ui::FontStyle::bold);
  auto* slide = toast->object().add<curve_move_disable>();
  slide->quickSlideDistance = {0, 40, 0};
  slide->speed = 0.8f;
  slide->curve = AnimationCurve::ease_in_out(0.0f, 0.02f, 1.0f, 0.25f);
  toast->object().set_active(false);
  Handle<GameObject> toast_h = &toast->object();

  const struct Column {
    const char* title;
    const char* button;
    show_values::value_type counter;
    const std::vector<StorePack>* packs;
    const keys::IntKey* key;
    void (store_selection::*buy)(GameObject*);
    ui::Color colour;
  } columns[] = {
      {"MEDIC KITS", "MedicPack", show_values::value_type::medic, &eco.medic_packs, &keys::medic_pack_count,
       &store_selection::buy_medic_pack, menu::green},
      {"AIR STRIKES", "AirStrikePack", show_values::value_type::airstrike, &eco.air_strike_packs,
       &keys::air_strike_count, &store_selection::buy_air_strike_pack, menu::red},
      {"GRENADES", "GrenadePack", show_values::value_type::grenade, &eco.grenade_packs, &keys::grenade_count,
       &store_selection::buy_grenade_pack, menu::blue},
  };
  for (int c = 0; c < 3; ++c) {
    const Column& col = columns[c];
    const float x = 30.0f + static_cast<float>(c) * 320.0f;
    GameObject* box = &ui::make_panel(e, panel, std::string(col.button) + "s", Layout::rect(x, 86, 300, 400), kInset, 16)->object();
    menu::label(e, box, "Title", Layout::rect(10, 6, 280, 44), col.title, 30, ui::HAlign::center, ui::FontStyle::bold);
    menu::label(e, box, "OwnedLabel", Layout::rect(10, 52, 150, 40), "OWNED", 24, ui::HAlign::right);
    ui::Text* count = figure(e, box, "Owned", Layout::rect(170, 48, 120, 48), "0", 40, kGoldText, ui::HAlign::left);
    auto* counter = count->object().add<show_values>();
    counter->type = col.counter;
    counter->text = count;
    const std::size_t n = std::min<std::size_t>(3, col.packs->size());
    for (std::size_t i = 0; i < n; ++i) {
      const StorePack pack = (*col.packs)[i];
      const float y = 104.0f + static_cast<float>(i) * 98.0f;
      ui::Button* b = ui::make_button(e, box, col.button + std::to_string(i + 1), Layout::rect(10, y, 280, 88),
                                      "+" + std::to_string(pack.items), col.colour, 40);
      if (auto* img = b->object().get<ui::Image>()) img->corner_radius = 18;
      b->colors.pressed = {0.62f, 0.62f, 0.62f, 1};
      if (ui::Text* t = b->label())
        t->object().get<ui::RectTransform>()->layout = Layout{{0, 0}, {0.45f, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -12}};
      ui::Image* tag = ui::make_panel(e, &b->object(), "PriceTag", Layout::rect(128, 14, 142, 60), {0, 0, 0, 0.3f}, 14);
      tag->raycast_target = false;
      coin_icon(e, &tag->object(), Layout::rect(6, 12, 36, 36));
      ui::Text* price = figure(e, &tag->object(), "Price", Layout::rect(46, 0, 92, 60), "", 30, kGoldText, ui::HAlign::left);
      auto* meta = b->object().add<purchase_meta>();
      meta->number_of_items = pack.items;
      meta->price = pack.price;
      meta->text_label = price;
      Handle<GameObject> self = &b->object();
      const keys::IntKey* key = col.key;
      auto buy = col.buy;
      b->on_click.add([sh, self, key, buy, toast_h] {
        store_selection* s = sh.get();
        if (!s) return;
        const int before = keys::get(*key);
        (s->*buy)(self.get());
        if (keys::get(*key) > before) bump(toast_h.get());
      });
    }
  }
  if (site == StoreSite::race) {
    menu::button(e, panel, "Back", Layout::rect(30, 496, 300, menu::kButtonHeight), "BACK", menu::grey,
                 [sh] {
                   if (store_selection* s = sh.get()) s->back_pressed();
                 },
                 Sound::own);
    menu::button(e, panel, "Resume", Layout::rect(350, 496, 300, menu::kButtonHeight), "RESUME", menu::green,
                 [sh] {
                   if (store_selection* s = sh.get()) s->play_btn_pressed();
                 },
                 Sound::own);
  } else {
    menu::button(e, panel, "Back", Layout::rect(30, 496, 300, menu::kButtonHeight), "BACK", menu::orange,
                 [sh] {
                   if (store_selection* s = sh.get()) s->back_pressed();
                 },
                 Sound::own);
    // Coins for a watched video; the button hides while no video can be played.
    ui::Button* free = menu::button(e, panel, "FreeCoins", Layout::rect(350, 496, 300, menu::kButtonHeight), "FREE COINS",
                                    menu::gold, {});
    promo::RewardSetup gift_setup;
    gift_setup.is_any_panel_to_enable = true;
    gift_setup.how_much_coins_to_give = 100;
    reward_video_interface* video = promo::attach_reward_video(*free, gift_setup);
    GameObject* gift = menu::titled_panel(e, panel, "FreeCoinsGift", "FREE COINS", {520, 320}, menu::gold);
    coin_icon(e, gift, Layout::rect(150, menu::kTitleHeight + 34, 60, 60));
    video->coins_text = figure(e, gift, "Gift", Layout::rect(222, menu::kTitleHeight + 24, 200, 80), "0", 60, kGoldText,
                               ui::HAlign::left);
    menu::button(e, gift, "Ok", Layout::rect(110, 200, 300, menu::kButtonHeight), "OK", menu::green,
                 [h = Handle<reward_video_interface>(video)] {
                   if (h) h->panel_close_button();
                 });
    gift->set_active(false);
    video->panel_to_enable_for_reward = gift;
  }
  panel->set_active(false);
  return panel;
}

GameObject* add_loading_tip(Engine& e, GameObject* parent) {
  ui::Text* tip = ui::make_text(e, parent, "Tip", Layout::anchored({0.5f, 1.0f}, {0, -60}, {1100, 64}), "", 28,
                                kDim, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::regular);
  tip->best_fit = true;
  tip->min_size = 14;
  tip->max_size = 28;
  auto* r = tip->object().add<show_random_texts>();
  r->texts = {"Upgrade your top speed in the garage before a hard level.",
              "Checkpoints are where you come back after a fall.",
              "An air strike hits the opponents ahead of you.",
              "A medic kit fills your nitro tank again.",
              "Throw a grenade when an opponent is close ahead.",
              "Ramps give air time, and air time gives points."};
  return &tip->object();
}

void build_menu_panels(Engine& e, GameObject* canvas, main_menu_1& mm) {
  GameObject* prompt = build_coins_prompt(e);
  mm.level_selection_panel = level_panel(e, canvas, mm);
  CarPanel cars = car_selection_panel(e, canvas, mm, prompt);
  mm.character_Selection = cars.panel;
  GameObject* store_panel = build_item_store(e, canvas, StoreSite::menu);
  mm.store_penel_play = store_panel;
  if (GameObject* loading = mm.loading_panel.get()) add_loading_tip(e, loading);
  if (e.app().development) development_screens(e, store_panel, cars.panel);
}

}  // namespace rf::scenes
