// The ad package: readiness from the test networks, the interstitial and
// banner operations with their notices, the rewarded video, and the test ads
// it draws (close after 2 s of real time, 5-second video, skip).
#include "ads_fixture.h"

#include "platform/ads/test_ad_views.h"
#include "platform/ui/selectable.h"

namespace rf::test {
namespace {

using ads::AdKind;

// Tallies of the notices a manager raised. They add up through a test, so a later expectation
// includes what earlier steps raised, unless the test resets them.
struct Counts {
  int custom_interstitial = 0, show_banner = 0, hide_banner = 0;
};

class AdManagerTest : public AdsTest {
 protected:
  // The subscriptions belong to the manager passed in, so a test that makes a new manager has to
  // call this again to keep counting.
  void listen(ads::AdManager& m) {
    m.show_custom_interstitial_notice.subscribe([this] { ++seen.custom_interstitial; });
    m.show_custom_banner_notice.subscribe([this] { ++seen.show_banner; });
    m.hide_custom_banner_notice.subscribe([this] { ++seen.hide_banner; });
  }
  // A cast to a reference throws std::bad_cast on a different view type, so the test fails there
  // instead of carrying on with a null view.
  ads::CanvasAdView& view(ads::AdManager& m) { return dynamic_cast<ads::CanvasAdView&>(m.view()); }
  // Presses the button with this label on the interface.
  static bool press(GameObject* root, const std::string& label) {
    // A null root counts as "nothing pressed", so the ad object of a view can be passed in without
    // checking that an ad is up.
    if (!root) return false;
    // The label must match exactly and the first match decides: the result is what its click()
    // returns, and later buttons with the same label are not tried.
    for (auto* b : root->get_all_in_children<ui::Button>())
      if (b->label_text() == label) return b->click();
    return false;
  }
  Counts seen;
};

// Takes the conditions one at a time: online but not initialised, initialised but offline, then
// both. The last step cuts the connection after a load, which shows that ready() looks at the
// current connection as well as at the loaded ad.
TEST_F(AdManagerTest, NetworksLoadOnlyAfterInitialiseAndOnlyOnline) {
  ads::AdManager& m = ads::ensure_manager(h.engine, test_networks());
  set_online(true);
  h.frames(2);
  EXPECT_FALSE(m.ready(0, AdKind::interstitial)) << "nothing loads before the package is initialised";
  m.initialize();
  set_online(false);
  h.frames(2);
  EXPECT_FALSE(m.ready(0, AdKind::interstitial)) << "offline nothing loads";
  set_online(true);
  h.seconds(1.2);  // the retry after the offline try
  EXPECT_TRUE(m.ready(0, AdKind::interstitial));
  set_online(false);
  EXPECT_FALSE(m.ready(0, AdKind::interstitial)) << "a loaded ad does not count offline";
}

// Each engine carries its own manager: a second run's requests never reach
// the first run's networks, and a destroyed manager is gone from its engine.
TEST_F(AdManagerTest, EachEngineCarriesItsOwnManagerUntilItIsDestroyed) {
  ads::AdManager& m = ads::ensure_manager(h.engine, test_networks());
  EXPECT_EQ(h.engine.ads(), &m);
  EXPECT_EQ(&ads::ensure_manager(h.engine, test_networks()), &m) << "one manager per engine";
  {
    Engine other;
    EXPECT_EQ(other.ads(), nullptr);
    ads::AdManager& second = ads::ensure_manager(other, test_networks());
    EXPECT_NE(&second, &m);
    EXPECT_EQ(other.ads(), &second);
    EXPECT_EQ(h.engine.ads(), &m) << "a second engine leaves this one's manager alone";
    other.destroy_all();
  }
  // Looked up once before a frame has run and once after, so the lookup has to be cleared by
  // destroy() itself and stay cleared when the frame has passed.
  h.engine.destroy(&m.object());
  EXPECT_EQ(h.engine.ads(), nullptr) << "gone from lookups at once";
  h.frames(1);
  EXPECT_EQ(h.engine.ads(), nullptr);
}

TEST_F(AdManagerTest, ZeroFillNeverLoadsAndUnservedKindsNeverLoad) {
  ads::AdsConfig c = test_networks();
  // The networks list is subscripted by position, while ready() and load_now() take a network's
  // index: entry 1 is switched off here and network 3 is asked below.
  c.networks[0].interstitial.fill = 0.0f;
  c.networks[1].rewarded.ready = false;
  ads::AdManager& m = manager(c);
  set_online(true);
  h.seconds(3);
  EXPECT_FALSE(m.ready(0, AdKind::interstitial));
  EXPECT_TRUE(m.ready(0, AdKind::banner));
  EXPECT_FALSE(m.ready(3, AdKind::rewarded));
  // Even a direct load request must not make an unserved kind ready.
  m.load_now(3, AdKind::rewarded);
  EXPECT_FALSE(m.ready(3, AdKind::rewarded));
}

// Operations 4 to 7: which interstitial a request shows, or which notice it raises.
TEST_F(AdManagerTest, InterstitialRequestsFollowReadinessMediationAndNetwork) {
  struct Case {
    const char* what;
    std::vector<int> ready;
    bool online;
    int network;        // -1: the mediation-order request
    int shown;          // network shown, -1 none
    int custom_notice;  // show-custom-interstitial raised
  };
  // Two rows traced: with only 6 loaded, a request for network 0 falls through to 6 and raises no
  // notice; with nothing loaded, the same request shows nothing and raises the custom notice once,
  // but only when online.
  const Case cases[] = {
      {"mediation: first ready in order", {0, 3}, true, -1, 3, 0},
      {"mediation: none ready, online", {}, true, -1, -1, 1},
      {"mediation: none ready, offline", {}, false, -1, -1, 0},
      {"network ready", {0, 6}, true, 0, 0, 0},
      {"network not ready, another is", {6}, true, 0, 6, 0},
      {"network not ready, none is, online", {}, true, 0, -1, 1},
      {"network not ready, none is, offline", {}, false, 0, -1, 0},
      {"unknown network index", {3}, true, 9, 3, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh manager and zeroed counts, otherwise the shown() history and loaded
    // ads of the case before would decide this one.
    h.engine.destroy_all();
    seen = {};
    ads::AdManager& m = manager();
    listen(m);
    // The loads are made online, and the case's own connection state is applied afterwards, just
    // before the request.
    set_online(true);
    for (int n : c.ready) m.load_now(n, AdKind::interstitial);
    set_online(c.online);
    if (c.network < 0)
      m.show_interstitial();
    else
      m.show_interstitial(c.network);
    const int shown = m.shown().empty() ? -1 : m.shown().back().network;
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(seen.custom_interstitial, c.custom_notice) << c.what;
    EXPECT_EQ(view(m).interstitial() != nullptr, c.shown >= 0) << c.what;
  }
}

TEST_F(AdManagerTest, PercentMediationPicksOnlyReadyNetworksWithAShare) {
  ads::AdsConfig c = test_networks();
  c.interstitial_mediation = ads::Mediation::percent;
  // Of 200 picks, shares of 30 and 70 give about 60 and 140 on average. The bounds below ask just
  // for the right order and more than 20 for network 3, which leaves wide room for chance.
  c.interstitial_percent = {{0, 0.0f}, {3, 30.0f}, {6, 70.0f}};
  std::map<int, int> picks;
  for (int i = 0; i < 200; ++i) {
    h.engine.destroy_all();
    ads::AdManager& m = manager(c);
    set_online(true);
    for (int n : {0, 3, 6}) m.load_now(n, AdKind::interstitial);
    m.show_interstitial();
    ASSERT_EQ(m.shown().size(), 1u);
    ++picks[m.shown()[0].network];
  }
  EXPECT_EQ(picks[0], 0) << "a network with no share is never picked";
  EXPECT_GT(picks[6], picks[3]);
  EXPECT_GT(picks[3], 20);
}

TEST_F(AdManagerTest, AdsNotAllowedDropsEveryShowAndAnswersNotAvailable) {
  ads::AdManager& m = manager();
  listen(m);
  set_online(true);
  // Everything is loaded first, so an empty shown() below can't be put down to ads that were not
  // ready.
  for (int n : {0, 3, 6})
    for (AdKind k : {AdKind::banner, AdKind::interstitial, AdKind::rewarded}) m.load_now(n, k);
  m.set_ads_may_be_shown(false);
  m.show_interstitial();
  m.show_interstitial(0);
  m.show_custom_interstitial();
  m.show_banner(ads::BannerPosition::bottom, ads::BannerType::smart);
  // Both flags start at the opposite of the expected answer, so the checks pass only if the
  // callback ran and reported false.
  bool done = false, completed = true;
  m.show_rewarded_video([&](bool c, const std::string&) { done = true, completed = c; });
  EXPECT_TRUE(m.shown().empty());
  EXPECT_EQ(seen.custom_interstitial + seen.show_banner, 0);
  EXPECT_FALSE(m.is_interstitial_ready(0));
  EXPECT_FALSE(m.is_rewarded_video_available());
  EXPECT_TRUE(done);
  EXPECT_FALSE(completed);
}

TEST_F(AdManagerTest, BannerShowsANetworkBannerOrRaisesTheCustomBanner) {
  ads::AdManager& m = manager();
  listen(m);
  set_online(true);
  m.show_banner(ads::BannerPosition::bottom, ads::BannerType::smart);
  EXPECT_EQ(seen.show_banner, 1) << "no network banner ready";
  EXPECT_FALSE(m.is_network_banner_on_screen());

  // The counts run on from here: hide_banner goes to 1 when the network banner appears and to 2 on
  // hide_banner(), and show_banner reaches 2 with the last request.
  m.load_now(6, AdKind::banner);
  m.show_banner(ads::BannerPosition::bottom, ads::BannerType::smart);
  EXPECT_EQ(seen.hide_banner, 1) << "a network banner on screen silences the custom one";
  EXPECT_TRUE(m.is_network_banner_on_screen());
  ASSERT_NE(view(m).banner(), nullptr);
  EXPECT_EQ(m.shown().back().network, 6);

  m.hide_banner();
  EXPECT_EQ(seen.hide_banner, 2);
  EXPECT_FALSE(m.is_network_banner_on_screen());
  EXPECT_EQ(view(m).banner(), nullptr);

  ads::AdsConfig off = test_networks();
  off.banners_enabled = false;
  // Reconfigures the running manager. A banner load is requested as well, so that the fallback
  // comes from the switch and not from a missing load.
  m.configure(off);
  m.load_now(0, AdKind::banner);
  m.show_banner(ads::BannerPosition::top, ads::BannerType::standard);
  EXPECT_EQ(seen.show_banner, 2) << "banners switched off fall back to the custom banner";
  EXPECT_FALSE(m.is_network_banner_on_screen());
}

TEST_F(AdManagerTest, NoticesCallSubscribersInOrderAndSkipOnesThatLeft) {
  ads::Notice n;
  std::vector<int> calls;
  // Declared ahead of the first subscriber, which captures it by reference; the id is filled in by
  // the time raise() runs.
  std::uint64_t second = 0;
  n.subscribe([&] {
    calls.push_back(1);
    n.unsubscribe(second);  // leaves before its turn
  });
  second = n.subscribe([&] { calls.push_back(2); });
  n.subscribe([&] { calls.push_back(3); });
  n.raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  ads::Notice empty;
  empty.raise();
  EXPECT_EQ(empty.size(), 0u);
}

TEST_F(AdManagerTest, TestInterstitialClosesOnlyAfterTwoRealSecondsEvenWhilePaused) {
  ads::AdManager& m = manager();
  set_online(true);
  m.load_now(3, AdKind::interstitial);
  bool closed = false;
  m.show_interstitial(3, [&] { closed = true; });
  EXPECT_FALSE(m.ready(3, AdKind::interstitial)) << "a shown ad is used up and reloads";
  // The waits below still have to move the ad on with game time stopped, so its countdown must run
  // on unscaled time.
  h.engine.set_time_scale(0.0f);  // the pause menu stops game time right after asking
  GameObject* ad = view(m).interstitial();
  ASSERT_NE(ad, nullptr);
  EXPECT_NE(ad->find_descendant("TestAdBadge"), nullptr);
  h.seconds(1.0);
  EXPECT_FALSE(press(ad, "CLOSE")) << "the close button is not there yet";
  // 1.0 s plus 1.1 s makes 2.1 s, just past the two seconds after which the button appears.
  h.seconds(1.1);
  EXPECT_TRUE(press(ad, "CLOSE"));
  h.frames(1);
  EXPECT_TRUE(closed);
  EXPECT_EQ(view(m).interstitial(), nullptr);
}

TEST_F(AdManagerTest, RewardedVideoReportsCompletionAfterFiveSecondsOrNotWhenSkipped) {
  ads::AdManager& m = manager();
  set_online(true);
  m.load_now(0, AdKind::rewarded);
  EXPECT_TRUE(m.is_rewarded_video_available());
  std::vector<std::pair<bool, std::string>> results;
  auto record = [&](bool c, const std::string& who) { results.emplace_back(c, who); };
  m.show_rewarded_video(record);
  h.seconds(4.5);
  EXPECT_TRUE(results.empty());
  // 4.5 s is short of the five-second video and 5.2 s is past it, so the report has to fall
  // between the two checks.
  h.seconds(0.7);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].first);
  EXPECT_EQ(results[0].second, "test network 0");

  m.load_now(6, AdKind::rewarded);
  m.show_rewarded_video(record);
  h.seconds(1.0);
  EXPECT_TRUE(press(view(m).rewarded(), "SKIP"));
  h.frames(1);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[1].first);
  // Six more seconds outlast a full video, so a completion still pending from the skipped one
  // would show up as a third result.
  h.seconds(6);
  EXPECT_EQ(results.size(), 2u) << "a skipped video reports once";
}

TEST_F(AdManagerTest, BadConfigurationFieldsAreLoggedAndKeepTheirDefaults) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Each row has one bad value and the text its log entry must contain. Nested fields are named by
  // their path, so a fill of 2 in the first network is reported as networks[0].banner.fill.
  const Case cases[] = {
      {"[1,2]", "not a JSON object"},
      {R"({"ads_may_be_shown": "yes"})", "ads_may_be_shown"},
      {R"({"load_seconds": -1})", "load_seconds"},
      {R"({"networks": [{"index": 12}]})", "networks[0].index"},
      {R"({"networks": [{"index": 1, "banner": {"fill": 2}}]})", "networks[0].banner.fill"},
      {R"({"banner_order": [0, "x"]})", "banner_order"},
      {R"({"interstitial_mediation": {"mode": "lottery"}})", "interstitial_mediation"},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    ads::AdsConfig cfg = ads::parse_ads_config(c.json, "ads.json");
    EXPECT_TRUE(capture.contains(c.field)) << c.json;
    // Checked for every row, so one bad field must not disturb the others: the row with
    // load_seconds -1 still ends at 1.5, and so does the input that is an array.
    EXPECT_TRUE(cfg.ads_may_be_shown) << c.json;
    EXPECT_FLOAT_EQ(cfg.load_seconds, 1.5f) << c.json;
  }
  // Reads the real configuration from the source tree, so adding or removing a network there means
  // changing the count below.
  ads::AdsConfig shipped = ads::load_ads_config(std::string(RF_SOURCE_DIR) + "/assets/config/ads.json");
  EXPECT_EQ(shipped.networks.size(), 3u);
  EXPECT_NE(shipped.network(0), nullptr) << "the network the \"admob\" key selects is configured";
}

}  // namespace
}  // namespace rf::test
