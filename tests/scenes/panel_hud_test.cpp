// A menu slide-in on the race's level interface: it comes back to its place,
// brings out its follow-up objects, and tells the HUD, whose rate decision
// runs.
#include <gtest/gtest.h>

#include "hud/InGameGUI.h"
#include "menus/curveMove.h"
#include "menus/curve_move_disable.h"
#include "platform/app/services.h"
#include "race/GameManager.h"
#include "support/harness.h"

namespace rf::test {
namespace {

TEST(PanelTweens, SlideInsComeBackToTheirPlaceAndTellTheHud) {
  Harness h;
  GameManager::level_no = 2;
  GameObject* hud = h.engine.create("Hud");
  hud->set_tag("ingamegui");
  auto* gui = hud->add<InGameGUI>();
  GameObject* rate = h.engine.create("RatePanel");
  rate->set_active(false);
  gui->rate_us_panel = rate;

  GameObject* panel = h.engine.create("Success");
  panel->set_local_position(glm::vec3(30.0f, 40.0f, 0.0f));
  GameObject* buttons = h.engine.create("Buttons");
  panel->set_active(false);
  auto* move = panel->add<curveMove>();
  move->quickSlideDistance = {0, -160, 0};
  move->effect_completed_msg = true;
  move->next_obj = {buttons};
  h.engine.set_time_scale(0.0f);
  panel->set_active(true);
  h.frames(1);
  EXPECT_LT(panel->local_position().y, -100.0f);  // moved away, then one step back
  EXPECT_EQ(panel->local_position().x, 30.0f);
  EXPECT_FALSE(buttons->active_self());
  const int revealed = frames_until(h, [&] { return buttons->active_self(); });
  EXPECT_NEAR(revealed, 16, 2);  // step 0.4 at 0.025 a frame
  EXPECT_TRUE(rate->active_self()) << "the HUD's rate decision ran (an even level)";
  frames_until(h, [&] { return move->incrementStep >= 1.0f; });
  h.frames(1);
  EXPECT_EQ(panel->local_position(), glm::vec3(30.0f, 40.0f, 0.0f));

  // The slide that leaves: gone once it has arrived.
  GameObject* notice = h.engine.create("Notice");
  notice->set_active(false);
  auto* leave = notice->add<curve_move_disable>();
  leave->speed = 2.0f;
  h.engine.set_time_scale(1.0f);
  notice->set_active(true);
  h.frames(2);
  EXPECT_TRUE(notice->active_self());
  EXPECT_LE(frames_until(h, [&] { return !notice->active_self(); }), 40);
}

}  // namespace
}  // namespace rf::test
