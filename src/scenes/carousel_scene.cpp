// The scene "1": the carousel car selection. The cars drive along a strip of
// road in front of the camera: the one on show stops in the middle facing
// the camera and turns to show itself; the arrows send it off to one side
// and bring its neighbour in from the other. Its level panel is a list of
// the 30 levels that scrolls the newest unlocked one into view.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/play_btn_Sound.h"
#include "effects/MyCamera.h"
#include "effects/Texture_changer.h"
#include "effects/lerpDOF.h"
#include "menus/GiveLevelNo.h"
#include "menus/LevelSelectionScroll.h"
#include "menus/levelSelection_Scroll.h"
#include "persistence/Language_Changer_Manager.h"
#include "menus/characer_selection_env.h"
#include "menus/character_selection.h"
#include "persistence/economy.h"
#include "menus/guns.h"
#include "menus/level_selection_locking.h"
#include "menus/loading_text.h"
#include "race/menu_messages.h"
#include "menus/menu_icons.h"
#include "menus/menu_widgets.h"
#include "persistence/car_table.h"
#include "menus/ReadingSide.h"
#include "persistence/prefs_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/render/car_meshes.h"
#include "platform/render/depth_of_field.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/mesh_data.h"
#include "race/Custom_AI_Car.h"
#include "persistence/run_fields.h"
#include "race/WayPoint.h"
#include "race/dest_positions.h"
#include "race/wayPoints_Container.h"
#include "race/level_complete_check.h"
#include "scenes/menu_panels.h"
#include "scenes/scenes.h"

namespace rf::scenes {
namespace {

using ui::Layout;

// The end points lie at x = +16 and -16 with the stopping point at 0, and the dashes run from
// -27.5 to 27.5, so a car has marked road under it for its whole way in or out.
constexpr float kPointX = 16.0f;  // where the cars leave and enter, either side

/// Rings the direct-choice button of the car on show.
class CarouselRowHighlight : public Component {
 public:
  // Reads the selection anew each frame instead of being told of a change, so an arrow and a
  // direct choice both move the ring without extra wiring. The ring is drawn by outline width
  // alone: 5 for the current car and 0 for the others.
  void late_update() override {
    character_selection* c = carousel.get();
    if (!c) return;
    // Cars count from 1 and slot 0 stays empty, so the loop starts at 1. With an empty list the
    // condition fails at once.
    for (std::size_t i = 1; i < c->btns_Character.size(); ++i)
      if (GameObject* b = c->btns_Character[i].get())
        if (auto* img = b->get<ui::Image>()) img->outline_width = static_cast<int>(i) == c->current_character ? 5.0f : 0.0f;
  }
  Handle<character_selection> carousel;
};

/// Starts the race at a level from the scroll list.
class CarouselLevels : public Component {
 public:
  void start(int level) {
    GameManagerRunFields::level_no = level;
    if (GameObject* p = panel.get()) p->set_active(false);
    if (GameObject* l = loading.get()) {
      l->set_active(true);
      engine().send(l, msg::start_loading, std::string("2"));
    }
    menu::click(engine());
  }
  Handle<GameObject> panel, loading;
};

render::MaterialHandle plain(RenderSystem* rs) {
  return rs ? rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; }) : render::MaterialHandle{};
}

void mesh(GameObject* o, const std::string& key, std::function<render::MeshData()> make) {
  RenderSystem* rs = o->engine().render_system();
  if (!rs) return;
  auto* r = o->add<MeshRenderer>();
  r->mesh = rs->shared_mesh(key, std::move(make));
  r->material = plain(rs);
}

/// Three pictures of a chevron sign, each a step further along: the flip-book
/// makes the arrows run toward the middle of the road.
std::vector<render::TextureHandle> chevron_frames(render::Renderer& r) {
  constexpr int w = 96, h = 32;
  std::vector<render::TextureHandle> out;
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int band = (x + std::abs(y - h / 2) + 24 - frame * 8) % 24;
        const bool lit = band < 10;
        std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
        p[0] = lit ? 255 : 30;
        p[1] = lit ? 190 : 28;
        p[2] = lit ? 40 : 34;
        p[3] = 255;
      }
    out.push_back(r.create_texture(w, h, px));
  }
  return out;
}

/// A grey car that loops the back road behind the parade, on a route of
/// numbered points, and the parade's three stops with their free flags.
void back_road(Engine& e, GameObject* parade, const std::vector<GameObject*>& stops) {
  GameObject* route = e.create("BackRoad");
  auto* points = route->add<wayPoints_Container>();
  points->wayPoints.emplace_back();  // entry 0 is not a point
  const glm::vec3 corners[] = {{-30.0f, 0.0f, 26.0f}, {30.0f, 0.0f, 26.0f}, {30.0f, 0.0f, 34.0f}, {-30.0f, 0.0f, 34.0f}};
  GameObject* mover = e.create("BackRoadCar");
  mover->set_position(corners[3]);
  mesh(mover, "opponent-car-1", [] { return render::cars::opponent_car(0).body; });
  auto* car = mover->add<Custom_AI_Car>();
  car->speed = 9.0f;
  car->can_run = true;
  for (int i = 0; i < 4; ++i) {
    GameObject* p = e.create("BackRoadPoint" + std::to_string(i + 1), route);
    p->set_position(corners[i]);
    auto* zone = p->add<BoxCollider>();
    zone->is_trigger = true;
    zone->size = glm::vec3(3.0f);
    p->add<WayPoint>();
    points->wayPoints.emplace_back(p);
    car->points.emplace_back(p);
  }
  GameObject* road = e.create("BackRoadStrip");
  road->set_position(glm::vec3(0.0f, -0.01f, 30.0f));
  mesh(road, "parade-back-road", [] { return render::shapes::box({64.0f, 0.02f, 12.0f}, render::rgb255(70, 70, 74)); });
  auto* parking = parade->add<dest_positions>();
  for (GameObject* s : stops) parking->dest_pos.emplace_back(s);
}

/// The flip-book sign at the roadside, its arrows pointing to where the cars stop.
void chevron_sign(Engine& e) {
  GameObject* sign = e.create("ChevronSign");
  sign->set_position(glm::vec3(-6.5f, 1.2f, 4.5f));
  mesh(sign, "parade-sign-post", [] { return render::shapes::box({0.2f, 2.4f, 0.2f}, render::rgb255(60, 60, 66)); });
  RenderSystem* rs = e.render_system();
  if (!rs) return;
  GameObject* face = e.create("Face", sign);
  face->set_local_position(glm::vec3(0.0f, 1.6f, -0.12f));
  auto* r = face->add<MeshRenderer>();
  r->mesh = rs->shared_mesh("parade-sign-face", [] {
    render::MeshBuilder b;
    b.set_emission(0.4f);
    // Facing the camera (-z); seen from there the arrows point to the
    // middle of the road (the picture's right is the screen's left).
    b.quad_uv({1.5f, -0.5f, 0.0f}, {-1.5f, -0.5f, 0.0f}, {-1.5f, 0.5f, 0.0f}, {1.5f, 0.5f, 0.0f}, {1, 1}, {0, 1}, {0, 0},
              {1, 0}, render::Colour(1.0f));
    return b.finish();
  });
  render::MaterialDesc d;
  d.double_sided = true;
  r->material = rs->renderer().create_material(d);
  auto* book = face->add<Texture_changer>();
  book->textures = chevron_frames(rs->renderer());
  book->changeInterval = 0.2f;
}

/// A car of the parade: its root moves; child 0 ("Body") carries the
/// animator with "Run" (a bob while driving) and "PlayAnim" (a hop and a look to each side).
GameObject* parade_car(Engine& e, GameObject* parent, int car) {
  GameObject* root = e.create("ParadeCar" + std::to_string(car), parent);
  GameObject* body = e.create("Body", root);
  mesh(body, "player-car-" + std::to_string(car), [car] { return car_facts(car).model().body; });
  const render::cars::CarModel model = car_facts(car).model();
  const float r = model.wheel_radius, w = model.wheel_width;
  for (int i = 0; i < 4; ++i) {
    GameObject* wheel = e.create("Wheel" + std::to_string(i), body);
    wheel->set_local_position(model.wheel_centres[static_cast<std::size_t>(i)]);
    mesh(wheel, "showroom-wheel-" + std::to_string(static_cast<int>(r * 100)), [r, w] { return render::shapes::wheel(r, w); });
  }
  auto* anim = body->add<Animator>();
  AnimationClip run;
  run.name = "run";
  run.loop = true;
  AnimationCurve bob;
  bob.add_key(0.0f, 0.0f);
  bob.add_key(0.15f, 0.07f);
  bob.add_key(0.3f, 0.0f);
  run.track("", AnimProperty::position_y, bob);
  for (int i = 0; i < 4; ++i)
    run.track("Wheel" + std::to_string(i), AnimProperty::rotation_x, AnimationCurve::linear(0.0f, 0.0f, 0.3f, -360.0f));
  anim->add_clip(run);
  AnimationClip show;
  show.name = "show";
  AnimationCurve hop;
  hop.add_key(0.0f, 0.0f);
  hop.add_key(0.25f, 0.45f);
  hop.add_key(0.5f, 0.0f);
  show.track("", AnimProperty::position_y, hop);
  // A look to either side to show its flanks, ending square to the camera.
  AnimationCurve look;
  look.add_key(0.0f, 0.0f);
  look.add_key(0.35f, 32.0f);
  look.add_key(0.85f, -32.0f);
  look.add_key(1.2f, 0.0f);
  show.track("", AnimProperty::rotation_y, look);
  anim->add_clip(show);
  anim->add_transition("Run", "run");
  anim->add_transition("PlayAnim", "show");
  root->set_active(false);
  return root;
}

GameObject* info_panel(Engine& e, GameObject* parent, int car, Handle<character_selection> carousel) {
  const Economy& eco = economy(e);
  ui::Image* box = ui::make_panel(e, parent, "CarInfo" + std::to_string(car), Layout::rect(menu::kEdge, menu::kEdge, 400, 180),
                                  {0.06f, 0.07f, 0.10f, 0.85f}, 20);
  GameObject* info = &box->object();
  auto* g = info->add<guns>();
  g->this_weapon_no = car;
  menu::label(e, info, "Name", Layout::rect(20, 8, 360, 56), eco.car_name(car), 40, ui::HAlign::left, ui::FontStyle::bold)
      ->color = {1.0f, 0.80f, 0.22f, 1};
  GameObject* locked = &ui::make_node(e, info, "Locked", Layout::rect(20, 70, 360, 100))->object();
  ui::Image* rim = ui::make_panel(e, locked, "CoinIcon", Layout::rect(0, 26, 44, 44), {0.80f, 0.52f, 0.06f, 1}, 22);
  ui::make_panel(e, &rim->object(), "Face", Layout::fill(5), menu::gold, 17);
  ui::Text* price = ui::make_text(e, locked, "Price", Layout::rect(52, 18, 140, 60), std::to_string(eco.car_price(car)), 40,
                                  {1.0f, 0.80f, 0.22f, 1}, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  Handle<ui::Text> ph = price;
  ui::Button* buy = menu::button(e, locked, "Buy", Layout::rect(196, 0, 164, menu::kButtonHeight), "BUY", menu::green,
                                 [carousel, ph] {
                                   if (character_selection* c = carousel.get()) c->buy_character(ph.get());
                                 },
                                 menu::Sound::own);
  menu::add_icon(e, *buy, menu::Icon::buy);
  g->locked_obj = locked;
  GameObject* owned = &ui::make_node(e, info, "Owned", Layout::rect(20, 70, 360, 100))->object();
  menu::label(e, owned, "Text", Layout::rect(0, 20, 360, 60), "OWNED", 34, ui::HAlign::left, ui::FontStyle::bold)->color =
      menu::green;
  g->unlocked_obj = owned;
  info->set_active(false);
  return info;
}

GameObject* scroll_levels(Engine& e, GameObject* canvas, GameObject* loading, GameObject* carousel_panel) {
  GameObject* panel = menu::titled_panel(e, canvas, "LevelSelectionPanel", "SELECT LEVEL", {1100, 440});
  auto* starter = panel->add<CarouselLevels>();
  starter->panel = panel;
  starter->loading = loading;
  Handle<CarouselLevels> sh = starter;
  const float cell = 170.0f;
  ui::ScrollRect* view = ui::make_scroll_view(e, panel, "LevelStrip", Layout::rect(30, 100, 1040, 210),
                                              {30 * cell + 40, 200}, true, false);
  view->object().add<ui::RectMask>();
  GameObject* content = view->content.get();
  GameObject* list = &view->object();
  auto* lock = list->add<level_selection_locking>();
  list->add<GiveLevelNo>()->LockUnLock = list;
  auto* scroll = list->add<LevelSelectionScroll>();
  scroll->panel = content;
  // After a drag the nearest level settles in the middle; the opening scroll
  // to the newest level is the LevelSelectionScroll's.
  list->add<levelSelection_Scroll>()->scroll_on_open = false;
  auto* drag = list->add<ui::EventTrigger>();
  Handle<LevelSelectionScroll> scroll_h = scroll;
  drag->drag_started.add([scroll_h](const ui::PointerEventData&) {
    if (LevelSelectionScroll* s = scroll_h.get()) s->StartDrag();
  });
  // The marker the newest unlocked level is brought to: centred over the first
  // button, so the newest level always lies on its far side and the list
  // slides left.
  GameObject* marker = &ui::make_node(e, list, "Com1", Layout::anchored({0, 0.5f}, {20.0f + 75.0f - 5.0f, 0}, {10, 10}))->object();
  scroll->Com1 = marker;
  lock->unlocked_levels.resize(31);
  lock->locked_levels.resize(31);
  for (int level = 1; level <= 30; ++level) {
    const float x = 20.0f + static_cast<float>(level - 1) * cell;
    ui::Button* b = ui::make_button(e, content, "LevelBtn" + std::to_string(level), Layout::rect(x, 25, 150, 150), "0",
                                    menu::green, 60);
    if (auto* img = b->object().get<ui::Image>()) img->corner_radius = 18;
    b->on_click.add([sh, level] {
      if (CarouselLevels* s = sh.get()) s->start(level);
    });
    ui::Image* shut = ui::make_panel(e, content, "LevelLocked" + std::to_string(level), Layout::rect(x, 25, 150, 150),
                                     {0.24f, 0.26f, 0.32f, 1}, 18);
    ui::make_text(e, &shut->object(), "No", Layout::fill(10), "LOCKED", 40, {0.75f, 0.77f, 0.84f, 1}, ui::HAlign::center,
                  ui::VAlign::middle, ui::FontStyle::bold);
    lock->unlocked_levels[static_cast<std::size_t>(level)] = &b->object();
    lock->locked_levels[static_cast<std::size_t>(level)] = &shut->object();
  }
  Handle<GameObject> back_to = carousel_panel, self = panel;
  menu::button(e, panel, "Back", Layout::rect(400, 328, 300, menu::kButtonHeight), "BACK", menu::grey, [back_to, self] {
    if (GameObject* p = self.get()) p->set_active(false);
    if (GameObject* c = back_to.get()) c->set_active(true);
  });
  panel->set_active(false);
  return panel;
}

}  // namespace

void build_carousel(Engine& e) {
  Language_Changer_Manager::ensure(e);
  RenderSystem* rs = e.render_system();
  if (rs) {
    rs->settings() = render::environment_settings(1);
    rs->settings().sky = rs->renderer().create_material(render::sky_preset(1));
  }
  GameObject* cam = e.create("MainCamera");
  cam->set_tag(tags::MainCamera);
  cam->set_position(glm::vec3(0.0f, 2.6f, -10.5f));
  cam->set_rotation(glm::quatLookAt(glm::normalize(glm::vec3(0.0f, 0.8f, 0.0f) - cam->position()), glm::vec3(0, 1, 0)));
  cam->add<Camera>()->fov = 42.0f;
  cam->add<AudioListener>();
  // A drag circles the car stopped in the middle, the wheel brings it closer;
  // left alone the camera stays where the cars face it.
  GameObject* focus = e.create("CamFocus");
  focus->set_position(glm::vec3(0.0f, 0.8f, 0.0f));
  auto* orbit = cam->add<MyCamera>();
  orbit->Rotation.targetObject = focus;
  orbit->Rotation.targetOffset = glm::vec3(0.0f);
  orbit->Rotation.averageDistance = glm::distance(cam->position(), focus->position());
  orbit->Rotation.DistanceMinMax = {6.0f, 16.0f};
  orbit->Rotation.YLimit = {2.0f, 40.0f};
  orbit->Rotation.idleRotation = false;
  // The focus swings slowly between the car and the road just in front of
  // it, so the pines behind stay soft.
  auto* dof = cam->add<DepthOfField>();
  dof->focal_length = 10.6f;
  dof->aperture = 0.55f;
  auto* swing = cam->add<lerpDOF>();
  swing->startFL = dof->focal_length;
  swing->lerpTo = 8.5f;
  swing->damping = 0.6f;
  add_button_sounds(*cam);
  menu::menu_music(e);

  // The strip of road the cars drive on.
  GameObject* ground = e.create("Ground");
  ground->set_position(glm::vec3(0.0f, -0.02f, 20.0f));
  mesh(ground, "parade-ground", [] {
    return render::shapes::ground(90.0f, 18, render::rgb255(96, 128, 92), render::rgb255(112, 140, 100), 7);
  });
  GameObject* road = e.create("Road");
  road->set_position(glm::vec3(0.0f, -0.01f, 0.0f));
  mesh(road, "parade-road", [] { return render::shapes::box({60.0f, 0.02f, 6.0f}, render::rgb255(38, 38, 42)); });
  for (int i = 0; i < 12; ++i) {
    GameObject* dash = e.create("Dash" + std::to_string(i));
    dash->set_position(glm::vec3(-27.5f + static_cast<float>(i) * 5.0f, 0.0f, 0.0f));
    mesh(dash, "parade-dash", [] { return render::shapes::box({2.4f, 0.02f, 0.18f}, render::rgb255(240, 220, 90)); });
  }
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 6; ++i) {
      GameObject* tree = e.create("Pine");
      tree->set_position(glm::vec3(-25.0f + static_cast<float>(i) * 10.0f + side * 2.0f, 0.0f, 9.0f + side * 1.5f + 4.0f));
      mesh(tree, "parade-pine-" + std::to_string(i % 3), [i] { return render::shapes::pine_tree(6.0f + i % 3, 3 + i); });
    }

  // The points and the cars.
  GameObject* track = e.create("Parade");
  auto point = [&](const char* name, float x) {
    GameObject* p = e.create(name, track);
    p->set_local_position(glm::vec3(x, 0.0f, 0.0f));
    return p;
  };
  GameObject* cars = e.create("characters", track);
  cars->set_tag(tags::characters);
  auto* env = cars->add<characer_selection_env>();

  ui::Canvas* canvas = menu::canvas(e, "CarouselCanvas");
  GameObject* c = &canvas->object();
  GameObject* panel = &ui::make_node(e, c, "character_selection", Layout::fill())->object();
  auto* sel = panel->add<character_selection>();
  panel->add<ReadingSide>();
  Handle<character_selection> sh = sel;
  sel->speed = 11.0f;
  sel->total_characters = kCarCount;
  // Seen from the camera's side of the road: +x is the screen's left.
  sel->Right_Point = point("Right_Point", kPointX);
  sel->Left_Point = point("Left_Point", -kPointX);
  sel->Mid_Point = point("Mid_Point", 0.0f);
  back_road(e, track, {sel->Left_Point.get(), sel->Mid_Point.get(), sel->Right_Point.get()});
  chevron_sign(e);
  sel->charac_env = env;
  sel->Players.resize(kCarCount + 1);
  sel->guns.resize(kCarCount + 1);
  env->characters.resize(kCarCount + 1);
  for (int car = 1; car <= kCarCount; ++car) {
    GameObject* m = parade_car(e, cars, car);
    sel->Players[static_cast<std::size_t>(car)] = m;
    env->characters[static_cast<std::size_t>(car)] = m;
    sel->guns[static_cast<std::size_t>(car)] = info_panel(e, panel, car, sh);
  }

  // Title, coins and the controls.
  menu::label(e, panel, "Title", Layout::anchored({0.5f, 0}, {0, menu::kEdge}, {480, 80}), "CAR PARADE", 56, ui::HAlign::center,
              ui::FontStyle::bold)
      ->color = {1.0f, 0.78f, 0.18f, 1};
  menu::coin_counter(e, panel, Layout::anchored({1, 0}, {-menu::kEdge, menu::kEdge}, {280, menu::kButtonHeight}));
  auto call = [sh](void (character_selection::*f)()) {
    return [sh, f] {
      if (character_selection* s = sh.get()) (s->*f)();
    };
  };
  for (auto [name, label, x, f] : {std::tuple{"Prev", "<", 0.0f, &character_selection::Prev_CharacterBtn_Clicked},
                                   std::tuple{"Next", ">", 1.0f, &character_selection::Next_CharacterBtn_Clicked}}) {
    ui::Button* b = ui::make_button(e, panel, name, Layout::anchored({x, 0.45f}, {x == 0.0f ? menu::kEdge : -menu::kEdge, 0}, {96, 130}),
                                    label, {0.08f, 0.10f, 0.16f, 0.8f}, 64);
    b->on_click.add(call(f));
  }
  sel->btns_Character.resize(kCarCount + 1);
  for (int car = 1; car <= kCarCount; ++car) {
    ui::Button* b = ui::make_button(e, panel, "Choose" + std::to_string(car),
                                    Layout::anchored({0.5f, 1}, {-165.0f + static_cast<float>(car - 1) * 110.0f, -150}, {96, 96}),
                                    std::to_string(car), menu::blue, 44);
    if (auto* img = b->object().get<ui::Image>()) img->outline_color = {1, 1, 1, 0.95f};
    b->on_click.add([sh, car] {
      if (character_selection* s = sh.get()) s->Character_Btn_Clicked(car);
    });
    sel->btns_Character[static_cast<std::size_t>(car)] = &b->object();
  }
  panel->add<CarouselRowHighlight>()->carousel = sel;
  // The list of levels to pick from shows once there are more than five;
  // before that RACE plays the newest, which is all there is to choose.
  menu::button(e, panel, "Levels", Layout::anchored({1, 1}, {-menu::kEdge - 320, -menu::kEdge}, {300, menu::kButtonHeight}), "LEVELS", menu::blue,
               call(&character_selection::next_pressed_G3), menu::Sound::own)
      ->object()
      .add<level_complete_check>();
  menu::button(e, panel, "Race", Layout::anchored({1, 1}, {-menu::kEdge, -menu::kEdge}, {300, menu::kButtonHeight}), "RACE", menu::green,
               call(&character_selection::next_pressed), menu::Sound::own);

  loading_text* lt = nullptr;
  GameObject* loading = menu::loading_panel(e, &lt);
  lt->objs = {c};
  add_loading_tip(e, loading);
  sel->loading_panel = loading;
  sel->not_enough_coinobj = build_coins_prompt(e);
  sel->LevelSelectionPanel = scroll_levels(e, c, loading, panel);
  Handle<GameObject> lh = loading;
  menu::button(e, panel, "Back", Layout::anchored({1, 1}, {-menu::kEdge - 640, -menu::kEdge}, {300, menu::kButtonHeight}), "BACK", menu::grey,
               [sh, lh] {
                 if (character_selection* s = sh.get()) s->back_pressed();
                 if (GameObject* l = lh.get()) {
                   l->set_active(true);
                   l->engine().send(l, msg::start_loading, std::string("main_menu"));
                 }
               },
               menu::Sound::own);
}

}  // namespace rf::scenes
