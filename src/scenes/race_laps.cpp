#include "scenes/race_laps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "effects/ScatterParts.h"
#include "effects/disbale_parent.h"
#include "effects/SlowMotion.h"
#include "effects/CameraShake.h"
#include "effects/destroy_after.h"
#include "effects/look_at_player.h"
#include "effects/shake_Camera.h"
#include "effects/sky_box_rotation.h"
#include "hud/InGameGUI.h"
#include "menus/localise.h"
#include "scenes/race_hud_kit.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "platform/ui/ui_build.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/Computer_Car_Script.h"
#include "race/GeneralEndOfRace.h"
#include "race/GeneralEndOfRaceCS.h"
#include "race/Vehicle_LevelScript.h"
#include "race/game_starter.h"
#include "race/lap_script.h"
#include "race/player_pos_gui.h"
#include "race/position_sensor.h"
#include "race/race_layers.h"
#include "race/storage.h"

namespace rf::scenes {
namespace {

// Positions 1st to 4th: gold, silver, bronze, steel.
constexpr std::array<const char*, 4> kPlaceNames = {"1ST", "2ND", "3RD", "4TH"};
const std::array<ui::Color, 4> kPlaceColours = {ui::Color{1.00f, 0.80f, 0.20f, 0.95f}, ui::Color{0.82f, 0.85f, 0.90f, 0.95f},
                                                ui::Color{0.85f, 0.55f, 0.30f, 0.95f}, ui::Color{0.45f, 0.50f, 0.58f, 0.95f}};

// The position marker's pictures ------------------------------------------------

// 5 x 7 glyphs for the place names, rows from the top.
const char* glyph(char c) {
  switch (c) {
    case '1': return "..#.."".##..""..#..""..#..""..#..""..#.."".###.";
    case '2': return ".###.""#...#""....#""..##."".#...""#....""#####";
    case '3': return "####.""....#""....#"".###.""....#""....#""####.";
    case '4': return "...#.""..##."".#.#.""#..#.""#####""...#.""...#.";
    case 'S': return ".####""#....""#...."".###.""....#""....#""####.";
    case 'T': return "#####""..#..""..#..""..#..""..#..""..#..""..#..";
    case 'N': return "#...#""##..#""#.#.#""#..##""#...#""#...#""#...#";
    case 'D': return "####.""#...#""#...#""#...#""#...#""#...#""####.";
    case 'R': return "####.""#...#""#...#""####.""#.#..""#..#.""#...#";
    case 'H': return "#...#""#...#""#...#""#####""#...#""#...#""#...#";
    default: return ".....""....."".....""....."".....""....."".....";
  }
}

// A badge of `colour` with the place name in dark pixels, RGBA rows from the top.
std::vector<std::uint8_t> place_picture(const std::string& text, ui::Color colour, int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  auto put = [&](int x, int y, std::array<std::uint8_t, 3> c) {
    const std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
    px[i] = c[0], px[i + 1] = c[1], px[i + 2] = c[2], px[i + 3] = 255;
  };
  const std::array<std::uint8_t, 3> bg = {static_cast<std::uint8_t>(colour.r * 255), static_cast<std::uint8_t>(colour.g * 255),
                                          static_cast<std::uint8_t>(colour.b * 255)};
  const std::array<std::uint8_t, 3> ink = {24, 24, 30};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool rim = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
      put(x, y, rim ? ink : bg);
    }
  const int scale = std::max(1, std::min((w - 16) / (static_cast<int>(text.size()) * 6), (h - 16) / 7));
  const int tw = static_cast<int>(text.size()) * 6 * scale - scale;
  const int ox = (w - tw) / 2, oy = (h - 7 * scale) / 2;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char* g = glyph(text[k]);
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx) {
        if (g[gy * 5 + gx] != '#') continue;
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx)
            put(ox + (static_cast<int>(k) * 6 + gx) * scale + sx, oy + gy * scale + sy, ink);
      }
  }
  return px;
}

std::vector<render::MaterialHandle> place_materials(RenderSystem* rs) {
  std::vector<render::MaterialHandle> out;
  if (!rs) return out;
  for (std::size_t i = 0; i < kPlaceNames.size(); ++i) {
    out.push_back(rs->shared_material(std::string("laps/place-") + kPlaceNames[i], [rs, i] {
      constexpr int w = 128, h = 64;
      const auto px = place_picture(kPlaceNames[i], kPlaceColours[i], w, h);
      render::MaterialDesc d;
      d.shader = render::ShaderKind::unlit;
      d.double_sided = true;
      d.main_texture = rs->renderer().create_texture(w, h, px, {false, true, true});
      return d;
    }));
  }
  return out;
}

// A plate 1.6 x 0.8 facing its local −Z (the way look_at_player turns it).
render::MeshData marker_plate() {
  render::MeshBuilder b;
  const float x = 0.8f, y = 0.4f;
  b.quad_uv({x, -y, 0}, {-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, render::Colour(1.0f));
  return b.finish();
}

GameObject* make_marker(GameObject& car) {
  Engine& e = car.engine();
  GameObject* m = e.create("PositionMarker", &car);
  m->set_layer(layers::Markers);
  m->set_local_position(glm::vec3(0.0f, 2.9f, 0.0f));
  if (RenderSystem* rs = e.render_system()) {
    auto* mr = m->add<MeshRenderer>();
    mr->mesh = rs->shared_mesh("laps/marker-plate", marker_plate);
  }
  m->add<look_at_player>();
  return m;
}

// Routes ------------------------------------------------------------------------

glm::vec3 flat_right(const std::vector<glm::vec3>& route, std::size_t i, bool closed) {
  const std::size_t n = route.size();
  const std::size_t a = i > 0 ? i - 1 : (closed ? n - 1 : 0);
  const std::size_t b = i + 1 < n ? i + 1 : (closed ? 0 : n - 1);
  glm::vec3 d = route[b] - route[a];
  d.y = 0.0f;
  if (glm::dot(d, d) < 1e-6f) return {1, 0, 0};
  d = glm::normalize(d);
  return {-d.z, 0.0f, d.x};
}

std::size_t nearest_point(const std::vector<glm::vec3>& route, const glm::vec3& p) {
  std::size_t best = 0;
  float best_d = 1e30f;
  for (std::size_t i = 0; i < route.size(); ++i) {
    const glm::vec3 d = route[i] - p;
    const float l = d.x * d.x + d.z * d.z;
    if (l < best_d) best_d = l, best = i;
  }
  return best;
}

// The route point a car at `p` facing `forward` drives to next.
int point_ahead(const std::vector<glm::vec3>& route, const glm::vec3& p, const glm::vec3& forward) {
  if (route.empty()) return 0;
  std::size_t i = nearest_point(route, p);
  if (glm::dot(route[i] - p, forward) < 0.0f) i = (i + 1) % route.size();
  return static_cast<int>(i);
}

// The route moved sideways by `offset` metres (positive to the right).
std::vector<glm::vec3> lane(const std::vector<glm::vec3>& route, bool closed, float offset) {
  std::vector<glm::vec3> out(route.size());
  for (std::size_t i = 0; i < route.size(); ++i) out[i] = route[i] + flat_right(route, i, closed) * offset;
  return out;
}

GameObject* player_car(Engine& e) {
  for (GameObject* c : e.find_all_with_tag(tags::car))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) return c;
  return nullptr;
}

// The lap system's wiring on a circuit ---------------------------------------------

/// What a player's tracker knew, carried over to the car a revive brings.
struct LapState {
  bool known = false;
  int currentlap = 1, numbergoneback = 0, positionn = 0;
};

class CircuitRace : public Component {
 public:
  void on_created() override;
  void update() override;

  Handle<lap_script> laps;
  Handle<storage> store;
  Handle<InGameGUI> gui;
  Handle<GameObject> lap_box;
  std::vector<PositionPicture> pictures;
  glm::ivec4 picture_rect{1030, 18, 120, 78};
  /// Top speed of the computer cars in the left and right lane (0 leaves
  /// them as built): below what the player's car reaches on a straight, so
  /// the start they get at the countdown can be won back over the laps.
  float left_lane_kmh = 0.0f;
  float right_lane_kmh = 0.0f;

 private:
  void add_computer_car(GameObject& car, const Vehicle_LevelScript& level);
  void follow_player();
  void wake_opponents();
  void arm_finish();
  void show_place();

  Handle<Vehicle_LevelScript> level_;
  Handle<GameObject> opening_opponent_;
  std::vector<Handle<Computer_Car_Script>> cars_;
  std::vector<render::MaterialHandle> place_materials_;
  int highest_sensor_ = 0;
  Handle<GameObject> player_;
  LapState lap_state_;
  bool woken_ = false;
  std::vector<Handle<GameObject>> finish_zones_;
  bool finish_armed_ = false;
  int shown_place_ = -1;
};

void CircuitRace::on_created() {
  LapCircuit* circuit = engine().find_object_of_type<LapCircuit>();
  GameObject* level = engine().find_with_tag(tags::Car_Level);
  Vehicle_LevelScript* ls = level ? level->get<Vehicle_LevelScript>() : nullptr;
  if (!circuit || !ls) {
    // A point-to-point level: no laps to count.
    if (GameObject* box = lap_box.get()) box->set_active(false);
    object().set_active(false);
    return;
  }
  level_ = ls;
  highest_sensor_ = circuit->highest_sensor;
  if (lap_script* l = laps.get()) l->numberOfLaps = circuit->laps;
  place_materials_ = place_materials(engine().render_system());
  if (GameObject* gs = engine().find_with_tag(tags::gamestarter))
    if (auto* starter = gs->get<game_starter>()) opening_opponent_ = starter->AI_car;

  for (GameObject* c : engine().find_all_with_tag(tags::car))
    if (auto* st = c->get<CarStatus>(); st && st->Is_AiCar) add_computer_car(*c, *ls);
  for (const Handle<Computer_Car_Script>& h : cars_)
    if (Computer_Car_Script* me = h.get())
      for (const Handle<Computer_Car_Script>& other : cars_)
        if (other.get() != me) me->othercomputercars.push_back(other);
  if (storage* s = store.get()) s->allcomputercars = cars_;
  follow_player();
}

void CircuitRace::add_computer_car(GameObject& car, const Vehicle_LevelScript& level) {
  auto* t = car.add<Computer_Car_Script>();
  t->numberofpositions = highest_sensor_;
  t->objecttochangetexture = make_marker(car);
  t->positionTextures = place_materials_;
  cars_.emplace_back(t);
  if (level.route.size() < 2) return;
  // Each computer car keeps the lane it starts in, so the field does not queue
  // on one line and the player has the middle of the road to pass in.
  const std::size_t i = nearest_point(level.route, car.position());
  const float offset = glm::dot(car.position() - level.route[i], flat_right(level.route, i, level.route_closed));
  if (auto* ai = car.get<AiDriver>(); ai && ai->route.empty()) {
    ai->route = lane(level.route, level.route_closed, offset);
    ai->closed = level.route_closed;
  }
  // One pace per lane: a car never runs into the one ahead of it in its lane.
  const float pace = offset < 0.0f ? left_lane_kmh : right_lane_kmh;
  if (auto* cc = car.get<CarController>(); cc && pace > 0.0f) cc->set_max_speed(pace);
}

void CircuitRace::follow_player() {
  GameObject* car = player_car(engine());
  if (!car || car == player_.get()) return;
  player_ = car;
  auto* p = car->add<player_pos_gui>();
  p->numberofpositions = highest_sensor_;
  p->computercars = cars_;
  p->PosTextures = pictures;
  p->position_x = picture_rect.x;
  p->position_y = picture_rect.y;
  p->position_width = picture_rect.z;
  p->position_height = picture_rect.w;
  if (lap_state_.known) {
    // A revive: the laps go on. A car put back behind the start line has to
    // cross it again before that crossing counts.
    p->collect_sensors();
    p->follow_car();
    const int here = p->script ? p->script->positionnumber : lap_state_.positionn;
    p->currentlap = lap_state_.currentlap;
    p->numbergoneback = lap_state_.numbergoneback;
    if (here - lap_state_.positionn > (highest_sensor_ + 1) / 2) p->numbergoneback += 1;
    p->positionn = p->lastposition = here;
    p->positionobjectarray.clear();  // collected again when it starts
  }
  for (const Handle<Computer_Car_Script>& h : cars_)
    if (Computer_Car_Script* c = h.get()) c->playercar = car;
  if (lap_script* l = laps.get()) l->PlayerCar = p;
  if (storage* s = store.get()) {
    s->playercar = car;
    s->playercarscript = p;
  }
}

void CircuitRace::wake_opponents() {
  if (woken_) return;
  GameObject* opener = opening_opponent_.get();
  const AiDriver* driver = opener ? opener->get<AiDriver>() : nullptr;
  if (!(driver && driver->enabled()) && !game_starter::is_Race_Begin) return;
  woken_ = true;
  // The level's own computer cars set off with the bootstrap's opponent.
  Vehicle_LevelScript* ls = level_.get();
  if (!ls) return;
  for (std::size_t i = 0; i < ls->Level_Ai_Cars.size(); ++i) {
    GameObject* car = ls->Level_Ai_Cars[i].get();
    if (!car) continue;
    const auto* ai = car->get<AiDriver>();
    const std::vector<glm::vec3>& route = ai && !ai->route.empty() ? ai->route : ls->route;
    ls->Enable_Next_AI_Car(static_cast<int>(i), point_ahead(route, car->position(), car->forward()));
    if (auto* cc = car->get<CarController>()) cc->set_handbrake_input(0.0f);
  }
}

void CircuitRace::arm_finish() {
  if (finish_armed_) return;
  if (finish_zones_.empty())
    for (GameObject* z : engine().find_all_with_tag(tags::win)) {
      // The finish is on the start line: crossing it counts once the last lap is done.
      z->set_active(false);
      finish_zones_.emplace_back(z);
    }
  lap_script* l = laps.get();
  if (!l || !l->hasfinished || finish_zones_.empty()) return;
  for (const Handle<GameObject>& z : finish_zones_)
    if (GameObject* o = z.get()) o->set_active(true);
  finish_armed_ = true;
}

void CircuitRace::show_place() {
  InGameGUI* g = gui.get();
  lap_script* l = laps.get();
  if (!g || !l) return;
  int place = -1;
  if (l->hasfinished)
    place = l->positionfinished - 2;  // the count went up once for the player too
  else if (GameObject* car = player_.get())
    if (auto* p = car->get<player_pos_gui>()) place = p->raceposition;
  if (place < 0 || place == shown_place_) return;
  shown_place_ = place;
  g->Set_Position_In_Victory(place);
}

void CircuitRace::update() {
  follow_player();
  if (GameObject* car = player_.get())
    if (auto* p = car->get<player_pos_gui>()) lap_state_ = {true, p->currentlap, p->numbergoneback, p->positionn};
  wake_opponents();
  arm_finish();
  show_place();
}

// Effects -------------------------------------------------------------------------

// Debris of a wreck: a few loose panels and a wheel that the burst throws about.
void add_debris(GameObject& wreck) {
  Engine& e = wreck.engine();
  RenderSystem* rs = e.render_system();
  struct Part {
    const char* name;
    glm::vec3 at, size;
    render::Colour colour;
  };
  const Part parts[] = {
      {"Hood", {0.0f, 1.3f, -1.6f}, {1.5f, 0.08f, 1.0f}, render::rgb255(52, 46, 44)},
      {"DoorLeft", {-1.0f, 1.1f, -0.2f}, {0.08f, 0.7f, 1.1f}, render::rgb255(44, 40, 38)},
      {"DoorRight", {1.0f, 1.1f, 0.2f}, {0.08f, 0.7f, 1.1f}, render::rgb255(44, 40, 38)},
      {"Bumper", {0.0f, 0.9f, 2.2f}, {1.6f, 0.25f, 0.2f}, render::rgb255(30, 28, 28)},
      {"Wheel", {1.1f, 1.0f, -1.3f}, {0.3f, 0.6f, 0.6f}, render::rgb255(25, 25, 27)},
  };
  auto* burst = wreck.add<ScatterParts>();
  burst->x = burst->y = burst->z = true;
  burst->minimumForce = 2.0f;
  burst->maximumForce = 7.0f;
  for (const Part& p : parts) {
    GameObject* o = e.create(p.name, &wreck);
    o->set_layer(layers::Markers);  // debris meets the ground and itself, never a car
    o->set_local_position(p.at);
    if (rs) {
      auto* mr = o->add<MeshRenderer>();
      mr->mesh = rs->shared_mesh("laps/debris-" + std::string(p.name), [p] { return render::shapes::box(p.size, p.colour); });
      mr->material = rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; });
    }
    o->add<BoxCollider>()->size = p.size;
    auto* rb = o->add<RigidBody>();
    rb->mass = 3.0f;
    rb->angular_damping = 0.3f;
    // Gone before they can litter the road for the cars behind.
    o->add<destroy_after>()->destroy_time = 3;
    // Thrown free: a part flies on its own, not with the wreck it came off.
    o->add<disbale_parent>();
    burst->partsToScatter.emplace_back(o);
  }
}

/// Binds the effects to what the level brings: every opponent's wreck bursts
/// into parts and asks for slow motion.
class RaceEffects : public Component {
 public:
  void on_created() override;

  Handle<SlowMotion> slow_motion;
  float slow_motion_speed = 3.0f;  ///< about a second of real time
};

void RaceEffects::on_created() {
  for (GameObject* c : engine().find_all_with_tag(tags::car)) {
    auto* st = c->get<CarStatus>();
    if (!st || !st->Is_AiCar || !st->Destroyed_Car) continue;
    ObjectTemplate plain = st->Destroyed_Car;
    Handle<SlowMotion> slow = slow_motion;
    const float speed = slow_motion_speed;
    st->Destroyed_Car = ObjectTemplate{plain.name, [plain, slow, speed](GameObject& root) {
                                         plain.build(root);
                                         add_debris(root);
                                         if (SlowMotion* s = slow.get()) s->StartSlowMo(speed);
                                       }};
  }
}

}  // namespace

void build_race_laps(Engine& e, InGameGUI& gui, GameObject* hud_canvas) {
  GameObject* store_obj = e.create(std::string(kStorageName));
  auto* store = store_obj->add<storage>();

  // The lap display under the minimap: a caption and the lap over the laps.
  GameObject* box = nullptr;
  ui::Text* display = nullptr;
  if (hud_canvas) {
    auto* panel = ui::make_panel(e, hud_canvas, "LapBox", ui::Layout::anchored({0, 0}, {32, 296}, {226, 56}));
    box = &panel->object();
    // The caption is a word of the language in use, shrunk where that word is
    // longer than "LAP"; the count beside it is a figure.
    ui::Text* caption = ui::make_text(e, box, "LapCaption", ui::Layout::rect(12, 4, 80, 48), "LAP", 26,
                                      {0.8f, 0.85f, 0.95f, 1}, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
    race_ui::fit(caption, 14);
    localise(caption);
    display = ui::make_text(e, box, "LapDisplay", ui::Layout::rect(84, 4, 136, 48), "", 34, ui::look::text,
                            ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  }

  GameObject* system = e.create("LapSystem");
  auto* laps = system->add<lap_script>();
  laps->lapDisplay = display;
  laps->finishedFontSize = 28.0f;
  laps->useCs = true;
  GameObject* cs = e.create("EndOfRaceCS", system);
  cs->add<GeneralEndOfRaceCS>();
  laps->CsObject = cs;
  system->add<GeneralEndOfRace>()->lapScript = laps;
  store->lapsystemobject = system;
  store->lapscript = laps;

  auto* wiring = system->add<CircuitRace>();
  wiring->laps = laps;
  wiring->store = store;
  wiring->gui = &gui;
  wiring->lap_box = box;
  wiring->left_lane_kmh = 105.0f;
  wiring->right_lane_kmh = 98.0f;
  for (std::size_t i = 0; i < kPlaceNames.size(); ++i) wiring->pictures.push_back({"", kPlaceColours[i], kPlaceNames[i]});
}

void build_race_effects(Engine& e, GameObject& main_camera) {
  // The second camera sits on the main one, so a shake always starts from the
  // chase view and follows the car while it lasts.
  GameObject* shaking = e.create("ShakingCamera", &main_camera);
  {
    auto* cam = shaking->add<Camera>();
    if (auto* main = main_camera.get<Camera>()) cam->fov = main->fov;
    shaking->add<AudioListener>();
    shaking->add<CameraShake>();
    shaking->set_active(false);
  }
  main_camera.add<shake_Camera>()->shakingCam = shaking;
  shake_Camera::install_hard_hit_shake();

  // Wheels stand on the track, not on the markers layer the wrecks' debris
  // flies on: a car running over a loose door must not be thrown off line.
  CarController::on_controller_created = [tune = CarController::on_controller_created](CarController& cc) {
    if (tune) tune(cc);
    cc.params.ground_mask &= ~physics::layer_bit(layers::Markers);
  };

  GameObject* fx = e.create("SceneEffects");
  auto* slow = fx->add<SlowMotion>();
  fx->add<sky_box_rotation>();
  fx->add<RaceEffects>()->slow_motion = slow;
}

}  // namespace rf::scenes
