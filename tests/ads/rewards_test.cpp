// Rewarded video, rate and share: what each watch-video button gives and
// when it hides, the rate dialog and the rate-or-more-games button, and the
// share call through the share bridge.
#include "ads_fixture.h"

#include "ads/ads_services.h"
#include "ads/promo_builders.h"
#include "ads/rate_us_check.h"
#include "ads/rate_us_panel.h"
#include "ads/reward_video_interface.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "platform/ads/test_ad_views.h"
#include "platform/ui/ui_build.h"

namespace rf::test {
namespace {

using ads::AdKind;

// Runs the reward buttons, the rate dialogs and the share call on a canvas of their own, then
// reads the outcome back from the stored preferences, the opened addresses and the share recorder.
// SetUp takes the ad manager online, and button() puts a reward component on a new button. Order
// matters: a rewarded video has to be loaded before its button is made, or the button hides. Some
// tests press the button and let simulated time pass, while others call CompleteMethod to deliver
// a finished video directly.
class RewardTest : public AdsTest {
 protected:
  void SetUp() override {
    m = &manager();
    set_online(true);
    canvas = &ui::make_canvas(h.engine, "Hud")->object();
  }
  reward_video_interface* button(const promo::RewardSetup& r) {
    ui::Button* b = ui::make_button(h.engine, canvas, "Watch", ui::Layout::rect(0, 0, 200, 80), "WATCH");
    return promo::attach_reward_video(*b, r);
  }
  ads::AdManager* m = nullptr;
  GameObject* canvas = nullptr;
};

// No load_now call and no frame comes before the check, so the hiding has to happen while the
// component is being attached.
TEST_F(RewardTest, WithoutAVideoANonReviveButtonHidesItself) {
  promo::RewardSetup r;
  r.is_any_panel_to_enable = true;
  reward_video_interface* v = button(r);
  EXPECT_FALSE(v->object().active_self());
}

TEST_F(RewardTest, SkippedVideoGivesNothingAndLeavesTheButton) {
  keys::set(store(), keys::total_coins, 50);
  m->load_now(0, AdKind::rewarded);
  promo::RewardSetup r;
  r.is_any_panel_to_enable = true;
  reward_video_interface* v = button(r);
  h.frames(1);  // on screen before the player can press it
  v->watch_video_pressed();
  h.seconds(1.0);
  // The cast is to a reference, so a view of another type throws and fails the test instead of
  // giving a null pointer.
  auto& view = dynamic_cast<ads::CanvasAdView&>(m->view());
  ASSERT_NE(view.rewarded(), nullptr);
  // The skip control is found by its label, so changing that text means changing it here too;
  // without a match nothing is clicked and the video plays on.
  for (auto* b : view.rewarded()->get_all_in_children<ui::Button>())
    if (b->label_text() == "SKIP") b->click();
  // With the second before the skip this makes 7 s, longer than the 5.5 s in which the free-coins
  // test sees a whole video through, so a reward that came late would still be caught.
  h.seconds(6.0);
  EXPECT_EQ(keys::get(store(), keys::total_coins), 50);
  EXPECT_TRUE(v->object().active_self());
}

TEST_F(RewardTest, FreeCoinsGiftOutsideALevelAddsTheAmountAndShowsIt) {
  keys::set(store(), keys::total_coins, 10);
  m->load_now(0, AdKind::rewarded);
  // The last argument is the gift: 10 stored coins plus 100 must give 110 below.
  reward_video_interface* v = promo::make_free_coins_button(h.engine, canvas, ui::Layout::rect(0, 0, 200, 80), canvas, 100);
  ASSERT_TRUE(v->object().active_self());
  v->watch_video_pressed();
  h.seconds(5.5);
  EXPECT_EQ(keys::get(store(), keys::total_coins), 110);
  EXPECT_TRUE(v->panel_to_enable_for_reward->active_self());
  // The panel shows the size of the gift, not the new total of 110.
  EXPECT_EQ(v->coins_text->text, "100");
  // Closing the panel takes the button away with it, which the two checks below hold to.
  v->panel_close_button();
  EXPECT_FALSE(v->panel_to_enable_for_reward->active_self());
  EXPECT_FALSE(v->object().active_self());

  // The level-only rewards do nothing here.
  promo::RewardSetup d;
  d.is_double_coins = true;
  m->load_now(0, AdKind::rewarded);
  reward_video_interface* dbl = button(d);
  // Reports a completed video without playing one, so only the reward step itself is under test.
  dbl->CompleteMethod(true, "test network 0");
  EXPECT_EQ(keys::get(store(), keys::total_coins), 110);
}

// With 400 even draws from ten values, the chance of missing a given one is 0.9 to the power 400,
// far below one in a billion, so the test can demand all ten without fixing a seed.
TEST_F(RewardTest, RandomGiftIsFromTheStartUpToButNotIncludingTheEnd) {
  m->load_now(0, AdKind::rewarded);
  promo::RewardSetup r;
  r.is_any_panel_to_enable = true;
  r.random_coins_or_not = true;
  r.random_range_start = 0;
  r.random_range_end = 10;
  reward_video_interface* v = button(r);
  std::set<int> seen;
  int total = 0;
  // Starting from zero lets the stored total be compared directly with the sum of the gifts.
  keys::set(store(), keys::total_coins, 0);
  for (int i = 0; i < 400; ++i) {
    v->CompleteMethod(true, "test network 0");
    seen.insert(v->last_gift);
    total += v->last_gift;
  }
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 9);
  // Smallest 0, largest 9 and ten distinct values together prove that every whole number in the
  // range was drawn.
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(keys::get(store(), keys::total_coins), total);
}

TEST_F(RewardTest, RateOrMoreGamesFollowsTheAnswer) {
  links::rate_us_link = "market://details?id=com.roadfire.game";
  links::more_games_link = "https://store.example.org/developer";
  struct Case {
    int answer;
    const char* label;
    const char* link;
    const char* icon;
  };
  const Case cases[] = {
      {1, "RATE US", "market://details?id=com.roadfire.game", "icon_rate"},
      {0, "MORE GAMES", "https://store.example.org/developer", "icon_more"},
  };
  for (const Case& c : cases) {
    // The answer is stored before the button is made because the label, icon and link are chosen
    // from it at that point.
    keys::set(store(), keys::yes_no_rate_us, c.answer);
    rate_us_check* r = promo::make_rate_or_more_games_button(h.engine, canvas, ui::Layout::rect(0, 0, 300, 80));
    auto* b = r->object().get<ui::Button>();
    EXPECT_EQ(b->label_text(), c.label);
    // The link check below looks only at the last opened address, so a second handler opening
    // another page first would go unnoticed without this count.
    EXPECT_EQ(b->on_click.size(), 1u) << "its only click handler";
    EXPECT_EQ(r->icon->texture, net::ui_texture(h.engine, promo::builtin_picture(h.engine, c.icon).get()));
    b->click();
    EXPECT_EQ(h.engine.app().opened_urls.back(), c.link);
  }
  // The level's answer to "do you like the game" runs the enable step again.
  keys::set(store(), keys::yes_no_rate_us, 1);
  rate_us_check* r = promo::make_rate_or_more_games_button(h.engine, canvas, ui::Layout::rect(0, 0, 300, 80));
  keys::set(store(), keys::yes_no_rate_us, 0);
  // Changing the stored answer does not by itself touch a button already made; the named message
  // makes it read the answer again.
  h.engine.send_by_name(&r->object(), "enable_step");
  EXPECT_EQ(r->object().get<ui::Button>()->label_text(), "MORE GAMES");
}

TEST_F(RewardTest, RateDialogsOpenTheRatePageOrQuit) {
  links::rate_us_link = "market://details?id=com.roadfire.game";
  rate_us_panel* level = promo::make_rate_dialog(h.engine, canvas, true);
  level->object().set_active(true);
  // The flag is static, shared by all rate dialogs; activating the dialog raises it and pressing
  // rate lowers it again.
  EXPECT_TRUE(rate_us_panel::is_rate_us);
  level->rate_us_ingame_pressed();
  EXPECT_FALSE(rate_us_panel::is_rate_us);
  EXPECT_FALSE(level->object().active_self());
  EXPECT_EQ(keys::get(store(), keys::rate_us_pressed), 1);
  EXPECT_EQ(h.engine.app().opened_urls.back(), links::rate_us_link);

  rate_us_panel* menu = promo::make_rate_dialog(h.engine, canvas, false);
  menu->object().set_active(true);
  // Checked before the press, so the request seen afterwards can only come from closing the
  // dialog.
  EXPECT_FALSE(h.engine.app().quit_requested);
  menu->close_main_menu_pressed();
  EXPECT_TRUE(h.engine.app().quit_requested) << "closing the leaving dialog quits the game";
}

TEST_F(RewardTest, ShareGoesThroughTheBridgeOnAndroidOnly) {
  links::rate_us_link = "market://details?id=com.roadfire.game";
  promo::install_ads_hooks(h.engine);
  GameObject* ads_obj = h.engine.create("AdsObject");
  ads_obj->set_tag("ads_obj");
  ads_obj->add<Share>();
  h.frames(1);
  game_hooks(h.engine).share_game();
  EXPECT_TRUE(shares->shared.empty());
  EXPECT_TRUE(logs.contains("no share sheet on Linux"));

  // Clears the Linux run's object so that a single share component carries the tag in the second
  // half.
  h.engine.destroy_all();
  // Set before the new component is added, since its start-up frame already logs whether the
  // plugin class was found.
  h.engine.app().platform = "Android";
  ads_obj = h.engine.create("AdsObject");
  ads_obj->set_tag("ads_obj");
  ads_obj->add<Share>();
  h.frames(1);
  EXPECT_TRUE(logs.contains("sharePluginClass is not null"));
  game_hooks(h.engine).share_game();
  ASSERT_EQ(shares->shared.size(), 1u);
  EXPECT_EQ(shares->shared[0].headline, "Roadfire");
  EXPECT_EQ(shares->shared[0].subject, "Real awesome game");
  // The message ends with the rate link set at the top of this test.
  EXPECT_EQ(shares->shared[0].text, "Try this game as a challenge market://details?id=com.roadfire.game");
  EXPECT_TRUE(logs.contains("share call start"));
  EXPECT_TRUE(logs.contains("share call end"));
  // This test installed the hooks by hand, so it also takes them out.
  promo::remove_ads_hooks(h.engine);
}

}  // namespace
}  // namespace rf::test
