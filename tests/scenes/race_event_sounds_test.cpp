// The race scene's events and the event sounds they ask for, heard by a spy
// beside the event-sound player and one beside the level music: the items a
// player uses, the revive, the clock running low, the helicopter shot down
// and a helicopter round striking the player's car. (The countdown, the
// kills, the helicopter's arrival and the win are found in the recorded
// level-2 race.)
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/ingame_music.h"
#include "audio/sound_test_support.h"
#include "combat/StraightProjectile.h"
#include "combat/heli_controller.h"
#include "race/time_controller.h"
#include "support/race_run.h"

namespace rf {
namespace {

using sound_test::SoundEventSpy;

struct SpiedRace {
  explicit SpiedRace(int level = 1)
      : r(level, [](prefs::Store& s) {
          s.set_int("levels_unlocked", 3);
          s.set_int("total_coins", 5000);
          s.set_int("medic_pack_count", 2);
          s.set_int("grenade_count", 2);
          keys::set(s, keys::sound_value, 1.0f);
          keys::set(s, keys::music_value, 1.0f);
        }) {
    EXPECT_TRUE(r.started);
    sounds = r.engine().find_with_tag("interactive_sound")->add<SoundEventSpy>();
    music = r.engine().find_with_tag("ingame_music")->add<SoundEventSpy>();
  }
  std::size_t count(std::string_view name) const { return sounds->times(name).size() + music->times(name).size(); }

  test::RaceRun r;
  SoundEventSpy* sounds = nullptr;
  SoundEventSpy* music = nullptr;
};

TEST(RaceEventSounds, AMedicKitOrAGrenadeUsedChimesAndAnEmptyItemDoesNot) {
  SpiedRace s;
  ASSERT_TRUE(s.r.start_race());
  for (const char* item : {"Item1", "Item2"}) {
    SCOPED_TRACE(item);
    const std::size_t before = s.count("play_PickUpItem_Sound");
    ASSERT_TRUE(s.r.click(item));
    EXPECT_EQ(s.count("play_PickUpItem_Sound"), before + 1);
  }
  // Used up: the button opens the store, and nothing chimes.
  s.r.store().set_int("grenade_count", 0);
  const std::size_t before = s.count("play_PickUpItem_Sound");
  s.r.gui().grenade_pressed();
  s.r.frames(1);
  EXPECT_EQ(s.count("play_PickUpItem_Sound"), before);
}

TEST(RaceEventSounds, TheReviveIsCalledOutWithTheNewCar) {
  SpiedRace s;
  ASSERT_TRUE(s.r.start_race());
  ASSERT_TRUE(s.r.drop_into_first_pit());
  EXPECT_EQ(s.count("play_try_again"), 0u);
  s.r.gui().Give_The_Life(0);
  s.r.frames(1);
  EXPECT_EQ(s.count("play_try_again"), 1u);
  EXPECT_NE(s.r.player(), nullptr);
}

// Twenty seconds left on the clock of a race still on: the alarm and the
// hurry, once; a clock running low after the finish asks for neither.
TEST(RaceEventSounds, LowTimeOnTheClockSoundsTheAlarmOnceWhileTheRaceIsOn) {
  for (bool finished_first : {false, true}) {
    SCOPED_TRACE(finished_first ? "after the finish" : "in the race");
    SpiedRace s;
    ASSERT_TRUE(s.r.start_race());
    time_controller* clock = s.r.engine().find_object_of_type<time_controller>();
    ASSERT_NE(clock, nullptr);
    if (finished_first) ASSERT_TRUE(s.r.reach_finish());
    s.r.frames(2);
    EXPECT_EQ(s.count("change_music"), 0u);
    // The clock is 21 s from its end, then runs on past 20 s and 19 s.
    clock->end_time = static_cast<float>(s.r.engine().time().game) + clock->low_time + 1.0f;
    s.r.game_seconds(0.5);
    EXPECT_EQ(s.count("change_music"), 0u);
    s.r.game_seconds(2.0);
    const std::size_t expected = finished_first ? 0u : 1u;
    EXPECT_EQ(s.count("change_music"), expected);
    EXPECT_EQ(s.count("play_random_military_sound"), expected);
  }
}

TEST(RaceEventSounds, AHelicopterShotDownIsCalledOutWithItsBlast) {
  SpiedRace s;
  GameObject* h = s.r.engine().create("Helicopter");
  auto* heli = h->add<heli_controller>();
  s.r.frames(1);
  heli->damage_is(2000);
  EXPECT_EQ(s.count("play_head_shot"), 0u);
  heli->damage_is(1);
  s.r.frames(1);
  EXPECT_EQ(s.count("barrel_shot_sound"), 1u);
  EXPECT_EQ(s.count("play_head_shot"), 1u);
}

// A helicopter round that strikes the player's car clanks; one that flies
// past it into the ground does not.
TEST(RaceEventSounds, ARoundStrikingThePlayersCarClanks) {
  for (bool aimed : {true, false}) {
    SCOPED_TRACE(aimed ? "at the car" : "past it");
    SpiedRace s;
    ASSERT_TRUE(s.r.start_race());
    GameObject* car = s.r.player();
    ASSERT_NE(car, nullptr);
    const glm::vec3 target = car->position() + glm::vec3(aimed ? 0.0f : 12.0f, 0.5f, 0.0f);
    const glm::vec3 from = target + glm::vec3(0.0f, 8.0f, 15.0f);
    GameObject* round = s.r.engine().create("Round");
    round->set_position(from);
    const glm::vec3 d = glm::normalize(target - from);
    round->set_rotation(glm::quatLookAt(d, glm::vec3(0, 1, 0)));
    round->add<StraightProjectile>();
    s.r.seconds(0.5);
    EXPECT_EQ(s.count("player_hit"), aimed ? 1u : 0u);
  }
}

// The music cannot look the race outcome up itself (the race sits above the
// sounds): the race scene hands it the HUD object's GameManager.
TEST(LevelMusic, InTheRaceItHoldsTheHudsRaceOutcome) {
  test::RaceRun r(1);
  ASSERT_TRUE(r.started);
  r.frames(2);
  auto* m = r.engine().find_with_tag("ingame_music")->get<ingame_music>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->game_manager_script.get(), &r.manager());
}

}  // namespace
}  // namespace rf
