// The race scene "2": the level bootstrap with the level and car templates,
// the HUD object with the race outcome and the HUD controller, the
// environment look, the finish, the clock, the cameras, the sounds and the
// interface. Objects are made in the order their creation callbacks must
// run: the HUD before the bootstrap, which builds the level and the cars.
#include <map>

#include "ads/level_Start_analytics.h"
#include "ads/screen_resolution_analytics.h"
#include "audio/AudioSourcesCollector.h"
#include "audio/audiopausecsharp.h"
#include "audio/ingame_music.h"
#include "audio/interactive_sound_player.h"
#include "audio/play_btn_Sound.h"
#include "combat/combat_templates.h"
#include "effects/UVScroller_C.h"
#include "effects/UVScroller_water.h"
#include "effects/level_dressing.h"
#include "hud/InGameGUI.h"
#include "hud/WrongWayWatch.h"
#include "menus/localise.h"
#include "persistence/Language_Changer_Manager.h"
#include "platform/app/report.h"
#include "platform/app/services.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics_system.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "platform/vehicle/car_visuals.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/Level_Start_Position.h"
#include "race/Minimap_Cam_Script.h"
#include "race/Vehicle_ENV_Script.h"
#include "race/env_start_meta.h"
#include "race/CrashCamera.h"
#include "race/game_starter.h"
#include "race/level/level_builder.h"
#include "race/level/level_loader.h"
#include "race/level/scenery.h"
#include "race/player_car_tuning.h"
#include "race/race_layers.h"
#include "race/time_controller.h"
#include "scenes/car_templates.h"
#include "scenes/race_hud.h"
#include "scenes/race_items.h"
#include "scenes/race_laps.h"
#include "scenes/race_report.h"
#include "scenes/save_notice_canvas.h"
#include "scenes/scenes.h"

namespace rf::scenes {
namespace {

// The water and lava under the level move: their ripples drift with the
// scroller this game gives each kind (water runs slowly, lava creeps across).
void flow_the_floor(GameObject& level_root, int env) {
  GameObject* floor = level_root.find_descendant("EnvGround");
  if (!floor || !floor->get<MeshRenderer>()) return;
  switch (level::floor_flow(env)) {
    case level::FloorFlow::water: floor->add<UVScroller_water>()->scrollSpeed = 0.03f; break;
    case level::FloorFlow::lava: {
      auto* lava = floor->add<UVScroller_C>();
      lava->scrollSpeed = 0.04f;
      lava->MainoffsetX = 1.0f;
      lava->MainoffsetY = 0.35f;
      break;
    }
    case level::FloorFlow::none: break;
  }
}

// Level files are read once per run.
const std::map<int, level::LevelTemplate>& level_files() {
  static const std::map<int, level::LevelTemplate> all = level::load_all(std::filesystem::path(assets_root()) / "levels");
  return all;
}

/// Keeps the minimap on the player's current car.
class FollowPlayerCar : public Component {
 public:
  void late_update() override {
    auto* mm = object().get<Minimap_Cam_Script>();
    if (!mm) return;
    if (GameObject* car = mm->player_obj.get(); car && !car->destroyed()) return;
    for (GameObject* c : engine().find_all_with_tag(tags::car))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) mm->player_obj = c;
  }
};

void setup_physics(Engine& e) {
  PhysicsSystem* ps = e.physics();
  if (!ps) return;
  auto& w = ps->world();
  w.set_layer_name(layers::Ground, "Ground");
  w.set_layer_name(layers::Cars, "Cars");
  w.set_layer_name(layers::Zones, "Zones");
  w.set_layer_name(layers::CarSensor, "CarSensor");
  w.set_layer_name(layers::Markers, "Markers");
  // Zones only ever meet cars and their sensors; the sensors only zones and
  // the ground. Everything else would be work for nothing (a zone as long as
  // the "ahead of the player" box would test every tree it covers).
  for (int l = 0; l < 32; ++l) {
    if (l != layers::Cars && l != layers::CarSensor) ps->ignore_layer_collision(layers::Zones, l);
    if (l != layers::Zones && l != layers::Ground) ps->ignore_layer_collision(layers::CarSensor, l);
  }
  ps->ignore_layer_collision(layers::Markers, layers::Cars);
  // Cars pass through one another: a car stopped across the road must not end
  // the race of the car behind it (the guns still find them by their hit boxes).
  ps->ignore_layer_collision(layers::Cars, layers::Cars);
  w.set_layer_name(layers::Targets, "Targets");
  w.set_layer_name(layers::AimZone, "AimZone");
  // Hit boxes and the aiming zone see each other and nothing else.
  for (int l = 0; l < 32; ++l) {
    if (l != layers::AimZone) ps->ignore_layer_collision(layers::Targets, l);
    if (l != layers::Targets) ps->ignore_layer_collision(layers::AimZone, l);
  }
  ps->set_gravity(glm::vec3(0.0f, -9.81f, 0.0f));
}

}  // namespace

void build_race(Engine& e) {
  setup_physics(e);
  install_vehicle_rules();
  RenderSystem* rs = e.render_system();
  if (rs) rs->settings() = render::environment_settings(1);

  // The HUD object: race outcome and HUD controller.
  GameObject* hud = e.create("InGameGUI");
  hud->set_tag(tags::ingamegui);
  auto* gui = hud->add<InGameGUI>();
  hud->add<WrongWayWatch>();
  auto* outcome = hud->add<GameManager>();

  // Sounds: the collector, the level music, the event-sound player's object.
  GameObject* collector = e.create("AudioCollector");
  collector->set_tag(tags::Objects_Collector);
  gui->audio_Collector = collector->add<AudioSourcesCollector>();
  GameObject* music = e.create("LevelMusic");
  music->set_tag(tags::ingame_music);
  {
    auto* src = music->add<AudioSource>();
    src->clip = "sounds/music_race.ogg";
    src->loop = true;
    music->add<audiopausecsharp>()->isMusic = true;
    auto* m = music->add<ingame_music>();
    m->clip1 = "sounds/music_race.ogg";
    m->clip2 = "sounds/music_race_alarm.ogg";
    m->game_manager_script = outcome;
    gui->sound_objs.emplace_back(music);
  }
  GameObject* sounds = e.create("InteractiveSound");
  sounds->set_tag(tags::interactive_sound);
  add_interactive_sounds(*sounds);

  // Environment sets (the level brings its scenery; these carry the backdrop).
  GameObject* env = e.create("Environment");
  env->set_tag(tags::env);
  auto* fireworks_holder = env->add<Level_Start_Position>();
  {
    GameObject* fw = e.create("Fireworks", env);
    fw->add<ParticleSystem>(render::particle_presets::fireworks());
    fw->set_active(false);
    fireworks_holder->Fireworks = fw;
  }
  std::vector<Handle<GameObject>> environments(5);
  for (int i = 1; i <= 4; ++i) environments[static_cast<std::size_t>(i)] = e.create("Environment_" + std::to_string(i), env);

  // Cameras: the chase camera (main), the minimap.
  GameObject* cam = e.create("MainCamera");
  cam->set_tag(tags::MainCamera);
  cam->add<Camera>()->fov = 62.0f;
  // The chase camera keeps out of the road, the terrain, the barriers and the rocks.
  cam->add<ChaseCamera>()->solid_layers = physics::layer_bit(layers::Ground) | physics::layer_bit(layers::Default);
  // After a crash into a fail zone it looks down on the spot from above instead.
  cam->add<CrashCamera>()->solid_layers = physics::layer_bit(layers::Ground) | physics::layer_bit(layers::Default);
  cam->add<AudioListener>();
  add_button_sounds(*cam);
  gui->sound_objs.emplace_back(cam);
  GameObject* minimap = e.create("MinimapCamera");
  {
    auto* c = minimap->add<Camera>();
    c->depth = 2;
    c->viewport = {0.014f, 0.60f, 0.17f, 0.26f};  // under the coins, clear of the item buttons
    c->clear = render::ClearMode::colour;
    c->clear_colour = render::rgb255(30, 44, 38);
    c->fov = 40.0f;
    c->far_clip = 400.0f;
    minimap->add<Minimap_Cam_Script>();
    minimap->add<FollowPlayerCar>();
    minimap->set_active(true);
  }

  // The level bootstrap with its templates.
  GameObject* gs = e.create("GameStarter");
  gs->set_tag(tags::gamestarter);
  auto* starter = gs->add<game_starter>();
  starter->environments = environments;
  const auto& files = level_files();
  int last = files.empty() ? 0 : files.rbegin()->first;
  starter->levels.resize(static_cast<std::size_t>(last + 1));
  for (const auto& [n, tmpl] : files) {
    const level::LevelTemplate* t = &tmpl;
    starter->levels[static_cast<std::size_t>(n)] = ObjectTemplate{"Level_" + std::to_string(n), [t](GameObject& root) {
      level::LevelBuildOptions opt;
      opt.parent = &root;
      opt.make_opponent = [&root](int template_no, glm::vec3 pos, glm::quat rot) {
        return parked_opponent(root.engine(), template_no, pos, rot);
      };
      opt.turret = combat::turret();
      dress_level(opt);
      level::build_level(root.engine(), *t, opt);
      flow_the_floor(root, t->env);
    }};
  }
  starter->players.resize(5);
  starter->AI_Cars.resize(5);
  for (int i = 1; i <= 4; ++i) {
    starter->players[static_cast<std::size_t>(i)] = player_car(i);
    starter->AI_Cars[static_cast<std::size_t>(i)] = opponent_car(i);
  }
  starter->checkPointPrefab = checkpoint_marker();
  {
    GameObject* flag = e.create("RacingFlag");
    if (rs) {
      auto* m = flag->add<MeshRenderer>();
      m->mesh = rs->shared_mesh("flag-chequered", [] { return render::shapes::flag(4.0f, render::rgb255(255, 255, 255), true); });
      m->material = rs->shared_material("vertex-colour", [] { return render::MaterialDesc{}; });
    }
    flag->set_active(false);
    starter->racing_Flag = flag;
  }

  // Finish, environment look, clock.
  GameObject* finish = e.create("VehicleEnv");
  finish->add<Vehicle_ENV_Script>()->End_Point = finish_line();
  GameObject* look = e.create("EnvLook");
  {
    auto* meta = look->add<env_start_meta>();
    meta->skyboxes.resize(5);
    meta->ambient_color.resize(5);
    for (int i = 1; i <= 4; ++i) {
      if (rs) meta->skyboxes[static_cast<std::size_t>(i)] = rs->renderer().create_material(render::sky_preset(i));
      meta->ambient_color[static_cast<std::size_t>(i)] = render::environment_settings(i).ambient;
    }
  }
  GameObject* clock = e.create("RaceClock");
  clock->add<time_controller>();
  // What the level reports when it starts (the level events need the ads object).
  GameObject* reports = e.create("LevelAnalytics");
  reports->add<level_Start_analytics>();
  reports->add<screen_resolution_analytics>();

  // The interface.
  const RaceHud race_hud = build_race_hud(e, *gui, *starter);
  // Under the clock, between the map and the item buttons: the driving
  // controls keep the bottom of the screen.
  build_save_notice(e, ui::Layout::anchored({0.5f, 0.0f}, {0, 112}, {840, 76}));
  build_race_items(e, *gui);
  // Every label in the player's language (a direct race run makes the manager).
  Language_Changer_Manager::ensure(e);
  for (GameObject* root : {race_hud.canvas, race_hud.controls_canvas, race_hud.loading})
    if (root) localise_tree(*root->root());
  install_race_report(e);

  // Laps and positions (circuits), camera and scene effects: after the
  // bootstrap, so the cars they wire exist.
  build_race_laps(e, *gui, race_hud.canvas);
  build_race_effects(e, *cam);
}

}  // namespace rf::scenes
