// The watch-video buttons of the level's panels: doubled coins and the revive
// offer reach the level interface (its coins, its panels) and the level
// bootstrap.
#include "ads/ads_fixture.h"

#include "ads/promo_builders.h"
#include "ads/reward_video_interface.h"
#include "hud/InGameGUI.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/ui_build.h"
#include "race/race_messages.h"

namespace rf::test {
namespace {

using ads::AdKind;

// Stands in for the level bootstrap: counts the revives it is asked for.
class ReviveProbe : public Component {
 public:
  int revives = 0;
  void revive_OnCheckPoint() { ++revives; }
  RF_MESSAGES(on<&ReviveProbe::revive_OnCheckPoint>(msg::revive_OnCheckPoint))
};

// Builds both ends of a reward: the level interface that receives it and the button that earns it.
// A test calls level_interface() before button(), because attaching a revive button already
// switches the offer's content.
class RewardTest : public AdsTest {
 protected:
  void SetUp() override {
    m = &manager();
    set_online(true);
    canvas = &ui::make_canvas(h.engine, "Hud")->object();
  }
  // A level interface with the panels the rewards touch.
  InGameGUI* level_interface() {
    GameObject* o = h.engine.create("InGameGUI");
    o->set_tag("ingamegui");
    auto* g = o->add<InGameGUI>();
    for (auto* slot : {&g->doubled_panel, &g->get_A_Life, &g->video_LifeContent, &g->buy_LifeContent}) {
      GameObject* p = h.engine.create("panel", canvas);
      // Hidden at first, so a panel found active later was opened by the code under test.
      p->set_active(false);
      *slot = p;
    }
    GameObject* gs = h.engine.create("GameStarter");
    gs->set_tag("gamestarter");
    probe = gs->add<ReviveProbe>();
    return g;
  }
  reward_video_interface* button(const promo::RewardSetup& r) {
    ui::Button* b = ui::make_button(h.engine, canvas, "Watch", ui::Layout::rect(0, 0, 200, 80), "WATCH");
    return promo::attach_reward_video(*b, r);
  }
  ads::AdManager* m = nullptr;
  GameObject* canvas = nullptr;
  ReviveProbe* probe = nullptr;
};

TEST_F(RewardTest, DoubleCoinsWinsOverTheCoinGiftAndTheButtonHidesWhenPressed) {
  InGameGUI* g = level_interface();
  g->level_coins = 460;
  keys::set(store(), keys::total_coins, 1000);
  // Loaded before the button is made, so that the button finds a video ready and stays visible.
  m->load_now(0, AdKind::rewarded);
  promo::RewardSetup r;
  // Both rewards are set on purpose: the doubling must be given and the gift panel must stay
  // closed.
  r.is_double_coins = true;
  r.is_any_panel_to_enable = true;
  reward_video_interface* v = button(r);
  GameObject* gift = h.engine.create("Gift", canvas);
  gift->set_active(false);
  v->panel_to_enable_for_reward = gift;
  ASSERT_TRUE(v->object().active_self());
  v->watch_video_pressed();
  EXPECT_FALSE(v->object().active_self()) << "the offer cannot be taken twice";
  // Gives the video time to end and its reward to arrive.
  h.seconds(5.5);
  // No race was won here, so the 460 were never paid into the 1000. The reward adds 2 * 460 = 920
  // and also leaves the doubled figure in level_coins.
  EXPECT_EQ(keys::get(store(), keys::total_coins), 1000 + 920);
  EXPECT_EQ(g->level_coins, 920);
  EXPECT_TRUE(g->doubled_panel->active_self());
  EXPECT_FALSE(gift->active_self()) << "only the first set flag is rewarded";
}

TEST_F(RewardTest, ReviveButtonGivesTheLifeAndPicksTheOffersContent) {
  InGameGUI* g = level_interface();
  promo::RewardSetup r;
  r.revive_functionality = true;
  reward_video_interface* v = button(r);
  EXPECT_TRUE(g->buy_LifeContent->active_self()) << "no video: the offer shows its other option";
  EXPECT_TRUE(v->object().active_self()) << "a revive button never hides itself";
  m->load_now(0, AdKind::rewarded);
  // The content is chosen when the button is enabled, so loading a video is not enough: the button
  // is switched off and on to make it choose again.
  v->object().set_active(false);
  v->object().set_active(true);
  EXPECT_TRUE(g->video_LifeContent->active_self());
  // Opened by hand, since no crash is played; the reward has to close it.
  g->get_A_Life->set_active(true);
  v->watch_video_pressed();
  h.seconds(5.5);
  EXPECT_EQ(probe->revives, 1);
  EXPECT_FALSE(g->get_A_Life->active_self());
}

}  // namespace
}  // namespace rf::test
