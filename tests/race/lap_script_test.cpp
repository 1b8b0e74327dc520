// The lap counter: the display over the laps of the race, "Finished" in its
// own size, the finishing count with computer cars that finish first, the
// finishing broadcast sent once, and the end-of-race watcher.
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "race/Computer_Car_Script.h"
#include "race/GeneralEndOfRace.h"
#include "race/GeneralEndOfRaceCS.h"
#include "race/lap_script.h"
#include "race/player_pos_gui.h"
#include "race/storage.h"
#include "support/harness.h"

namespace rf {
namespace {

// Counts the finishing broadcasts it hears.
class FinishListener : public Component {
 public:
  void RaceFinished(int position) {
    // Counting the calls as well as keeping the last position lets a test tell one broadcast from
    // a repeated one.
    ++heard;
    last = position;
  }
  RF_MESSAGES(on<&FinishListener::RaceFinished>(msg::RaceFinished))
  int heard = 0;
  int last = 0;
};

class LapCounter : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* st = h.engine.create(std::string(kStorageName))->add<storage>();
    // The storage list is filled before the first frame, because the lap counter copies its
    // computer cars from there when it starts.
    for (int i = 0; i < 3; ++i) {
      cars.push_back(h.engine.create("Computer" + std::to_string(i))->add<Computer_Car_Script>());
      st->allcomputercars.emplace_back(cars.back());
    }
    player = h.engine.create("Player")->add<player_pos_gui>();
    display = h.engine.create("LapDisplay")->add<ui::Text>();
    display->font_size = 34.0f;
    GameObject* o = h.engine.create("LapSystem");
    laps = o->add<lap_script>();
    laps->PlayerCar = player;
    laps->lapDisplay = display;
    laps->finishedFontSize = 28.0f;
    watcher = o->add<GeneralEndOfRace>();
    watcher->lapScript = laps;
    // The first frame lets the components start with their fields already set; the display's 34
    // must be in place by then, as it is what initialFontSize is checked against.
    h.frames(1);
  }
  test::Harness h;
  std::vector<Computer_Car_Script*> cars;
  player_pos_gui* player = nullptr;
  ui::Text* display = nullptr;
  lap_script* laps = nullptr;
  GeneralEndOfRace* watcher = nullptr;
};

TEST_F(LapCounter, ShowsTheLapOverTheLapsThenFinished) {
  EXPECT_EQ(laps->ComputerCars.size(), 3u) << "read from the storage when it starts";
  EXPECT_FLOAT_EQ(laps->initialFontSize, 34.0f);
  // Indexed by lap - 1: with three laps, currentlap 3 is still racing ("3/3") and 4 means the race
  // is over.
  const char* shown[] = {"1/3", "2/3", "3/3", "Finished"};
  for (int lap = 1; lap <= 4; ++lap) {
    player->currentlap = lap;
    h.frames(1);
    EXPECT_EQ(display->text, shown[lap - 1]);
    EXPECT_FLOAT_EQ(display->font_size, lap <= 3 ? 34.0f : 28.0f);
    EXPECT_EQ(laps->hasfinished, lap == 4);
  }
  // Further frames with the player still on lap 4 would raise the count again if a finish were
  // counted per frame. The count starts at 1 and goes up by one per finisher, so a player who
  // finishes first leaves it at 2.
  h.frames(3);
  EXPECT_EQ(laps->positionfinished, 2) << "the player counted once, first";
  EXPECT_TRUE(watcher->hasFinished);
  EXPECT_TRUE(watcher->hasFadedGUIIn);
  EXPECT_EQ(watcher->positionFinished, 2);
}

TEST_F(LapCounter, ComputerCarsThatFinishFirstMoveThePlayerDown) {
  player->currentlap = 3;
  // Two cars finish ahead, in separate steps: the count goes 1, 2, 3, and the player's own finish
  // then makes it 4.
  cars[0]->currentlap = 4;
  h.frames(2);
  cars[2]->currentlap = 4;
  h.frames(2);
  EXPECT_EQ(laps->positionfinished, 3);
  EXPECT_TRUE(cars[0]->hasbeenaddedtofinishingposition);
  EXPECT_FALSE(cars[1]->hasbeenaddedtofinishingposition);
  player->currentlap = 4;
  h.frames(2);
  EXPECT_EQ(laps->positionfinished, 4);
  // Finishing after the player no longer counts.
  cars[1]->currentlap = 4;
  h.frames(2);
  EXPECT_EQ(laps->positionfinished, 4);
  EXPECT_FALSE(cars[1]->hasbeenaddedtofinishingposition);
  EXPECT_EQ(watcher->positionFinished, 4);
}

TEST_F(LapCounter, TheFinishingCountIsBroadcastOnceWhenAsked) {
  GameObject* cs = h.engine.create("Cs");
  // The listener sits on a child of the Cs object, so hearing the message shows that it travels
  // down the hierarchy.
  auto* child = h.engine.create("Child", cs)->add<FinishListener>();
  auto* end = cs->add<GeneralEndOfRaceCS>();
  (void)end;
  laps->CsObject = cs;
  player->currentlap = 4;
  h.frames(3);
  EXPECT_EQ(child->heard, 0) << "only when useCs is set";

  // The finish is already several frames old here, so the flag must also be honoured after the
  // finishing frame; the position sent is the count of 2.
  laps->useCs = true;
  h.frames(3);
  EXPECT_EQ(child->heard, 1);
  EXPECT_EQ(child->last, 2);
  EXPECT_TRUE(laps->hasSentCsInfo);
}

TEST_F(LapCounter, WithoutACsObjectTheBroadcastIsMarkedSent) {
  laps->useCs = true;
  player->currentlap = 4;
  h.frames(1);
  EXPECT_TRUE(laps->hasSentCsInfo);
}

TEST_F(LapCounter, WhileThePlayersCarIsGoneNothingChanges) {
  player->currentlap = 2;
  h.frames(1);
  h.engine.destroy(&player->object());
  // A finish that would raise the count to 2 if the player's car still existed; it stays at its
  // starting 1.
  cars[0]->currentlap = 4;
  h.frames(3);
  EXPECT_EQ(display->text, "2/3");
  EXPECT_EQ(laps->positionfinished, 1);
}

}  // namespace
}  // namespace rf
