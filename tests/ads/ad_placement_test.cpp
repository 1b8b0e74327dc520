// When the game asks for ads: the release gate and the country gate, the
// gated, ungated and network-specific requests, the banner methods and the
// silencing of the custom banner.
#include "ads_fixture.h"

#include "ads/ad_requests.h"
#include "ads/ads_services.h"
#include "ads/custom_banner_timer.h"
#include "ads/promo_builders.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"

namespace rf::test {
namespace {

using ads::AdKind;

// Drives the gate through the static members of read_date, which outlive a single object; the
// fixture puts them back before each test.
class ReleaseGateTest : public AdsTest {
 protected:
  // Fixes the clock before the component is added, because the decision is taken while read_date
  // is being added: the tests check dev_release straight after this call, with no frame in
  // between.
  read_date* start_up(read_date::Day today) {
    read_date::clock = [today] { return today; };
    return h.engine.create("date_checker")->add<read_date>();
  }
};

TEST_F(ReleaseGateTest, ReleaseDayAndLaterOpenTheGateAndStoreItForGood) {
  struct Case {
    read_date::Day today;
    bool open;
  };
  // The gate opens on 28 May 2016, and the rows catch a comparison that looks at day, month and
  // year separately. 1 June has a smaller day but a later month, so it is open; 31 December 2015
  // has a larger day and month but an earlier year, so it is closed.
  const Case cases[] = {
      {{27, 5, 2016}, false}, {{28, 5, 2016}, true}, {{29, 5, 2016}, true}, {{1, 6, 2016}, true},
      {{30, 4, 2016}, false}, {{31, 12, 2015}, false}, {{1, 1, 2017}, true}, {{27, 5, 2017}, true},
  };
  for (const Case& c : cases) {
    // Each row needs a store without an earlier decision. Otherwise the 1 stored for 1 June 2016
    // would hold the gate open in the 30 April row.
    h.engine.set_player_prefs(nullptr);
    read_date::dev_release = false;
    read_date* rd = start_up(c.today);
    EXPECT_EQ(read_date::dev_release, c.open) << c.today.date << "." << c.today.month << "." << c.today.year;
    // A closed gate is written too, as 0. Reading the value alone could not tell a stored 0 from
    // an absent key.
    EXPECT_TRUE(keys::has(store(), keys::dev_rel.name));
    EXPECT_EQ(keys::get(store(), keys::dev_rel), c.open ? 1 : 0);
    EXPECT_EQ(rd->year, c.today.year);
  }
}

TEST_F(ReleaseGateTest, AnOpenedGateStaysOpenWithoutLookingAtTheDate) {
  start_up({28, 5, 2016});
  ASSERT_TRUE(read_date::dev_release);
  // Clearing the static while keeping the store leaves the stored 1 as the sole reason for the
  // gate to open again. 1 January 2000 would fail the date check, and a year still at 0 proves
  // that the check was skipped.
  read_date::dev_release = false;  // a new run of the program
  read_date* rd = start_up({1, 1, 2000});
  EXPECT_TRUE(read_date::dev_release);
  EXPECT_EQ(rd->year, 0) << "the date is not even read";
}

TEST_F(ReleaseGateTest, PakistanKeepsTheGateClosedOtherSpellingsPass) {
  struct Case {
    const char* country;
    bool ignore_country;
    bool open;
  };
  // The country is compared as an exact string: another letter case or a trailing space no longer
  // matches and the gate opens, as it does for an empty country. The last row shows that
  // ignore_country overrides even the exact match.
  const Case cases[] = {
      {"Pakistan", false, false}, {"pakistan", false, true}, {"PAKISTAN", false, true},
      {"Pakistan ", false, true}, {"Netherlands", false, true}, {"", false, true},
      {"Pakistan", true, true},
  };
  for (const Case& c : cases) {
    h.engine.set_player_prefs(nullptr);
    // The country has to be stored after the store is replaced and before start_up, which decides
    // at once. The 2030 date passes the release check, so the country alone settles each row.
    keys::set(store(), keys::which_country, c.country);
    PreloadingSceneRunFields::ignore_country = c.ignore_country;
    read_date::dev_release = false;
    start_up({1, 1, 2030});
    EXPECT_EQ(read_date::dev_release, c.open) << "'" << c.country << "'";
    EXPECT_EQ(keys::get(store(), keys::dev_rel), c.open ? 1 : 0) << "'" << c.country << "'";
  }
}

// The gate is decided before this run's lookup answers: a first run sees no
// country and opens it, even when the lookup then reports the closed country.
TEST_F(ReleaseGateTest, FirstRunDecidesBeforeTheCountryLookupAnswers) {
  serve({{"/geo.json", R"({"countryCode":"PK","country":"Pakistan"})"}});
  read_date::clock = [] { return read_date::Day{2, 6, 2024}; };
  // The order matters: the date checker decides here, and the country lookup belongs to the ads
  // object built next.
  promo::build_date_checker(h.engine);
  promo::build_ads_object(h.engine);
  EXPECT_TRUE(read_date::dev_release);
  // The answer comes over a real local HTTP request, so frames must run until it is stored.
  ASSERT_TRUE(frames_until([this] { return keys::get(store(), keys::which_country) == "Pakistan"; }));
  EXPECT_EQ(keys::get(store(), keys::dev_rel), 1);
  // The store now holds both the closed country and an opened gate; the stored gate wins.
  read_date::dev_release = false;  // the next run keeps it open
  promo::build_date_checker(h.engine);
  EXPECT_TRUE(read_date::dev_release);
}

class RequestTest : public AdsTest {
 protected:
  void SetUp() override {
    m = &manager();
    set_online(true);
    m->show_custom_interstitial_notice.subscribe([this] { ++custom; });
  }
  // Gives the network of the latest ad shown, or -1 for none. Zero cannot mean none, since it is
  // the index of "admob".
  int shown() const { return m->shown().empty() ? -1 : m->shown().back().network; }
  // Starts over with a new manager, so shown() is -1 again. Ads loaded earlier are gone, and the
  // notice must be subscribed again because the old subscription went with the old manager. The
  // custom counter is not reset here.
  void close_interstitial() {
    h.engine.destroy_all();
    m = &manager();
    set_online(true);
    m->show_custom_interstitial_notice.subscribe([this] { ++custom; });
  }
  ads::AdManager* m = nullptr;
  int custom = 0;
};

// Keys match by exact spelling, including case and spaces; anything else gives -1, which the
// requests treat as no particular network.
TEST_F(RequestTest, NetworkKeysMapExactly) {
  const std::pair<const char*, int> table[] = {{"admob", 0}, {"chartboost", 3}, {"vendorads", 4}, {"heyzap", 5},
                                               {"applovin", 6}, {"facebook", 7},  {"AdMob", -1},    {"", -1},
                                               {"admob ", -1}, {"video", -1}};
  for (auto [key, index] : table) EXPECT_EQ(promo::network_index_of(key), index) << key;
}

TEST_F(RequestTest, GatedRequestWaitsForBothGatesUngatedDoesNot) {
  m->load_now(6, AdKind::interstitial);
  read_date::dev_release = false;
  promo::show_ad_with_date_checker(h.engine);
  EXPECT_EQ(shown(), -1) << "release gate closed: no level-start interstitial";
  promo::show_ad_without_date_checker(h.engine);
  EXPECT_EQ(shown(), 6) << "the pause interstitial ignores the gates";

  // Without a new manager shown() would still report the 6 from the pause request, and the next -1
  // check could not hold.
  close_interstitial();
  m->load_now(6, AdKind::interstitial);
  read_date::dev_release = true;
  // The country is read at request time: changing the stored value below is enough to let the same
  // request through, with no restart.
  keys::set(store(), keys::which_country, "Pakistan");
  promo::show_ad_with_date_checker(h.engine);
  EXPECT_EQ(shown(), -1) << "country gate closed";
  keys::set(store(), keys::which_country, "Netherlands");
  promo::show_ad_with_date_checker(h.engine);
  EXPECT_EQ(shown(), 6);
}

TEST_F(RequestTest, KnownKeyAsksItsNetworkOtherKeysTheMediationOrder) {
  // Both networks are ready, and the test order is 6, 3, 0. An answer of 0 therefore comes from
  // the key, and an answer of 6 from the order.
  m->load_now(0, AdKind::interstitial);
  m->load_now(6, AdKind::interstitial);
  promo::show_ad_without_date_checker(h.engine, "admob");
  EXPECT_EQ(shown(), 0);
  close_interstitial();
  m->load_now(0, AdKind::interstitial);
  m->load_now(6, AdKind::interstitial);
  promo::show_ad_without_date_checker(h.engine, "Admob");
  EXPECT_EQ(shown(), 6) << "an unknown key means no particular network";
}

// The level end asks show_ad_network_specific("admob", 2).
TEST_F(RequestTest, LevelEndPrefersAdmobUpToLevelTwoThenTheMediationOrder) {
  struct Case {
    int level;
    bool admob_ready;
    bool online;
    const char* key;
    int shown;
    int custom;
  };
  // Up to level 2 a known key asks its own network alone: with admob not loaded, the custom
  // interstitial is announced and the ready network 6 is passed over. Offline, neither appears. At
  // level 3 the order 6, 3, 0 decides, so 6 wins although admob is ready. An unknown key at level
  // 1 shows nothing at all.
  const Case cases[] = {
      {1, true, true, "admob", 0, 0},   {2, true, true, "admob", 0, 0},  {1, false, true, "admob", -1, 1},
      {1, false, false, "admob", -1, 0}, {2, false, false, "admob", -1, 0}, {3, true, true, "admob", 6, 0},
      {1, true, true, "nobody", -1, 0},
  };
  for (const Case& c : cases) {
    close_interstitial();
    custom = 0;
    GameManager::level_no = c.level;
    if (c.admob_ready) m->load_now(0, AdKind::interstitial);
    m->load_now(6, AdKind::interstitial);
    // Must follow close_interstitial, which switches the connection back on.
    set_online(c.online);
    promo::show_ad_network_specific(h.engine, c.key, 2);
    EXPECT_EQ(shown(), c.online ? c.shown : -1) << "level " << c.level << " " << c.key;
    EXPECT_EQ(custom, c.custom) << "level " << c.level << " " << c.key;
  }
}

TEST_F(RequestTest, BannerMethodsAskForABottomSmartBannerAndHideEverything) {
  int show_custom = 0, hide_custom = 0;
  m->show_custom_banner_notice.subscribe([&] { ++show_custom; });
  m->hide_custom_banner_notice.subscribe([&] { ++hide_custom; });
  // No network banner is loaded yet, so the request falls back to the custom banner. Once network
  // 0 has one, the same call puts that on screen instead.
  promo::Show_Banner(h.engine);
  EXPECT_EQ(show_custom, 1);
  m->load_now(0, AdKind::banner);
  promo::Show_Banner(h.engine);
  EXPECT_TRUE(m->is_network_banner_on_screen());
  promo::Hide_Banner(h.engine);
  EXPECT_FALSE(m->is_network_banner_on_screen());
  // Two hide notices arrive over the three calls, although Hide_Banner was called once.
  EXPECT_EQ(hide_custom, 2);
}

TEST_F(RequestTest, BootstrapHideBannerFindsTheCustomBannerByTagAndLogsWhy) {
  GameObject* starter = h.engine.create("GameStarter");
  custom_banner_timer* banner = promo::make_custom_banner(h.engine);
  h.frames(1);
  // Starts empty to force the search by tag; the call fills it in through the reference, as
  // checked below.
  Handle<GameObject> banner_script;
  logs.lines.clear();
  promo::Hide_Banner_silencing(*starter, banner_script);
  EXPECT_TRUE(logs.contains("Banner Script has not been assigned to GameStarter, trying to get it from tag"));
  EXPECT_EQ(banner_script.get(), &banner->object());
  EXPECT_FALSE(banner->banner_obj->active_self());

  // A tagged object without the component: logged, and the banners are still hidden.
  h.engine.destroy(&banner->object());
  h.frames(1);
  // Carries the right tag but lacks the component, so the search succeeds and the component lookup
  // fails.
  h.engine.create("Impostor")->set_tag("custom_banner_timer");
  m->load_now(0, AdKind::banner);
  promo::Show_Banner(h.engine);
  ASSERT_TRUE(m->is_network_banner_on_screen());
  Handle<GameObject> none;
  promo::Hide_Banner_silencing(*starter, none);
  EXPECT_TRUE(logs.contains("Could not find custom_banner_timer script on it's gameobject"));
  EXPECT_FALSE(m->is_network_banner_on_screen());
}

TEST_F(RequestTest, HooksReachTheRequestsLinksAndVideoReadiness) {
  promo::install_ads_hooks(h.engine);
  GameHooks& g = game_hooks(h.engine);
  links::rate_us_link = "market://details?id=com.roadfire.game";
  links::more_games_link1 = "https://store.example.org/dev";
  links::privacy_link = "https://example.org/privacy";
  g.open_link("rate");
  g.open_link("more_games");
  g.open_link("privacy");
  // An unknown name opens nothing, so the list below has three entries, in call order.
  g.open_link("nonsense");
  EXPECT_EQ(h.engine.app().opened_urls,
            (std::vector<std::string>{links::rate_us_link, links::more_games_link1, links::privacy_link}));
  EXPECT_FALSE(g.rewarded_video_ready());
  m->load_now(0, AdKind::rewarded);
  EXPECT_TRUE(g.rewarded_video_ready());
  GameManager::level_no = 1;
  m->load_now(0, AdKind::interstitial);
  g.show_ad_network_specific("admob", 2);
  EXPECT_EQ(shown(), 0);
  // Removal leaves the hooks empty, so code that calls one must first test that it is set.
  promo::remove_ads_hooks(h.engine);
  EXPECT_FALSE(static_cast<bool>(game_hooks(h.engine).open_link));
}

}  // namespace
}  // namespace rf::test
