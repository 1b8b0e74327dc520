// The level bootstrap in the race scene: which level is built for the asked
// number and what the level text keeps, the restart rule and its clearing,
// a stored car number of 0 or less, the start button and the countdown, the
// countdown's camera shots, and the revive at the last checkpoint.
#include <gtest/gtest.h>

#include <set>

#include "persistence/car_table.h"
#include "platform/ui/selectable.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

/// Counts "start_Engine" on the bootstrap's object.
class EngineStartCounter : public Component {
 public:
  void start_Engine() { ++count; }
  // The entry ties the message to the method above, so a start_Engine message reaching this
  // component's object raises count by one.
  RF_MESSAGES(on<&EngineStartCounter::start_Engine>(msg::start_Engine))
  int count = 0;
};

// Gives an empty string when no level was built. Because template_name answers "?" for a missing
// template, the two failures never compare equal and cannot pass as a match.
std::string built_level_name(RaceRun& r) {
  GameObject* l = r.level_root();
  return l ? l->name() : std::string();
}

std::string template_name(int n) {
  auto it = test::shipped_levels().find(n);
  return it == test::shipped_levels().end() ? std::string("?") : it->second.name;
}

TEST(LevelStart, AskedNumberPicksTheTemplateWhileTheTextKeepsIt) {
  // The levels are ordered by number, so the last entry holds the highest one. The read needs at
  // least one shipped level.
  const int last = test::shipped_levels().rbegin()->first;
  // With a highest level of 3, the rows for 3 and for last would be the same case; from 4 on they
  // differ.
  ASSERT_GE(last, 4);
  struct Case {
    int asked;
    int built;  // 0: any template
    // Null means the text is the asked number itself, worked out in the loop because last is only
    // known at run time.
    const char* text;
  } cases[] = {{0, 1, "1"}, {1, 1, "1"}, {3, 3, "3"}, {last, last, nullptr}, {last + 8, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE("asked level " + std::to_string(c.asked));
    RaceRun r(c.asked);
    ASSERT_TRUE(r.started);
    const std::string text = c.text ? c.text : std::to_string(c.asked);
    // Asking 0 is corrected in the text as well, which shows "1". A number beyond the templates is
    // replaced only in level_no: with last at 10, asking 18 must show "18" while level_no lies
    // between 1 and 10.
    EXPECT_EQ(r.text_of(r.starter().level_no_text), text);
    const int n = r.starter().level_no;
    if (c.built) {
      EXPECT_EQ(n, c.built);
    } else {
      EXPECT_GE(n, 1);
      EXPECT_LE(n, last);
      EXPECT_EQ(GameManager::level_no, n) << "the shared number follows the stand-in";
    }
    EXPECT_EQ(built_level_name(r), template_name(n));
    // Its environment only; the race has both cars.
    const int env = r.level_script() ? r.level_script()->env_Num : -1;
    // Environment numbers are compared with the list index from 1 on, and slot 0 is left out.
    // Without a level script env is -1, which matches no index, so all the checked environments
    // would have to be inactive.
    for (std::size_t i = 1; i < r.starter().environments.size(); ++i)
      EXPECT_EQ(r.starter().environments[i]->active_self(), static_cast<int>(i) == env) << "environment " << i;
    EXPECT_NE(r.player(), nullptr);
    // The bootstrap's own opponent, of the level's template number, at its spawn.
    GameObject* ai = r.starter().AI_car.get();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->name(), "Opponent_" + std::to_string(r.level_script()->ai_CarNum));
    EXPECT_LT(glm::distance(ai->position(), r.level_script()->ai_Car_spawnPos->position()), 0.5f);
  }
}

TEST(LevelStart, NumberBeyondTheTemplatesDrawsAmongAllOfThem) {
  const int last = test::shipped_levels().rbegin()->first;
  std::set<int> seen;
  // The seeds are fixed multiples (7919, 15838 and so on), so each run of the test repeats the
  // same eight draws and the result does not depend on chance.
  for (int seed = 1; seed <= 8; ++seed) {
    RunConfig config;
    config.seed = static_cast<std::uint64_t>(seed) * 7919u;
    RaceRun r(last + 1, {}, config);
    seen.insert(r.starter().level_no);
  }
  // Two distinct numbers are enough to show that the draw follows the seed and is not one fixed
  // fallback level.
  EXPECT_GE(seen.size(), 2u) << "eight draws all gave level " << *seen.begin();
  for (int n : seen) EXPECT_TRUE(test::shipped_levels().count(n)) << "drew level " << n << ", which has no template";
}

TEST(LevelStart, NumberWithoutATemplateInsideTheListIsTreatedAsBeyondIt) {
  // Numbers between the shipped templates that have none (levels still to be made).
  std::vector<int> holes;
  // The search stops before the highest number, which has a template by definition. Templates 1, 2
  // and 4 would give the single hole 3.
  for (int n = 1; n < test::shipped_levels().rbegin()->first; ++n)
    if (!test::shipped_levels().count(n)) holes.push_back(n);
  // The skip also protects holes.front() below, which must not be called on an empty vector.
  if (holes.empty()) GTEST_SKIP() << "the shipped templates have no gaps";
  for (int seed = 1; seed <= 6; ++seed) {
    RunConfig config;
    config.seed = static_cast<std::uint64_t>(seed) * 104729u;
    RaceRun r(holes.front(), {}, config);
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_TRUE(test::shipped_levels().count(r.starter().level_no));
    EXPECT_NE(r.level_root(), nullptr) << "an empty race was built";
    EXPECT_NE(r.player(), nullptr);
    EXPECT_EQ(r.text_of(r.starter().level_no_text), std::to_string(holes.front()));
  }
}

TEST(LevelStart, RestartFlagIsUsedOnceAndThenCleared) {
  // Any number above the highest template does; the restart flag is what turns the usual random
  // draw into building nothing.
  const int beyond = test::shipped_levels().rbegin()->first + 5;
  // A restart asked with a number beyond the templates builds nothing, as the
  // rule says, and leaves the flag cleared for the loads after it.
  RaceRun r(beyond, [](prefs::Store&) { game_starter::is_level_restart = true; });
  EXPECT_EQ(r.level_root(), nullptr);
  EXPECT_EQ(r.player(), nullptr);
  EXPECT_EQ(r.text_of(r.starter().level_no_text), std::to_string(beyond));
  // The flag is static and outlives the scene, so left set it would make the next load beyond the
  // templates build nothing too.
  EXPECT_FALSE(game_starter::is_level_restart);
  r.frames(30);  // a race scene with no level runs on

  // This load goes straight to the engine rather than through a new RaceRun, so the asked number
  // is put into the shared field by hand.
  GameManager::level_no = beyond;
  ASSERT_TRUE(r.engine().load_scene_now("2"));
  r.frames(1);
  EXPECT_NE(r.level_root(), nullptr) << "a later load beyond the templates must draw a level again";
  EXPECT_NE(r.player(), nullptr);
}

TEST(LevelStart, RestartButtonRebuildsTheSameStandInLevel) {
  const int beyond = test::shipped_levels().rbegin()->first + 3;
  RaceRun r(beyond);
  // Number and name are copied out now because the reload replaces the bootstrap and the level
  // they come from.
  const int drawn = r.starter().level_no;
  const std::string name = built_level_name(r);
  ASSERT_TRUE(r.start_race());
  r.seconds(1.0);
  ASSERT_TRUE(r.click("Pause"));
  ASSERT_TRUE(r.click("Restart"));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
  // The id tells the new bootstrap from the old one; an address could be reused. The lambda below
  // calls r.starter() afresh each time, so it sees the replacement.
  const std::uint64_t old_starter = r.starter().object().id();
  ASSERT_TRUE(r.until([&] { return r.starter().object().id() != old_starter; }, 15.0)) << "the race scene was not reloaded";
  // The restart asks for the drawn number, which has a template, and so does not fall under the
  // rule that a restart beyond the templates builds nothing.
  EXPECT_EQ(r.starter().level_no, drawn);
  EXPECT_EQ(built_level_name(r), name);
  EXPECT_FALSE(game_starter::is_level_restart);
  EXPECT_FALSE(game_starter::is_Race_Begin);
}

TEST(LevelStart, CarNumberZeroOrLessStoresOneAndRacesWithCarOne) {
  struct Case {
    int stored;
    int car;
  } cases[] = {{0, 1}, {-3, 1}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored car " + std::to_string(c.stored));
    RaceRun r(2, test::with_ints({{"weapon_sel_1", c.stored}}));
    // The correction is written back to the store, not just applied to this race: a stored -3
    // reads as 1 afterwards, while a valid 3 stays 3.
    EXPECT_EQ(keys::get(r.store(), keys::weapon_sel_1), c.car);
    EXPECT_EQ(r.starter().playerCarNum, c.car);
    ASSERT_NE(r.level_root(), nullptr);
    GameObject* car = r.player();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "PlayerCar_" + std::to_string(c.car));
    const glm::vec3 start = r.level_script()->player_start_pos->position();
    EXPECT_LT(glm::distance(car->position(), start), 0.5f);
    EXPECT_FALSE(r.opponents().empty());
    // Every checkpoint carries its marker.
    for (GameObject* cp : r.engine().find_all_with_tag("checkPoint"))
      EXPECT_NE(cp->find_child("CheckpointMarker"), nullptr) << cp->name();
  }
}

TEST(LevelStart, EachStoredCarRacesWithTheBodyAndGunTheCarTableGivesIt) {
  for (const CarFacts& facts : car_table()) {
    SCOPED_TRACE(facts.name);
    RaceRun r(2, test::with_ints({{"weapon_sel_1", facts.number}}));
    GameObject* car = r.player();
    ASSERT_NE(car, nullptr);
    auto* cc = car->get<CarController>();
    ASSERT_NE(cc, nullptr);
    // The profile from the table is the expected value, so a change to a car's figures there needs
    // no change here.
    const vehicle::CarParams want = facts.profile();
    EXPECT_FLOAT_EQ(cc->params.mass, want.mass);
    EXPECT_FLOAT_EQ(cc->params.engine_torque, want.engine_torque);
    EXPECT_FLOAT_EQ(cc->params.front_axle, want.front_axle);
    EXPECT_FLOAT_EQ(cc->params.track_half_width, want.track_half_width);
    GameObject* gun = car->find_child("Body/Shell/Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_LT(glm::distance(gun->local_position(), facts.gun_mount), 1e-4f);
  }
}

TEST(LevelStart, PlayerCarIsHeldUntilTheEngineStarts) {
  RaceRun r(1);
  auto* cc = r.player()->get<CarController>();
  ASSERT_NE(cc, nullptr);
  // The engine counts as running even before the start; it is the handbrake at 1 that keeps the
  // car in place.
  EXPECT_TRUE(cc->engine_running());
  r.seconds(0.5);
  cc->set_handbrake_input(0.0f);  // whatever lets go of it, the bootstrap holds it again
  r.frames(1);
  EXPECT_FLOAT_EQ(cc->handbrake_input(), 1.0f);
  for (auto& o : r.gui().objs_to_disable) EXPECT_FALSE(o->active_self()) << o->name();
  EXPECT_EQ(r.gui().Mode, -1);
  ASSERT_TRUE(r.start_race());
  EXPECT_FLOAT_EQ(cc->handbrake_input(), 0.0f);
  for (auto& o : r.gui().objs_to_disable) EXPECT_TRUE(o->active_self()) << o->name();
}

TEST(LevelStart, StartButtonPressedTwiceRunsOneCountdownAndOneEngineStart) {
  RaceRun r(1);
  // The counter has to sit on the bootstrap's own object and be added before the click, or it
  // would miss the message.
  auto* counter = r.engine().find_with_tag("gamestarter")->add<EngineStartCounter>();
  ASSERT_TRUE(r.click("Start"));
  r.seconds(0.2);
  EXPECT_FALSE(r.click("Start")) << "the second press must not be taken";
  ASSERT_TRUE(r.until([] { return game_starter::is_Race_Begin; }, 8.0));
  // The extra three seconds give a wrongly started second countdown time to finish and push the
  // count to 2.
  r.seconds(3.0);
  EXPECT_EQ(counter->count, 1);
  EXPECT_FALSE(r.shown(r.starter().start_panel));
  EXPECT_TRUE(r.named("Countdown").empty()) << "the countdown display goes once it has run";
}

TEST(LevelStart, StartTheGameActsOnceUntilARevive) {
  RaceRun r(1);
  game_starter& s = r.starter();
  // Called directly, without the countdown, so the effects of this one method can be checked on
  // their own.
  s.start_the_game();
  EXPECT_TRUE(game_starter::is_Race_Begin);
  EXPECT_FALSE(r.shown(s.start_panel));
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 1.0f);
  auto* cc = r.player()->get<CarController>();
  // Handbrake 1 and time scale 0.5 are values the first call would overwrite with 0 and 1, so
  // finding them unchanged proves the second call returned early.
  cc->set_handbrake_input(1.0f);
  r.engine().set_time_scale(0.5f);
  s.start_the_game();  // the second press does nothing at all
  EXPECT_FLOAT_EQ(cc->handbrake_input(), 1.0f);
  EXPECT_FLOAT_EQ(r.engine().time_scale(), 0.5f);

  r.engine().set_time_scale(1.0f);
  s.revive_OnCheckPoint();  // a revive arms it again
  EXPECT_FALSE(s.once_called);
  // The controller is fetched again because the revive puts a new car in Player_Car; the earlier
  // pointer belongs to the car before it.
  cc = s.Player_Car->get<CarController>();
  cc->set_handbrake_input(1.0f);
  s.start_the_game();
  EXPECT_FLOAT_EQ(cc->handbrake_input(), 0.0f);
}

TEST(LevelStart, CountdownStepsRunAfterHalfASecondOfRealTimeEvenAtTimeScaleZero) {
  RaceRun r(1);
  game_starter& s = r.starter();
  GameObject* opponent = s.AI_car.get();
  ASSERT_NE(opponent, nullptr);
  auto* driver = opponent->get<AiDriver>();
  ASSERT_NE(driver, nullptr);
  EXPECT_FALSE(driver->enabled());
  // Stopping game time before the click means that any step waiting on game time would never come.
  r.engine().set_time_scale(0.0f);
  const double frozen = r.game_time();
  ASSERT_TRUE(r.click("Start"));
  // 0.4 s falls just short of the half second, and the further 0.2 s below brings the total to 0.6
  // s, just past it.
  r.seconds(0.4);
  EXPECT_FALSE(s.level_start_countdown_text->active_self());
  EXPECT_FALSE(driver->enabled());
  EXPECT_TRUE(s.enabled());
  r.seconds(0.2);
  EXPECT_TRUE(s.level_start_countdown_text->active_self());
  EXPECT_TRUE(driver->enabled());
  EXPECT_FLOAT_EQ(opponent->get<CarController>()->handbrake_input(), 0.0f);
  EXPECT_FALSE(s.enabled()) << "the countdown ends the bootstrap's every-frame hold";
  EXPECT_DOUBLE_EQ(r.game_time(), frozen) << "game time stood still meanwhile";
  // Releasing the opponent is an early countdown step; the race itself counts as begun only later.
  EXPECT_FALSE(game_starter::is_Race_Begin);
}

TEST(LevelStart, CountdownShotsUseThePlayersCarAndGoRemovesItsLights) {
  // The level's waiting opponents are tagged "car" and made before the
  // player's car: the shots must still be the player's.
  RaceRun r(1);
  // Without waiting opponents there would be no other "car" to confuse with the player's, and the
  // test would prove nothing.
  ASSERT_FALSE(r.level_script()->Level_Ai_Cars.empty());
  CarStatus* st = r.player_status();
  ASSERT_NE(st, nullptr);
  // Shots are indexed by the count number, 1 to 3, so four entries are needed although slot 0 is
  // not checked here.
  ASSERT_EQ(st->animation_Cameras.size(), 4u);
  ASSERT_TRUE(st->lights);
  ASSERT_TRUE(r.click("Start"));
  // The first count (num 3) comes with the countdown display.
  ASSERT_TRUE(r.until([&] { return st->animation_Cameras[3]->active_self(); }, 2.0)) << "shot 3 never showed";
  EXPECT_FALSE(st->animation_Cameras[1]->active_self());
  ASSERT_TRUE(r.until([&] { return st->animation_Cameras[1]->active_self(); }, 3.0)) << "shot 1 never showed";
  ASSERT_TRUE(r.until([] { return game_starter::is_Race_Begin; }, 3.0));
  r.frames(2);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(st->animation_Cameras[static_cast<std::size_t>(i)]->active_self()) << i;
  // The reference was set before the click and turns false once its object is gone, so this checks
  // removal and not mere hiding.
  EXPECT_FALSE(st->lights) << "the start lights go with the start signal";
}

TEST(LevelStart, ReviveSpawnsARunningCarAtTheLastCheckpointWithTheFlag) {
  // 620 coins cover the 500 of the revive and leave the 120 checked at the end.
  RaceRun r(1, test::with_ints({{"total_coins", 620}}));
  ASSERT_TRUE(r.start_race());
  GameObject* cp1 = r.first_named("CheckPoint_1");
  ASSERT_NE(cp1, nullptr);
  r.place(*r.player(), cp1->position() + glm::vec3(0, 0.3f, 0), cp1->rotation());
  r.frames(3);
  // The checkpoint must be recorded before the fall, since it decides where the new car appears.
  ASSERT_EQ(r.starter().recentCheckPoint.get(), cp1);

  // Into the pit: the car goes, the offer opens, the opponents race on.
  GameObject* gap = r.first_named("Gap_1");
  ASSERT_NE(gap, nullptr);
  const std::size_t opponents = r.opponents().size();
  // The id is kept because the car object is gone by the time the revived one is compared with it.
  const std::uint64_t lost_car = r.player()->id();
  r.place(*r.player(), gap->position() + glm::vec3(0, -2.0f, 0), gap->rotation());
  ASSERT_TRUE(r.until([&] { return r.shown(r.gui().get_A_Life); }, 2.0));
  r.frames(1);
  EXPECT_EQ(r.player(), nullptr);
  EXPECT_EQ(r.opponents().size(), opponents);
  EXPECT_TRUE(InGameGUI::is_Waiting);
  EXPECT_TRUE(r.shown(r.gui().buy_LifeContent));

  ASSERT_TRUE(r.click("Revive500"));
  GameObject* car = r.player();
  ASSERT_NE(car, nullptr);
  EXPECT_NE(car->id(), lost_car);
  EXPECT_LT(glm::distance(car->position(), cp1->position()), 1.5f);
  auto* cc = car->get<CarController>();
  EXPECT_TRUE(cc->engine_running());
  // The revived car is free to drive at once: the handbrake is off and the race still counts as
  // begun, with no new countdown.
  EXPECT_FLOAT_EQ(cc->handbrake_input(), 0.0f);
  EXPECT_TRUE(game_starter::is_Race_Begin);
  EXPECT_TRUE(r.shown(r.starter().racing_Flag));
  EXPECT_FALSE(r.shown(r.gui().get_A_Life));
  EXPECT_FALSE(InGameGUI::is_Waiting);
  EXPECT_EQ(keys::get(r.store(), keys::total_coins), 120);
  EXPECT_EQ(r.starter().revives, 1);
  EXPECT_FALSE(r.manager().game_end_called);
  // Just over the two seconds, counted in game time, so the flag must be gone by now.
  r.game_seconds(2.1);
  EXPECT_FALSE(r.shown(r.starter().racing_Flag)) << "the flag waves for 2 s";
  EXPECT_GT(cc->speed(), -1.0f);  // the car is still there and driveable
  EXPECT_EQ(r.player(), car);
}

}  // namespace
}  // namespace rf
