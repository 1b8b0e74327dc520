/*
 * Takes a race from an empty scene to running cars. on_created settles the level number, builds
 * that level and reads from it which environment and opponent belong to it, then spawn_cars places
 * the cars on the level's start points. Until start_Engine sets is_Race_Begin, update holds the
 * player's car on its handbrake. start_the_game reaches start_Engine once per start, while
 * revive_OnCheckPoint first makes a new car at recentCheckPoint and then calls it directly. The
 * banner and ad methods pass their call on to hooks that may be unset.
 */
#include "race/game_starter.h"

#include "race/ads_messages.h"
#include "audio/sound_messages.h"
#include "persistence/game_data.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_components.h"
#include "persistence/run_fields.h"
#include "race/HudLink.h"
#include "race/MobileControlsSwitch.h"
#include "race/Vehicle_LevelScript.h"
#include "race/hud_messages.h"

namespace rf {

void game_starter::on_created() {
  is_Race_Begin = false;
  level_no = GameManagerRunFields::level_no > 0 ? GameManagerRunFields::level_no : 1;
  if (ui::Text* t = level_no_text.get()) t->set_text(std::to_string(level_no));
  // An empty list gives -1, so the loop and both range tests below fail and no level is built.
  const int last = static_cast<int>(levels.size()) - 1;
  // The numbers that have a template. The list may have holes (levels still
  // to be made): a hole is treated like a number beyond the list, and the
  // draw is among real templates only, so a race is never built empty.
  std::vector<int> made;
  for (int n = 1; n <= last; ++n)
    if (levels[static_cast<std::size_t>(n)]) made.push_back(n);
  // The range test must come first, as it guards the index. With 11 entries last is 10, and number
  // 14 counts as having no template.
  const bool has_template = level_no <= last && levels[static_cast<std::size_t>(level_no)];
  // The drawn number goes back into the run field, so a restart, which skips this draw, builds the
  // same level again.
  if (!has_template && !is_level_restart && !made.empty()) {
    level_no = made[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(made.size()) - 1))];
    GameManagerRunFields::level_no = level_no;
  }
  // A restart keeps the number only for the restart it was asked for.
  is_level_restart = false;

  game_data* gd = game_data::instance(engine());
  playerCarNum = gd ? gd->get_ist_weapon_no() : 1;
  // A stored car number below 1 is replaced by 1 and saved, so it is a usable index into players
  // from here on.
  if (playerCarNum <= 0) {
    if (gd) gd->set_ist_weapon_no(1);
    playerCarNum = 1;
  }
  if (level_no >= 1 && level_no <= last && levels[static_cast<std::size_t>(level_no)]) {
    const ObjectTemplate& t = levels[static_cast<std::size_t>(level_no)];
    level = engine().instantiate(t);
    // The level data sits on the built level, which may be a child of the copy's root.
    if (auto* ls = level->get_in_children<Vehicle_LevelScript>(true)) {
      env_Number = ls->env_Num;
      AI_Cars_Number = ls->ai_CarNum;
    }
    // This loop switches off and switches nothing on: the chosen environment must already be
    // active in the scene.
    for (std::size_t i = 1; i < environments.size(); ++i)
      if (static_cast<int>(i) != env_Number)
        if (GameObject* e = environments[i].get()) e->set_active(false);
    // The tag is looked up after the level is built and before spawn_cars, which takes its start
    // points from Level_Script.
    if (GameObject* cl = engine().find_with_tag(tags::Car_Level)) Level_Script = cl->get<Vehicle_LevelScript>();
    spawn_cars();
  }

  checkpoints.clear();
  // The checkpoints come with the level, so they are searched for after it is built. Each marker
  // becomes a child of its checkpoint, at the same pose.
  for (GameObject* cp : engine().find_all_with_tag(tags::checkPoint)) {
    checkpoints.emplace_back(cp);
    if (checkPointPrefab) engine().instantiate(checkPointPrefab, cp->position(), cp->rotation(), cp);
  }

  car_control_type = keys::get(player_prefs(), keys::control_type);
  apply_control_layout(car_control_type);

  if (GameObject* hud = engine().find_with_tag(tags::ingamegui)) gui_script = hud->get<HudLink>();
  if (HudLink* g = gui_script.get()) g->set_Mode(-1);
  is_game_started = true;
}

// Without a player start it returns early, and the opponent is not made either.
void game_starter::spawn_cars() {
  Vehicle_LevelScript* ls = Level_Script.get();
  if (!ls || !ls->player_start_pos) {
    log::problem("game_starter: the level has no player start");
    return;
  }
  // The start serves as the first checkpoint, so a revive before any other one is reached has a
  // place to put the car.
  recentCheckPoint = ls->player_start_pos;
  GameObject* start = ls->player_start_pos.get();
  const auto car_index = static_cast<std::size_t>(playerCarNum);
  if (car_index < players.size() && players[car_index]) {
    Player_Car = engine().instantiate(players[car_index], start->position(), start->rotation());
    player_Spawned = true;
    if (auto* cc = Player_Car->get<CarController>()) {
      cc->start_engine();
      cc->set_handbrake_input(1.0f);
    }
  } else {
    log::problem("game_starter: no player car template " + std::to_string(playerCarNum));
  }
  // A negative number turns into a huge unsigned one and fails the size test, so no opponent is
  // made. The opponent's engine and driver wait for start_Countdown.
  const auto ai_index = static_cast<std::size_t>(AI_Cars_Number);
  if (ai_index < AI_Cars.size() && AI_Cars[ai_index] && ls->ai_Car_spawnPos) {
    GameObject* at = ls->ai_Car_spawnPos.get();
    AI_car = engine().instantiate(AI_Cars[ai_index], at->position(), at->rotation());
  }
}

void game_starter::apply_control_layout(int index) {
  if (GameObject* canvas = engine().find_with_tag(tags::Dvx_Canvas))
    if (auto* sw = canvas->get<MobileControlsSwitch>()) {
      sw->switch_layout(index);
      return;
    }
  // Reached both when the tagged canvas is absent and when it has no switch component.
  log::problem("game_starter: no on-screen controls tagged Dvx_Canvas");
}

void game_starter::on_started() {
  if (GameObject* a = engine().find_with_tag(tags::ads_obj)) ads_obj = a;
  GameManagerRunFields::level_start_count += 1;
  // Even counts ask for more ads: the second start, the fourth and so on.
  if (GameManagerRunFields::level_start_count % 2 == 0 && ads_obj)
    engine().send(ads_obj.get(), msg::check_more_inst_images);
  if (level_no >= 2) show_ad_with_date_checker();
}

void game_starter::update() {
  // Repeated on each update, so a handbrake let go by other code before the start is pulled again.
  if (Player_Car && player_Spawned && !is_Race_Begin)
    if (auto* cc = Player_Car->get<CarController>()) cc->set_handbrake_input(1.0f);
}

void game_starter::start_the_game() {
  // Repeated calls do nothing until revive_OnCheckPoint clears the flag.
  if (once_called) return;
  Hide_Banner();
  once_called = true;
  engine().set_time_scale(1.0f);
  if (GameObject* p = start_panel.get()) p->set_active(false);
  start_Engine();
}

void game_starter::start_Engine() {
  // The HUD is called directly if its handle was found in on_created, otherwise it is looked up
  // again and sent the same request as a message.
  if (HudLink* g = gui_script.get())
    g->enable_para_objs();
  else if (GameObject* hud = engine().find_with_tag(tags::ingamegui))
    engine().send(hud, msg::enable_para_objs);
  // The flag must go up together with the release below, or update would pull the handbrake again.
  is_Race_Begin = true;
  if (Player_Car)
    if (auto* cc = Player_Car->get<CarController>()) cc->set_handbrake_input(0.0f);
}

Routine game_starter::start_Countdown() {
  co_await wait_real(0.5f);
  if (GameObject* f = racing_Flag.get()) f->set_active(false);
  if (GameObject* c = level_start_countdown_text.get()) c->set_active(true);
  if (GameObject* ai = AI_car.get()) {
    if (auto* cc = ai->get<CarController>()) {
      cc->set_handbrake_input(0.0f);
      // A car's engine starts off: the AI driver's gas would do nothing.
      cc->start_engine();
      cc->play_beam_in();
    }
    if (auto* driver = ai->get<AiDriver>()) {
      // The route is given before the driver is enabled, so it has its way when it starts to
      // drive.
      if (Vehicle_LevelScript* ls = Level_Script.get()) ls->give_route(*driver);
      driver->set_enabled(true);
    }
  }
  set_enabled(false);
}

Routine game_starter::disable_Panel() {
  co_await wait_game(1.0f);
  if (GameObject* p = start_panel.get()) p->set_active(false);
}

Routine game_starter::hide_flag() {
  co_await wait_game(2.0f);
  if (GameObject* f = racing_Flag.get()) f->set_active(false);
}

void game_starter::revive_OnCheckPoint() {
  if (ads_obj && game_hooks(engine()).revive_event) game_hooks(engine()).revive_event();
  if (GameObject* f = racing_Flag.get()) {
    f->set_active(true);
    if (auto* anim = f->get_in_children<Animator>()) anim->set_trigger("wave");
  }
  once_called = false;
  start_routine("hide_flag", hide_flag());
  const auto car_index = static_cast<std::size_t>(playerCarNum);
  // With no checkpoint or no template for the car no new one is made, but the steps below still
  // run.
  GameObject* at = recentCheckPoint.get();
  if (at && car_index < players.size() && players[car_index]) {
    // Checkpoints sit on the road surface; the car's origin rides above it.
    const glm::vec3 lift = at->rotation() * glm::vec3(0.0f, 0.5f, 0.0f);
    // The lift is turned with the checkpoint, so on a slope it points away from the road surface
    // and not straight up.
    Player_Car = engine().instantiate(players[car_index], at->position() + lift, at->rotation());
    player_Spawned = true;
    ++revives;
  }
  // Called after Player_Car holds the new car, so it is that car's handbrake that is released.
  start_Engine();
  if (Player_Car)
    if (auto* cc = Player_Car->get<CarController>()) cc->start_engine();
  send_event_sound(engine(), msg::play_try_again);
}

void game_starter::Reset_Player_Car() {
  Vehicle_LevelScript* ls = Level_Script.get();
  if (!Player_Car || !ls || !ls->player_start_pos) return;
  if (auto* cc = Player_Car->get<CarController>()) cc->reset(ls->player_start_pos->rotation());
}

void game_starter::Show_Banner() {
  // An unset hook makes the call do nothing; the wrappers below work the same way.
  if (game_hooks(engine()).show_banner) game_hooks(engine()).show_banner();
}

void game_starter::Hide_Banner() {
  if (game_hooks(engine()).hide_banner_silencing) game_hooks(engine()).hide_banner_silencing(object(), banner_script);
}

void game_starter::show_ad_with_date_checker() {
  if (game_hooks(engine()).show_ad_with_date_checker) game_hooks(engine()).show_ad_with_date_checker();
}

void game_starter::show_ad_without_date_checker(const std::string& ad_is) {
  if (game_hooks(engine()).show_ad_without_date_checker) game_hooks(engine()).show_ad_without_date_checker(ad_is);
}

void game_starter::show_ad_network_specific(const std::string& ad_is, int untillWhichLevel) {
  if (game_hooks(engine()).show_ad_network_specific) game_hooks(engine()).show_ad_network_specific(ad_is, untillWhichLevel);
}

}  // namespace rf
