// The race scene with the game's ad and analytics services on, as the game
// runs it: what a won and a lost race leave in the analytics queue, which
// interstitials the level start and the pause ask for, and the silencing of
// the game's own banner when the race begins.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ads/Get_Data_From_Server.h"
#include "ads/ads_fixture.h"
#include "ads/ads_settings.h"
#include "ads/custom_banner_timer.h"
#include "ads/links.h"
#include "ads/promo_builders.h"
#include "ads/read_date.h"
#include "menus/preloadingscene.h"
#include "platform/ads/ad_manager.h"
#include "platform/ads/consent.h"
#include "platform/analytics/analytics.h"
#include "platform/net/http_client.h"
#include "platform/ui/canvas.h"
#include "support/race_run.h"

namespace rf::test {
namespace {

using analytics::Event;
using analytics::EventKind;

void reset_ads_run_state() {
  reset_promo_gates();
  links::reset_shared(promo::Settings{});
}

class RaceWithAds : public ::testing::Test {
 protected:
  RaceWithAds() {
    reset_ads_run_state();
    static int n = 0;
    dir = std::filesystem::temp_directory_path() /
          ("rf_race_ads_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~RaceWithAds() override {
    race.reset();
    reset_ads_run_state();
    std::filesystem::remove_all(dir);
  }

  /// The race scene of `level` in a run with its services (the analytics
  /// queue in this test's data folder), as entered from the menu: the ads
  /// object the start-up scene made is there when the scene starts.
  RaceRun& start(int level, const std::function<void(prefs::Store&)>& prefs) {
    RunConfig c;
    c.ads = true;
    c.network = false;
    c.data_dir = dir.string();
    race = std::make_unique<RaceRun>(level, prefs, c);
    // Built before the scene's first frame, where its components start.
    promo::build_ads_object(race->engine());
    race->frames(2);
    return *race;
  }
  /// Lets the ads object's downloads fail (no network in this run), then
  /// says the device is online, so the test networks may show their ads.
  void go_online(RaceRun& r) {
    int idle = 0;
    for (int i = 0; i < 600 && idle < 5; ++i) {
      r.frames(1);
      idle = r.engine().http().in_flight() == 0 ? idle + 1 : 0;
    }
    r.engine().app().internet = Reachability::via_local_area;
  }
  std::vector<Event> events() const { return race->engine().analytics().queued(); }
  static std::vector<std::string> names(const std::vector<Event>& es) {
    std::vector<std::string> out;
    for (const Event& e : es) out.push_back(e.name);
    return out;
  }
  static int int_of(const Event& e, const std::string& key) {
    auto it = e.data.find(key);
    return it != e.data.end() && std::holds_alternative<std::int32_t>(it->second) ? std::get<std::int32_t>(it->second) : -1;
  }

  bool win(RaceRun& r) { return r.reach_finish(); }
  bool crash(RaceRun& r) { return r.drop_into_first_pit(); }

  std::filesystem::path dir;
  std::unique_ptr<RaceRun> race;
};

TEST_F(RaceWithAds, AWonRaceWithARevivePutsStartScreenReviveAndCompleteInTheQueue) {
  RaceRun& r = start(1, with_ints({{"levels_unlocked", 1}, {"total_coins", 600}}));
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(crash(r));
  ASSERT_TRUE(r.click("Revive500"));
  r.frames(2);
  ASSERT_NE(r.player(), nullptr);
  ASSERT_TRUE(win(r));
  r.seconds(1.5);

  const auto es = events();
  ASSERT_EQ(names(es), (std::vector<std::string>{"rdfire_Level_Start", "ScreenResolution ", "rdfire_Level_Revive",
                                                 "rdfire_Level_Complete"}));
  EXPECT_EQ(int_of(es[0], "level_number"), 1);
  EXPECT_EQ(es[1].kind, EventKind::standard_custom);
  const glm::ivec2 screen = ui::screen_size();
  EXPECT_EQ(std::get<std::string>(es[1].data.at("Width*Height")),
            std::to_string(screen.x) + "x" + std::to_string(screen.y));
  EXPECT_EQ(int_of(es[2], "revive_"), 1);
  EXPECT_EQ(int_of(es[3], "level_number"), 1);
  EXPECT_EQ(keys::get(race->store(), keys::level_start_count), 2);
}

TEST_F(RaceWithAds, LostRacesCountTheirFailuresAndAReplayIsNoNewStart) {
  RaceRun& r = start(1, with_ints({{"levels_unlocked", 1}, {"total_coins", 20}}));
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    ASSERT_TRUE(r.start_race());
    ASSERT_TRUE(crash(r));
    ASSERT_TRUE(r.until([&] { return r.shown(r.gui().level_fail_panel); }, 10.0));
    r.frames(2);
    if (attempt == 1) {
      ASSERT_TRUE(r.click("Restart"));
      ASSERT_TRUE(r.until([&] { return r.engine().find_with_tag("gamestarter") &&
                                       r.starter().start_panel && r.shown(r.starter().start_panel); }, 15.0));
    }
  }
  const auto es = events();
  ASSERT_EQ(names(es), (std::vector<std::string>{"rdfire_Level_Start", "ScreenResolution ", "rdfire_Level_Fail_1",
                                                 "ScreenResolution ", "rdfire_Level_Fail_1"}));
  EXPECT_EQ(int_of(es[2], "level_fail_count="), 1);
  EXPECT_EQ(int_of(es[4], "level_fail_count="), 2);
  for (const Event& e : es) EXPECT_NE(e.name, "rdfire_Level_Complete");
}

// Level 2 starts with the release gate closed: no interstitial. The pause
// asks for one without the gates, and gets the network's.
TEST_F(RaceWithAds, PauseShowsAnInterstitialTheClosedGateKeepsFromTheLevelStart) {
  read_date::dev_release = false;
  RaceRun& r = start(2, with_ints({{"levels_unlocked", 2}}));
  go_online(r);
  ads::AdManager* m = r.engine().ads();
  ASSERT_NE(m, nullptr);
  m->load_now(6, ads::AdKind::interstitial);
  r.engine().load_scene_now("2");  // a level start with one ready
  go_online(r);
  EXPECT_TRUE(m->shown().empty()) << "the gated request stays closed";
  ASSERT_TRUE(r.start_race());
  ASSERT_TRUE(r.click("Pause"));
  ASSERT_EQ(m->shown().size(), 1u);
  EXPECT_EQ(m->shown()[0].kind, ads::AdKind::interstitial);
  EXPECT_EQ(m->shown()[0].network, 6);
  EXPECT_TRUE(m->fullscreen_ad_showing());
  EXPECT_TRUE(r.shown(r.gui().pause_panel));
}

TEST_F(RaceWithAds, TheRaceBeginningSilencesTheGameOwnBanner) {
  RaceRun& r = start(1, with_ints({{"levels_unlocked", 1}}));
  go_online(r);
  auto* banner = r.engine().find_object_of_type<custom_banner_timer>();
  ASSERT_NE(banner, nullptr);
  banner->on_btn_banner();  // as when the package found no network banner
  r.frames(1);
  ASSERT_TRUE(banner->banner_obj->active_in_hierarchy());
  ASSERT_TRUE(r.start_race());
  EXPECT_FALSE(banner->banner_obj->active_in_hierarchy());
  EXPECT_EQ(r.starter().banner_script.get(), &banner->object()) << "found by its tag and remembered";
  r.seconds(4.0);
  EXPECT_FALSE(banner->banner_obj->active_in_hierarchy()) << "its rotation was stopped too";
}

// The player bot with ads on: the level end's interstitial is closed as soon
// as its close button shows, and only then is the bot done.
TEST_F(RaceWithAds, TheBotClosesTheLevelEndInterstitial) {
  RaceRun& r = start(1, with_ints({{"levels_unlocked", 1}, {"total_coins", 0}}));
  go_online(r);
  ads::AdManager* m = r.engine().ads();
  ASSERT_NE(m, nullptr);
  m->load_now(0, ads::AdKind::interstitial);  // level 1 prefers this network's
  const float clock = r.level_script()->clock_seconds;
  r.run->enable_autopilot(false, std::nullopt);
  ASSERT_TRUE(r.until([&] { return r.shown(r.gui().level_success_panel); }, clock * 1.5 + 20.0));
  ASSERT_TRUE(m->fullscreen_ad_showing());
  ASSERT_TRUE(r.until([&] { return r.run->autopilot()->finished(); }, 10.0));
  EXPECT_FALSE(m->fullscreen_ad_showing());
  const nlohmann::json actions = r.run->autopilot()->report()["actions"];
  EXPECT_NE(std::find(actions.begin(), actions.end(), "2: close the interstitial"), actions.end()) << actions.dump();
  EXPECT_EQ(r.race_report()["outcome"], "won");
}

}  // namespace
}  // namespace rf::test
