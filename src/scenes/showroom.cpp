#include "scenes/showroom.h"

#include <functional>
#include <string>

#include "effects/AutoDOF.h"
#include "effects/SmoothCameraOrbit.h"
#include "menus/characer_selection_env.h"
#include "persistence/car_table.h"
#include "persistence/prefs_keys.h"
#include "platform/physics/physics_system.h"
#include "platform/render/car_meshes.h"
#include "platform/render/depth_of_field.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "platform/ui/canvas.h"
#include "race/reset_position.h"
#include "menus/texture_no.h"
#include "scenes/panel_kit.h"

namespace rf::scenes {
namespace {

using namespace kit;

// The showrooms' own drawing layers: only each room's camera draws it.
constexpr int kShowroomLayer = 20;
constexpr int kStageLayer = 21;

void set_layer_tree(GameObject* o, int layer) {
  o->set_layer(layer);
  for (GameObject* c : o->children()) set_layer_tree(c, layer);
}

/// Turns the stand with the car on it.
class Turntable : public Component {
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
class DropIn : public Component {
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
class ShowroomView : public Component {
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
class ShowroomBackdrop : public Component {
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
  RF_MESSAGES(on<&ShowroomBackdrop::change_tex>(msg::change_tex))
  render::MaterialHandle wall_material;
  Handle<Camera> camera;
  int choice = 0;
};


}  // namespace

void ShowroomWhileShown::on_enabled() {
  shown(showroom, true);
  shown(backdrop, false);
}
// Panels hand over in either order (the one opening may show before the one
// closing hides), so the painted backdrop comes back only when no room is up.
void ShowroomWhileShown::on_disabled() {
  shown(showroom, false);
  for (ShowroomWhileShown* other : engine().find_objects_of_type<ShowroomWhileShown>())
    if (other != this && other->object().active_in_hierarchy() && other->backdrop.get() == backdrop.get()) return;
  shown(backdrop, true);
}

namespace {
GameObject* showroom_model(Engine& e, GameObject* parent, const std::string& prefix, int car) {
  GameObject* m = e.create(prefix + std::to_string(car), parent);
  m->add<DropIn>();
  // What the showroom camera's focus finds.
  auto* box = m->add<BoxCollider>();
  box->size = {2.0f, 1.3f, 4.2f};
  box->center = {0.0f, 0.65f, 0.0f};
  RenderSystem* rs = e.render_system();
  if (!rs) return m;
  const render::MaterialHandle plain = rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; });
  const render::cars::CarModel model = car_facts(car).model();
  GameObject* body = e.create("Body", m);
  auto* br = body->add<MeshRenderer>();
  br->mesh = rs->shared_mesh("player-car-" + std::to_string(car), [car] { return car_facts(car).model().body; });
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

}  // namespace

namespace {

// The room itself: floor, back wall, the turning stand and a model of every
// car on it (all hidden), under a root carrying the models' switch.
Showroom build_room(Engine& e, std::string name, const std::string& model_prefix, render::MaterialHandle& wall_out) {
  Showroom s;
  s.root = e.create(std::move(name));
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
  models->add<Turntable>();
  s.stand = e.create("Stand", models);
  mesh(s.stand, "showroom-stand", [] { return render::shapes::cylinder(3.0f, 0.3f, 36, render::rgb255(235, 238, 245)); },
       s.stand_paints.empty() ? plain : s.stand_paints[0]);
  GameObject* rim = e.create("StandRim", models);
  mesh(rim, "showroom-rim", [] { return render::shapes::cylinder(3.25f, 0.12f, 36, render::rgb255(40, 42, 50)); }, plain);
  s.env->characters.resize(kCarCount + 1);
  for (int car = 1; car <= kCarCount; ++car) {
    GameObject* m = showroom_model(e, models, model_prefix, car);
    m->set_active(false);
    s.env->characters[static_cast<std::size_t>(car)] = m;
  }
  s.env->characters[0] = s.env->characters[1];  // a stored car 0 shows car 1
  wall_out = wall;
  return s;
}

// The menu's camera, whose view the rooms sit in, leaves each room to its own.
void keep_off_main_camera(Engine& e, int layer) {
  if (GameObject* main = e.find_with_tag(tags::MainCamera))
    if (auto* mc = main->get<Camera>()) mc->layer_mask &= ~(1u << layer);
}

/// Behind the main menu: the stored selected car is the one on the stand,
/// whatever the car panel last showed or stored.
class SelectedCarOnStand : public Component {
 public:
  void on_enabled() override {
    if (auto* env = object().get<characer_selection_env>()) env->make_charater_on(on_stand(keys::get(player_prefs(), keys::weapon_sel_1)));
  }
  static int on_stand(int stored) { return stored >= 1 && stored <= kCarCount ? stored : 1; }
};

}  // namespace

Showroom build_showroom(Engine& e, GameObject* window) {
  render::MaterialHandle wall;
  Showroom s = build_room(e, "characer_selection_env", "ShowroomCar", wall);
  s.root->set_tag(tags::characters);
  s.root->find_child("Models")->set_tag(tags::selection_cars);

  GameObject* cam_obj = e.create("ShowroomCamera", s.root);
  cam_obj->set_position(glm::vec3(0.0f, 2.3f, 7.4f));
  cam_obj->set_rotation(glm::quatLookAt(glm::normalize(glm::vec3(0.0f, 0.9f, 0.0f) - cam_obj->position()), glm::vec3(0, 1, 0)));
  auto* cam = cam_obj->add<Camera>();
  cam->depth = 1;
  cam->fov = 38.0f;
  cam->clear = render::ClearMode::colour;
  cam->clear_colour = render::rgb255(24, 36, 58);
  cam_obj->add<ShowroomView>()->window = window;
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
  auto* walls = s.root->add<ShowroomBackdrop>();
  walls->wall_material = wall;
  walls->camera = cam;
  set_layer_tree(s.root, kShowroomLayer);
  keep_off_main_camera(e, kShowroomLayer);
  s.root->set_active(false);
  return s;
}

Showroom build_menu_stage(Engine& e) {
  render::MaterialHandle wall;
  Showroom s = build_room(e, "MenuStage", "StageCar", wall);
  s.root->add<SelectedCarOnStand>();
  // A slow turn, and the car already standing there each time the menu shows.
  if (GameObject* models = s.root->find_child("Models")) models->get<Turntable>()->degrees_per_second = 16.0f;
  for (auto& h : s.env->characters)
    if (GameObject* car = h.get()) car->get<DropIn>()->start_height = 0.0f;
  // Over the whole screen, looking down a little past the stand so the car
  // stands in the upper half, between the game's name and the buttons below.
  GameObject* cam_obj = e.create("StageCamera", s.root);
  cam_obj->set_position(glm::vec3(0.0f, 3.0f, 14.0f));
  cam_obj->set_rotation(glm::quatLookAt(glm::normalize(glm::vec3(0.0f, -0.3f, 0.0f) - cam_obj->position()), glm::vec3(0, 1, 0)));
  auto* cam = cam_obj->add<Camera>();
  cam->depth = 1;
  cam->fov = 34.0f;
  cam->clear = render::ClearMode::colour;
  cam->clear_colour = render::rgb255(24, 36, 58);
  cam->layer_mask = 1u << kStageLayer;
  set_layer_tree(s.root, kStageLayer);
  keep_off_main_camera(e, kStageLayer);
  s.root->set_active(false);
  return s;
}

}  // namespace rf::scenes
