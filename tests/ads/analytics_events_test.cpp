// The analytics events of the level scene and the panels: names with the
// account code, their data, and when each is sent or skipped.
#include "ads_fixture.h"

#include "ads/ads_services.h"
#include "ads/level_Start_analytics.h"
#include "ads/level_complete_analytics.h"
#include "ads/level_fail_analytics.h"
#include "ads/screen_resolution_analytics.h"
#include "ads/store_open_analytics.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/canvas.h"

namespace rf::test {
namespace {

class AnalyticsEventsTest : public AnalyticsAdsTest {
 protected:
  // The frame lets the component run before its object is destroyed; a new object for each call
  // stands for a newly loaded level scene.
  void start_level(int level) {
    GameManager::level_no = level;
    GameObject* o = h.engine.create("LevelScene");
    o->add<level_Start_analytics>();
    h.frames(1);
    h.engine.destroy(o);
  }
  // The panel is inactive while the component is added, so that switching it on is what triggers
  // the report, as when the game opens the panel. It is destroyed before a frame runs, so the
  // report cannot depend on a later frame.
  void fail_level(int level) {
    GameManager::level_no = level;
    GameObject* panel = h.engine.create("FailPanel");
    panel->set_active(false);
    panel->add<level_fail_analytics>();
    panel->set_active(true);
    h.engine.destroy(panel);
    h.frames(1);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : events->events()) out.push_back(e.name);
    return out;
  }
};

TEST_F(AnalyticsEventsTest, LevelStartIsReportedOnceForEachLevelInOrder) {
  // The stored count names the next level to report. Level 1 matches 1 and moves it to 2, the
  // second 1 is skipped, 2 moves it to 3, the replayed 1 is skipped, and 3 moves it to 4.
  for (int level : {1, 1, 2, 1, 3}) start_level(level);
  ASSERT_EQ(names(), (std::vector<std::string>{"rdfire_Level_Start", "rdfire_Level_Start", "rdfire_Level_Start"}));
  EXPECT_EQ(std::get<std::int32_t>(events->events()[0].data.at("level_number")), 1);
  EXPECT_EQ(std::get<std::int32_t>(events->events()[1].data.at("level_number")), 2);
  EXPECT_EQ(std::get<std::int32_t>(events->events()[2].data.at("level_number")), 3);
  EXPECT_EQ(keys::get(store(), keys::level_start_count), 4);
}

TEST_F(AnalyticsEventsTest, LevelZeroCountsAsLevelOne) {
  start_level(0);
  // The shared level number itself is corrected, not just the value in the event.
  EXPECT_EQ(GameManager::level_no, 1);
  ASSERT_EQ(events->events().size(), 1u);
  EXPECT_EQ(std::get<std::int32_t>(events->events()[0].data.at("level_number")), 1);
}

TEST_F(AnalyticsEventsTest, FailuresCountPerLevelForTheRunAndStopAtLevelSeventy) {
  for (int i = 0; i < 3; ++i) fail_level(4);
  ASSERT_EQ(events->events().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events->events()[static_cast<std::size_t>(i)].name, "rdfire_Level_Fail_4");
    // The equals sign is part of the key, so a lookup without it would fail.
    EXPECT_EQ(std::get<std::int32_t>(events->events()[static_cast<std::size_t>(i)].data.at("level_fail_count=")), i + 1);
  }
  // The failure counts live in a static array rather than in the store, so a new launch counts
  // from 1 again.
  GameManager::level_fail_count.fill(0);  // a new launch of the game
  fail_level(4);
  EXPECT_EQ(std::get<std::int32_t>(events->events().back().data.at("level_fail_count=")), 1);
  fail_level(70);
  EXPECT_EQ(events->events().back().name, "rdfire_Level_Fail_70");
  // Level 70 is the last one reported; 71 and 500 must leave the number of events unchanged.
  const std::size_t before = events->events().size();
  fail_level(71);
  fail_level(500);
  EXPECT_EQ(events->events().size(), before);
}

TEST_F(AnalyticsEventsTest, WithoutTheAdsObjectOnlyScreenAndStoreEventsAreSent) {
  h.engine.destroy(ads_obj);
  h.frames(1);
  start_level(1);
  fail_level(2);
  GameObject* c = h.engine.create("LevelScene");
  c->add<level_complete_analytics>()->push_level_complete_data(1);
  EXPECT_TRUE(events->events().empty());
  // A start that could not be sent does not advance the count, so level 1 can still be reported
  // later.
  EXPECT_EQ(keys::get(store(), keys::level_start_count), 1);

  ui::set_screen_size(1920, 1080);
  h.engine.create("Screen")->add<screen_resolution_analytics>();
  // This local hides the fixture's store() for the rest of the test, so preferences have to be
  // read above it.
  GameObject* store = h.engine.create("StorePanel");
  store->set_active(false);
  store->add<store_open_analytics>();
  h.frames(1);
  // Each opening sends an event and closing sends none: two openings and the screen report make
  // the three events below.
  store->set_active(true);
  store->set_active(false);
  store->set_active(true);
  // The screen size is set without reference to an engine, so it would carry over to later tests.
  // It is put back before the ASSERT, which leaves the test on failure.
  ui::set_screen_size(1280, 720);
  ASSERT_EQ(events->events().size(), 3u);
  // The trailing space belongs to the event name.
  EXPECT_EQ(events->events()[0].name, "ScreenResolution ");
  EXPECT_EQ(events->events()[0].kind, analytics::EventKind::standard_custom);
  EXPECT_EQ(std::get<std::string>(events->events()[0].data.at("Width*Height")), "1920x1080");
  EXPECT_EQ(events->events()[1].kind, analytics::EventKind::store_opened);
  EXPECT_EQ(std::get<std::string>(events->events()[1].data.at("store_type")), "soft");
  EXPECT_EQ(events->events()[2].kind, analytics::EventKind::store_opened);
}

}  // namespace
}  // namespace rf::test
