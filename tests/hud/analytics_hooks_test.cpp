// The level-complete event as the HUD's success panel carries it: the ads
// hooks find the panel through the level interface and send nothing until
// the panel holds the reporter.
#include "ads/ads_fixture.h"

#include "ads/ads_services.h"
#include "ads/level_complete_analytics.h"
#include "hud/InGameGUI.h"
#include "persistence/game_hooks.h"

namespace rf::test {
namespace {

using AnalyticsEventsTest = AnalyticsAdsTest;

TEST_F(AnalyticsEventsTest, ReviveAndCompletionGoThroughTheHooks) {
  promo::install_ads_hooks(h.engine);
  GameManager::level_no = 7;
  game_hooks(h.engine).revive_event();
  ASSERT_EQ(events->events().size(), 1u);
  EXPECT_EQ(events->events()[0].name, "rdfire_Level_Revive") << "no level number in the name";
  EXPECT_EQ(std::get<std::int32_t>(events->events()[0].data.at("revive_")), 1);

  GameObject* hud = h.engine.create("Hud");
  hud->set_tag("ingamegui");
  auto* gui = hud->add<InGameGUI>();
  GameObject* success = h.engine.create("SuccessPanel");
  success->set_active(false);
  gui->level_success_panel = success;
  game_hooks(h.engine).level_complete_event(7);
  EXPECT_EQ(events->events().size(), 1u) << "a success panel without the reporter reports nothing";
  success->add<level_complete_analytics>();
  game_hooks(h.engine).level_complete_event(7);
  ASSERT_EQ(events->events().size(), 2u);
  EXPECT_EQ(events->events()[1].name, "rdfire_Level_Complete");
  EXPECT_EQ(std::get<std::int32_t>(events->events()[1].data.at("level_number")), 7);
  promo::remove_ads_hooks(h.engine);
}

}  // namespace
}  // namespace rf::test
