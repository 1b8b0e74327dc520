// A circuit level raced in the real race scene by the autopilot: the lap
// system is wired onto the cars, the lap display and the player's position
// change as the race goes, the finish only counts after the last lap, and a
// revive in the middle of the race keeps the laps driven.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hud/InGameGUI.h"
#include "persistence/GameManager1.h"
#include "persistence/game_data.h"
#include "platform/core/log.h"
#include "platform/prefs/memory_store.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/Computer_Car_Script.h"
#include "race/GameManager.h"
#include "race/game_starter.h"
#include "race/lap_script.h"
#include "race/player_pos_gui.h"
#include "race/position_sensor.h"
#include "race/storage.h"
#include "runner/game_run.h"

namespace rf {
namespace {

// Races levels in scene "2" and follows them from outside, through the lap display, the player's
// place and the success panel. A test calls start() to build the run, then may call race(), which
// steps the autopilot frame by frame and returns the changes it saw; its callback lets a test
// interfere midway. These statics outlive a GameRun, so they are reset both before a run and after
// it, or one test's level and race state would reach the next.
void reset_statics() {
  GameManager::level_no = 0;
  GameManager::level_start_count = 0;
  game_starter::is_Race_Begin = false;
  game_starter::is_level_restart = false;
  InGameGUI::is_Waiting = false;
  game_data::is_game_end = false;
  GameManager1::make_character_selection = false;
}

// The player is the tagged car whose CarStatus is not marked as a computer's. The result can be
// null, and a revive brings a different object, so look it up again each frame instead of keeping
// the pointer.
GameObject* player_car(Engine& e) {
  for (GameObject* c : e.find_all_with_tag("car"))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) return c;
  return nullptr;
}

player_pos_gui* player_tracker(Engine& e) {
  GameObject* p = player_car(e);
  return p ? p->get<player_pos_gui>() : nullptr;
}

std::string lap_text(Engine& e) {
  GameObject* d = e.find("LapDisplay");
  auto* t = d ? d->get<ui::Text>() : nullptr;
  return t ? t->text : std::string("<none>");
}

InGameGUI& hud(Engine& e) { return *e.find_with_tag("ingamegui")->get<InGameGUI>(); }

// An object under a switched-off parent counts as not shown, even if it is active itself.
bool shown(const Handle<GameObject>& h) { return h && h->active_in_hierarchy(); }

class Circuit : public ::testing::Test {
 protected:
  // The level number is set after the reset, which would clear it, and before the scene starts.
  // With `coins` at 0 the key is not written at all.
  void start(int level, int coins = 0) {
    log::set_quiet(true);
    reset_statics();
    RunConfig config;
    config.prefs = std::make_shared<prefs::MemoryStore>();
    if (coins) config.prefs->set_int("total_coins", coins);
    GameManager::level_no = level;
    run = std::make_unique<GameRun>(config);
    ASSERT_TRUE(run->start("2"));
    run->frames(2);
  }
  void TearDown() override {
    // The run goes first, so its scene is gone before the statics it uses are cleared.
    run.reset();
    reset_statics();
    log::set_quiet(false);
  }
  Engine& engine() { return run->engine(); }

  struct Seen {
    std::vector<std::string> laps;  // the display, each change
    std::vector<int> places;        // the player's place, each change
    // Set if an object tagged "win" is found while the lap script has not finished; once true it
    // stays true.
    bool finish_before_laps = false;
    bool won = false;
  };
  // Lets the autopilot race until the success panel shows (or time runs out),
  // noting every change of the lap display and of the player's place.
  Seen race(double max_seconds, const std::function<void()>& each = {}) {
    Seen s;
    run->enable_autopilot();
    // The limit counts frames, 60 to the second: 400 seconds is 24000 frames.
    for (int i = 0; i < static_cast<int>(max_seconds * 60.0); ++i) {
      run->frame();
      const std::string lap = lap_text(engine());
      if (s.laps.empty() || s.laps.back() != lap) s.laps.push_back(lap);
      // Fetched anew each frame, because the car carrying the tracker can be replaced or absent.
      if (player_pos_gui* t = player_tracker(engine()))
        if (s.places.empty() || s.places.back() != t->raceposition) s.places.push_back(t->raceposition);
      auto* laps = engine().find_object_of_type<lap_script>();
      if (laps && !laps->hasfinished && engine().find_with_tag("win")) s.finish_before_laps = true;
      // Runs before the success check, so the callback also sees the winning frame.
      if (each) each();
      if (shown(hud(engine()).level_success_panel)) {
        s.won = true;
        break;
      }
    }
    return s;
  }

  std::unique_ptr<GameRun> run;
};

TEST_F(Circuit, TheLapSystemIsWiredOntoTheField) {
  start(7);
  const LapCircuit* ring = engine().find_object_of_type<LapCircuit>();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->laps, 3);
  int sensors = 0;
  for (GameObject* o : engine().all_objects()) sensors += o->name() == kPositionSensorName;
  // Sensors count from 0, so a highest number of 9 would mean 10 of them.
  EXPECT_EQ(sensors, ring->highest_sensor + 1);

  std::vector<Computer_Car_Script*> computers;
  for (GameObject* c : engine().find_all_with_tag("car"))
    if (auto* t = c->get<Computer_Car_Script>()) computers.push_back(t);
  ASSERT_EQ(computers.size(), 3u) << "the bootstrap's opponent and the level's two";
  for (Computer_Car_Script* c : computers) {
    // Each of the three computer cars lists the other two, not itself.
    EXPECT_EQ(c->othercomputercars.size(), 2u);
    EXPECT_EQ(c->playercar.get(), player_car(engine()));
    EXPECT_EQ(c->numberofpositions, ring->highest_sensor);
    ASSERT_TRUE(c->objecttochangetexture);
    EXPECT_EQ(c->positionTextures.size(), 4u);
  }
  player_pos_gui* me = player_tracker(engine());
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->computercars.size(), 3u);
  EXPECT_EQ(me->raceposition, 3) << "the player starts at the back of the grid";
  EXPECT_EQ(engine().find(std::string(kStorageName))->get<storage>()->allcomputercars.size(), 3u);
  EXPECT_EQ(engine().find_object_of_type<lap_script>()->numberOfLaps, 3);
  EXPECT_EQ(lap_text(engine()), "1/3");
  EXPECT_EQ(engine().find_with_tag("win"), nullptr) << "the finish waits for the end of the last lap";
}

TEST_F(Circuit, APointToPointLevelHasNoLaps) {
  start(1);
  EXPECT_EQ(engine().find_object_of_type<LapCircuit>(), nullptr);
  EXPECT_EQ(engine().find_object_of_type<lap_script>(), nullptr) << "the lap system stays switched off";
  EXPECT_EQ(player_tracker(engine()), nullptr);
  GameObject* box = engine().find("LapBox");
  // A box that is absent and one that is switched off both pass, as neither shows laps.
  EXPECT_TRUE(box == nullptr || !box->active_in_hierarchy());
  EXPECT_NE(engine().find_with_tag("win"), nullptr);
}

// A fixture of its own, so that only the full race is repeated for each level and the other
// Circuit tests run once.
class CircuitLevel : public Circuit, public ::testing::WithParamInterface<int> {};

TEST_P(CircuitLevel, TheAutopilotWinsThreeLapsAsTheDisplayAndItsPlaceChange) {
  start(GetParam());
  const Seen s = race(400.0);
  ASSERT_TRUE(s.won) << "laps seen: " << testing::PrintToString(s.laps);
  // The whole sequence is compared, so a skipped lap or a step back in the display fails too.
  EXPECT_EQ(s.laps, (std::vector<std::string>{"1/3", "2/3", "3/3", "Finished"}));
  EXPECT_FALSE(s.finish_before_laps);
  // The first entry is the starting place, so two entries mean at least one change.
  ASSERT_GE(s.places.size(), 2u) << "the player's place changes as the race goes";
  EXPECT_EQ(s.places.front(), 3);
  auto* laps = engine().find_object_of_type<lap_script>();
  ASSERT_NE(laps, nullptr);
  // positionfinished runs one ahead of the place: 2 means first, which gives place 1 and names[0],
  // "1ST".
  const int place = laps->positionfinished - 1;
  const char* names[] = {"1ST", "2ND", "3RD", "4TH"};
  EXPECT_EQ(hud(engine()).victory_Position->text, names[place - 1]);
}

INSTANTIATE_TEST_SUITE_P(Shipped, CircuitLevel, ::testing::Values(7, 14),
                         [](const ::testing::TestParamInfo<int>& i) { return "level_" + std::to_string(i.param); });

TEST_F(Circuit, AReviveBehindTheLineKeepsTheLapsDriven) {
  start(7, 1000);
  bool dropped = false, revived = false, backwards_noted = false;
  // A value of -1 means the moment has not come yet.
  int frames_on_lap_two = 0, revived_at = -1, third_lap_at = -1, frame = 0;
  // Ids tell the revived car from the first one; 0 means no car has been seen so far.
  std::uint64_t first_car = 0;
  const Seen s = race(420.0, [&] {
    ++frame;
    GameObject* car = player_car(engine());
    if (!first_car && car) first_car = car->id();
    if (revived_at >= 0 && third_lap_at < 0 && lap_text(engine()) == "3/3") third_lap_at = frame;
    // The order of the conditions matters: the counter moves only on frames showing "2/3" before
    // the drop, and reaches 60 one second into the lap.
    if (lap_text(engine()) == "2/3" && !dropped && ++frames_on_lap_two == 60 && car) {
      // A second over the line the car falls out of the race: the last
      // checkpoint it touched lies before the line, on the lap before.
      GameObject* pit = engine().find_with_tag("lose");
      ASSERT_NE(pit, nullptr);
      // Hands the car the pit's trigger directly, so the fall happens at a chosen moment without
      // steering it there.
      engine().deliver_trigger(*car, *pit, 0);
      dropped = true;
    }
    if (dropped && car && car->id() != first_car) {
      if (!revived) revived_at = frame;
      revived = true;
      // Latched when seen, so the count may change later in the race without losing the result.
      if (player_pos_gui* t = car->get<player_pos_gui>(); t && t->numbergoneback == 1) backwards_noted = true;
    }
  });
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(revived);
  EXPECT_TRUE(backwards_noted) << "the revive put the car behind the line it had crossed";
  // From before the line the second lap is still to drive in full (about half
  // a minute), not just the way back to the line.
  EXPECT_GT((third_lap_at - revived_at) / 60.0, 20.0);
  ASSERT_TRUE(s.won);
  EXPECT_EQ(s.laps, (std::vector<std::string>{"1/3", "2/3", "3/3", "Finished"}));
}

}  // namespace
}  // namespace rf
