// The game's own ad surfaces: the custom interstitial and banner (the ad
// package's fallbacks), the per-panel switch, the icon ads, the banner and
// panel sets, the panels in turn and the store buttons; with built-in
// content, with content downloaded from 127.0.0.1, and never this game itself.
#include "ads_fixture.h"

#include "ads/BannerHandlerScript.h"
#include "ads/Custom_Interstitial.h"
#include "ads/Top_new_games.h"
#include "ads/custom_ad_panel.h"
#include "ads/custom_ad_static.h"
#include "ads/custom_banner.h"
#include "ads/custom_banner_timer.h"
#include "ads/native_icon_ad.h"
#include "ads/open_adv_games.h"
#include "ads/promo_builders.h"
#include "ads/promo_catalogue.h"
#include "ads/promo_common.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_build.h"

namespace rf::test {
namespace {

using ads::AdKind;

// Widgets hold a texture number, not a picture. Turning the expected picture into its number the
// same way lets a test ask whether a widget shows exactly that picture.
std::uint32_t tex(const Engine& e, const promo::Picture& p) { return net::ui_texture(e, p.get()); }

// The helpers give a test a fully loaded fetcher, and access to the interstitial's picture and the
// list of opened links.
class PresenterTest : public AdsTest {
 protected:
  // The fetcher with the sample content fully downloaded.
  Get_Data_From_Server* fetched(int first_inst_picture) {
    // Content and draw come before the component, which uses both as it is added. The given number
    // is the picture that lands in slot 1; 8 puts this game's own there.
    serve_sample_content();
    next_random_is(1, 8, first_inst_picture);
    GameObject* o = h.engine.create("AdsObject");
    auto* f = o->add<Get_Data_From_Server>();
    // This has to be EXPECT: the ASSERT macros return without a value and cannot be used in a
    // function that returns a pointer.
    EXPECT_TRUE(downloads_settle());
    return f;
  }
  // The interstitial's picture is itself the button, so a click on it opens the link.
  static ui::Button* picture_button(Custom_Interstitial& ci) { return ci.inst_bg->object().get<ui::Button>(); }
  static bool showing(Custom_Interstitial& ci) { return ci.inst_bg->object().active_self(); }
  // This is a reference to the live list. It grows with each opened link, which is why most tests
  // look at back().
  const std::vector<std::string>& opened() { return h.engine.app().opened_urls; }
};

TEST_F(PresenterTest, CustomInterstitialShowsItsBuiltInPictureBeforeAnyArrived) {
  ads::AdManager& m = manager();
  Custom_Interstitial* ci = promo::make_custom_interstitial(h.engine);
  h.frames(1);
  EXPECT_FALSE(showing(*ci));
  set_online(true);
  m.show_interstitial();  // no network ad ready, online: the package hands over
  ASSERT_TRUE(showing(*ci));
  // Number 0 stands for the built-in picture; the fetched ones are numbered from 1, like the
  // fetcher's slots.
  EXPECT_EQ(ci->random_number_for_links, 0);
  EXPECT_EQ(ci->inst_bg->texture, tex(h.engine, promo::builtin_picture(h.engine, "poster_0")));
  picture_button(*ci)->click();
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened()[0], promo::store_page(h.engine, promo::builtin_interstitial_game().app_id));
  // Following the link also closes the interstitial.
  EXPECT_FALSE(showing(*ci));
}

TEST_F(PresenterTest, CustomInterstitialShowsTheNewestFetchedPictureButNeverThisGame) {
  // Picture 8 is this game's own: the first picture received must not be shown.
  Get_Data_From_Server* f = fetched(8);
  ads::AdManager& m = manager();
  Custom_Interstitial* ci = promo::make_custom_interstitial(h.engine);
  h.frames(1);
  // These two checks make sure slot 1 really holds a picture. Without them the built-in one could
  // appear just because nothing had arrived.
  ASSERT_EQ(Get_Data_From_Server::inst_counter, 1);
  ASSERT_NE(f->get_inst_image(1), nullptr);
  m.show_custom_interstitial();
  ASSERT_TRUE(showing(*ci));
  EXPECT_EQ(ci->random_number_for_links, 0) << "the built-in picture instead of this game";
  // The presenter has its own list of pictures, and this game's is not taken into it, though the
  // fetcher still holds it in slot 1.
  EXPECT_EQ(ci->inst_images[1], nullptr);
  ci->close_btn();

  f->check_more_inst_images();  // picture 1 arrives for slot 2
  ASSERT_TRUE(downloads_settle());
  m.show_custom_interstitial();
  // With a draw of 8, slot 1 has entry 7 and slot 2 wraps to entry 0. That is why picture 1 and
  // the Thunder Trucks link belong together in slot 2.
  EXPECT_EQ(ci->random_number_for_links, 2);
  EXPECT_EQ(ci->inst_bg->texture, tex(h.engine, f->get_inst_image(2)));
  picture_button(*ci)->click();
  EXPECT_EQ(opened().back(), "market://details?id=com.roadfire.thundertrucks");
}

TEST_F(PresenterTest, CustomInterstitialHidesItselfOffline) {
  manager();
  Custom_Interstitial* ci = promo::make_custom_interstitial(h.engine);
  h.frames(1);
  set_online(true);
  ci->Show_Custom_Interstitial();
  ASSERT_TRUE(showing(*ci));
  set_online(false);
  // The second call is needed: the connection is looked at when the interstitial is asked to show,
  // and an offline call hides one that is already on screen.
  ci->Show_Custom_Interstitial();
  EXPECT_FALSE(showing(*ci));
}

// Runs the banner's rotation for a while and collects what it showed.
struct Shown {
  // The slot on show, from 1 to 5. Name and texture are copied with it, so the entry stays valid
  // after the banner has moved on.
  int rand;
  std::string name;
  std::uint32_t texture;
};
// The first entry is what the banner shows on entry, before any time passes; each wait of three
// seconds then brings the next turn. The slot is drawn at random, so one may appear several times
// and another not at all.
std::vector<Shown> watch_banner(Harness& h, custom_banner_timer& b, int rotations) {
  std::vector<Shown> out;
  for (int i = 0; i < rotations; ++i) {
    out.push_back({b.rand, b.game_name->text, b.icon->texture});
    h.seconds(3.0);
  }
  return out;
}

TEST_F(PresenterTest, CustomBannerShowsDownloadedIconsAndNamesExceptThisGame) {
  Get_Data_From_Server* f = fetched(1);
  manager();
  custom_banner_timer* b = promo::make_custom_banner(h.engine);
  h.frames(1);
  ASSERT_TRUE(b->banner_obj->active_self());
  bool saw_fetched = false, saw_own_slot = false;
  // The turns are many enough for slot 5 and the fetched slots to come up. The two flags make the
  // test fail if either kind was never seen, as its checks would then not have run.
  for (const Shown& s : watch_banner(h, *b, 25)) {
    ASSERT_GE(s.rand, 1);
    ASSERT_LE(s.rand, 5);
    if (s.rand == 5) {
      // The fetched fifth icon is this game: the built-in fifth game stays.
      saw_own_slot = true;
      EXPECT_EQ(s.name, "Frost Rally");
      EXPECT_EQ(s.texture, tex(h.engine, promo::builtin_picture(h.engine, "icon_5")));
    } else {
      saw_fetched = true;
      EXPECT_EQ(s.name, f->native_names[static_cast<std::size_t>(s.rand)]);
      EXPECT_EQ(s.texture, tex(h.engine, f->native_images[static_cast<std::size_t>(s.rand)]));
    }
  }
  EXPECT_TRUE(saw_fetched);
  EXPECT_TRUE(saw_own_slot);
  // Whichever slot the rotation stopped at, the link must lead to one of the publisher's games and
  // not to this one.
  b->open_link();
  EXPECT_NE(opened().back().find("com.roadfire."), std::string::npos);
  EXPECT_NE(opened().back(), "market://details?id=com.roadfire.game");
}

TEST_F(PresenterTest, CustomBannerTakesDownloadsThatArriveAfterItStarted) {
  serve_sample_content();
  manager();
  set_online(true);
  custom_banner_timer* b = promo::make_custom_banner(h.engine);
  h.frames(1);
  // Before anything arrived: the built-in games.
  for (const Shown& s : watch_banner(h, *b, 3))
    EXPECT_EQ(s.name, promo::builtin_games()[static_cast<std::size_t>(s.rand - 1)].name);
  GameObject* o = h.engine.create("AdsObject");
  auto* f = o->add<Get_Data_From_Server>();
  ASSERT_TRUE(downloads_settle());
  h.seconds(3.0);  // the next turn takes them
  int fetched_shown = 0;
  for (const Shown& s : watch_banner(h, *b, 25)) {
    // A slot counts as fetched if it has a picture and its link does not name this game's
    // identifier. Slot 5 fails the second condition and keeps the built-in game, so it is skipped
    // here.
    const auto i = static_cast<std::size_t>(s.rand);
    const bool fetched_slot = i < f->native_images.size() && f->native_images[i] && i < f->native_links.size() &&
                              f->native_links[i].find(h.engine.app().identifier) == std::string::npos;
    if (!fetched_slot) continue;
    ++fetched_shown;
    EXPECT_EQ(s.name, f->native_names[i]);
    EXPECT_EQ(s.texture, tex(h.engine, f->native_images[i]));
  }
  // Without this count the loop could pass by skipping each entry.
  EXPECT_GT(fetched_shown, 0);
}

TEST_F(PresenterTest, CustomBannerFollowsTheNoticesAndThePerPanelSwitch) {
  ads::AdsConfig c = test_networks();
  for (auto& n : c.networks) n.banner.fill = 0.0f;  // network banners only when a case loads one
  ads::AdManager& m = manager(c);
  set_online(true);
  custom_banner_timer* b = promo::make_custom_banner(h.engine);
  h.frames(1);
  GameObject* strip = b->banner_obj.get();
  ASSERT_TRUE(strip->active_self());
  m.hide_banner();
  EXPECT_FALSE(strip->active_self());
  // The package is asked for a banner, has none from a network, and gives the place to the custom
  // one, which hide_banner() had taken away.
  m.show_banner(ads::BannerPosition::bottom, ads::BannerType::smart);  // nothing ready: the custom banner
  EXPECT_TRUE(strip->active_self());

  struct Case {
    bool hide_on_panel;
    bool network_banner;
    bool online;
    bool banner_shown;
  };
  // The custom banner appears in one case of the four: the panel does not hide it and no network
  // banner is on show. Either condition alone is enough to keep it away.
  const Case cases[] = {
      {false, false, true, true}, {true, false, true, false}, {false, true, true, false}, {true, true, true, false},
  };
  for (const Case& c : cases) {
    // Each case begins with the banners hidden, so a visible strip afterwards is the result of the
    // panel's switch and not left over from the case before.
    m.hide_banner();
    if (c.network_banner) {
      m.load_now(0, AdKind::banner);
      m.show_banner(ads::BannerPosition::bottom, ads::BannerType::smart);
    }
    GameObject* panel = h.engine.create("Panel");
    // The panel is off while the switch is added, so turning it on is the event that makes the
    // switch act.
    panel->set_active(false);
    promo::add_banner_switch(*panel, c.hide_on_panel);
    panel->set_active(true);
    EXPECT_EQ(strip->active_self(), c.banner_shown) << c.hide_on_panel << c.network_banner;
    h.engine.destroy(panel);
    h.frames(1);
  }

  // Offline the switch does nothing at all.
  m.hide_banner();
  set_online(false);
  GameObject* panel = h.engine.create("Panel");
  // The same switch value made the banner appear in the first case above; offline it leaves the
  // strip hidden.
  promo::add_banner_switch(*panel, false);
  EXPECT_FALSE(strip->active_self());
}

TEST_F(PresenterTest, PerPanelSwitchReportsWhatIsMissing) {
  log::set_development(true);
  GameObject* panel = h.engine.create("ShopPanel");
  panel->set_active(false);
  promo::add_banner_switch(*panel, false);
  // No banner exists yet, so the switch first reports the missing reference and then the failed
  // search by tag.
  panel->set_active(true);
  EXPECT_TRUE(logs.contains("Banner Script has not been assigned to ShopPanel, trying to get it from tag"));
  EXPECT_TRUE(logs.contains("Could not find custom_banner_timer tag on any gameobject"));

  promo::make_custom_banner(h.engine);
  h.frames(1);
  set_online(true);
  // Turning the panel off and on runs the switch again. Now the search finds the banner, and the
  // next missing piece is the ad manager, which this test never creates.
  panel->set_active(false);
  panel->set_active(true);
  EXPECT_TRUE(logs.contains("I got ADvertizement gameobject as null")) << "no ad manager in this run";
}

TEST_F(PresenterTest, NativeIconAdPicksUpContentWhenEnabledAgainAndHidesOffline) {
  serve_sample_content();
  set_online(true);
  GameObject* canvas = &ui::make_canvas(h.engine, "Menu")->object();
  native_icon_ad* n = promo::make_native_icon_ad(h.engine, canvas, ui::Layout::rect(10, 10, 160, 200));
  h.frames(1);
  const auto& builtin = promo::builtin_games();
  // rand counts slots from 1 and the built-in list starts at 0, hence the minus one.
  EXPECT_EQ(n->game_name->text, builtin[static_cast<std::size_t>(n->rand - 1)].name);

  GameObject* o = h.engine.create("AdsObject");
  auto* f = o->add<Get_Data_From_Server>();
  ASSERT_TRUE(downloads_settle());
  // The icon ad started with the built-in games; switching it off and on makes it take what has
  // been downloaded since.
  n->object().set_active(false);
  n->object().set_active(true);
  for (int i = 0; i < 20; ++i) {
    // Slot 5 of the sample content is this game, so the built-in fifth game (index 4) stays there.
    // The other slots show the fetched names.
    const std::string expected = n->rand == 5 ? builtin[4].name : f->native_names[static_cast<std::size_t>(n->rand)];
    EXPECT_EQ(n->game_name->text, expected) << n->rand;
    h.seconds(3.0);
  }

  set_online(false);
  n->object().set_active(false);
  // The ad checks the connection as it is enabled and turns its own object off again, so
  // active_self() is already false on return from this call.
  n->object().set_active(true);
  EXPECT_FALSE(n->object().active_self());
}

TEST_F(PresenterTest, StaticIconAdRotatesBuiltInGamesAndOpensTheirStorePages) {
  GameObject* canvas = &ui::make_canvas(h.engine, "Menu")->object();
  custom_ad_static* s = promo::make_static_icon_ad(h.engine, canvas, ui::Layout::rect(10, 10, 160, 200));
  h.frames(1);
  std::set<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    seen.insert(s->pkg_id);
    h.seconds(2.0);
  }
  // Picks are random and may repeat, so the test asks for three different games in 30 turns, not
  // for a particular order.
  EXPECT_GE(seen.size(), 3u);
  for (const auto& id : seen) EXPECT_TRUE(id.starts_with("com.roadfire.")) << id;
  // The link follows the game on show at the moment of the click, so it is compared with the
  // current pkg_id. The sponsored link ignores the game and opens the privacy page from the
  // settings.
  s->open_link();
  EXPECT_EQ(opened().back(), "market://details?id=" + s->pkg_id);
  s->open_sponsored_link();
  EXPECT_EQ(opened().back(), promo::settings(h.engine).ad_privacy_page);
}

TEST_F(PresenterTest, BannerSetHidesAllWhenEnabledAndShowsOnePerScreenChange) {
  GameObject* canvas = &ui::make_canvas(h.engine, "Menu")->object();
  custom_banner* set = promo::make_banner_set(h.engine, canvas, ui::Layout::rect(0, 600, 1280, 120));
  h.frames(1);
  // active_self() adds 1 for each banner that is switched on, so the result is the number showing.
  auto visible = [&] {
    int n = 0;
    for (auto& b : set->banners) n += b->active_self();
    return n;
  };
  EXPECT_EQ(visible(), 0);
  EXPECT_EQ(h.engine.find_with_tag("custom_banner"), &set->object());
  // The set is reached through its tag and a message, with no pointer to it, so the tag has to
  // stay on the set's own object.
  h.engine.send(h.engine.find_with_tag("custom_banner"), msg::screen_change);
  EXPECT_EQ(visible(), 1);
  set->close_btn_banner();
  EXPECT_EQ(visible(), 0);
}

TEST_F(PresenterTest, AdPanelSetShowsOnePanelAndChangesItEveryFiveSeconds) {
  GameObject* canvas = &ui::make_canvas(h.engine, "Menu")->object();
  custom_ad_panel* p = promo::make_ad_panel_set(h.engine, canvas, ui::Layout::rect(0, 0, 640, 360));
  h.frames(1);
  // The pointers only tell the panels apart. Exactly one panel must be on at each look, and over
  // the twelve looks at least two different ones must have had their turn.
  std::set<GameObject*> shown;
  for (int i = 0; i < 12; ++i) {
    int n = 0;
    for (auto& panel : p->panels)
      if (panel->active_self()) {
        ++n;
        shown.insert(panel.get());
      }
    EXPECT_EQ(n, 1);
    h.seconds(5.0);
  }
  EXPECT_GE(shown.size(), 2u);
}

TEST_F(PresenterTest, PanelsInTurnShowTheNextPanelOnEachAppearance) {
  GameObject* canvas = &ui::make_canvas(h.engine, "Menu")->object();
  GameObject* host = &ui::make_node(h.engine, canvas, "Host", ui::Layout::fill())->object();
  // The host is off while the panels are built, so the first pass of the loop is their first
  // appearance and shows panel 0.
  host->set_active(false);
  more_games* mg = promo::make_more_games_panels(h.engine, host, ui::Layout::fill());
  ASSERT_EQ(mg->games_panels.size(), 3u);
  std::vector<int> order;
  for (int appearance = 0; appearance < 5; ++appearance) {
    host->set_active(true);
    h.frames(1);
    for (int i = 0; i < 3; ++i)
      if (mg->games_panels[static_cast<std::size_t>(i)]->active_self()) order.push_back(i);
    host->set_active(false);
  }
  // With three panels, appearance k shows panel k % 3: the fourth begins again at 0.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(PresenterTest, TopNewGamesOpensAFetchedGameOrThePublishersPage) {
  GameObject* canvas = &ui::make_canvas(h.engine, "Menu")->object();
  links::more_games_link1 = "https://store.example.org/developer";
  Top_new_games* t = promo::make_top_new_games_button(h.engine, canvas, ui::Layout::rect(0, 0, 200, 80));
  h.frames(1);
  t->open_top_new_game();
  EXPECT_EQ(opened().back(), links::more_games_link1) << "no ads object";

  GameObject* o = h.engine.create("AdsObject");
  o->add<Get_Data_From_Server>();  // nothing served: an empty list
  ASSERT_TRUE(downloads_settle());
  // The button started before there was an ads object and found none. Calling on_started() by hand
  // makes it look again, so the empty list is what is tested this time.
  t->on_started();
  t->open_top_new_game();
  EXPECT_EQ(opened().back(), links::more_games_link1) << "empty list";

  // The canvas and the button go as well, so both are made again, this time after the fetcher has
  // its content.
  h.engine.destroy_all();
  Get_Data_From_Server* f = fetched(1);
  canvas = &ui::make_canvas(h.engine, "Menu")->object();
  t = promo::make_top_new_games_button(h.engine, canvas, ui::Layout::rect(0, 0, 200, 80));
  h.frames(1);
  t->open_top_new_game();
  const auto& list = f->top_new_games_links;
  // The choice is random, so any stored link will do. Slot 0 is never filled and is left out of
  // the search.
  EXPECT_NE(std::find(list.begin() + 1, list.end(), opened().back()), list.end());
}

TEST_F(PresenterTest, StoreOpenerDependsOnThePlatform) {
  struct Case {
    const char* platform;
    const char* opened;  // "" for nothing
  };
  // On the iPhone the whole given text follows "id" in the address. On Linux nothing is opened.
  const Case cases[] = {
      {"Android", "market://details?id=com.roadfire.pixelkart"},
      {"WindowsPlayer", "market://details?id=com.roadfire.pixelkart"},
      {"IPhonePlayer", "itms-apps://apps.example/app/idcom.roadfire.pixelkart"},
      {"Linux", ""},
  };
  for (const Case& c : cases) {
    // The list must be emptied for each case, or on Linux the link from the round before would be
    // found.
    h.engine.app().opened_urls.clear();
    h.engine.app().platform = c.platform;
    auto* s = h.engine.create("store")->add<open_adv_games>();
    s->open_link("com.roadfire.pixelkart");
    EXPECT_EQ(opened().empty() ? std::string() : opened().back(), c.opened) << c.platform;
  }
}

TEST_F(PresenterTest, UnassignedWidgetsAreReportedInDevelopmentBuildsAndTheRotationGoesOn) {
  log::set_development(true);
  manager();
  set_online(true);
  GameObject* o = h.engine.create("BareBanner");
  // The component is added bare, with none of its widgets set, so it has to run without a strip,
  // an icon or a name.
  auto* b = o->add<custom_banner_timer>();
  h.frames(1);
  EXPECT_TRUE(logs.contains("Banner obj not assigned"));
  GameObject* n = h.engine.create("BareIcon");
  n->add<native_icon_ad>();
  h.frames(1);
  EXPECT_TRUE(logs.contains("Icon or game name BareIcon is not assigned"));
  // The first report has been seen. Emptying the log means that the one found next comes from a
  // later turn, just after three seconds, and so the rotation has outlived the missing widgets.
  logs.lines.clear();
  h.seconds(3.1);
  EXPECT_TRUE(logs.contains("Banner obj not assigned"));
  EXPECT_TRUE(b->routine_running("rotate"));
}

}  // namespace
}  // namespace rf::test
