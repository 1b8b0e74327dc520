/*
 * Offers a rewarded video and hands out its reward. Enabling and starting both check for an
 * available video; the result can hide the button or, for the revive offer, switch the HUD's life
 * panel. A press gives the ad manager a callback that leads to CompleteMethod, where the flags
 * pick a single reward in a fixed order.
 */
#include "ads/reward_video_interface.h"

#include "ads/promo_common.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "race/HudLink.h"

namespace rf {

void reward_video_interface::on_enabled() { check_video(); }
void reward_video_interface::on_started() { check_video(); }

HudLink* reward_video_interface::level_interface() {
  // The search by tag is repeated while the handle is empty, so a call made before the HUD exists
  // does not settle the answer.
  if (!ingameGUI_script)
    if (GameObject* o = engine().find_with_tag(tags::ingamegui)) ingameGUI_script = o->get<HudLink>();
  return ingameGUI_script.get();
}

void reward_video_interface::check_video() {
  ads::AdManager* m = promo::ad_manager(engine());
  const bool available = m && m->is_rewarded_video_available();
  if (available) {
    if (revive_functionality)
      if (HudLink* g = level_interface()) g->show_LifePanel(true);
    return;
  }
  // Without a video an ordinary button hides its own object, while the revive button leaves itself
  // alone and reports to the HUD.
  if (!revive_functionality)
    object().set_active(false);
  else if (HudLink* g = level_interface())
    g->show_LifePanel(false);
}

void reward_video_interface::watch_video_pressed() {
  ads::AdManager* m = promo::ad_manager(engine());
  if (!m) {
    log::problem("reward_video_interface: there is no ad manager to play a video");
    return;
  }
  // The callback may arrive after this component is gone, so it holds a handle and tests it before
  // use.
  m->show_rewarded_video([self = Handle<reward_video_interface>(this)](bool completed, const std::string& who) {
    if (self) self->CompleteMethod(completed, who);
  });
  // Hidden at once, so the offer cannot be taken twice (the completion still reaches it).
  if (is_double_coins) object().set_active(false);
}

void reward_video_interface::CompleteMethod(bool completed, const std::string& advertiser) {
  if (!completed) return;
  log::info("rewarded video completed (" + advertiser + ")");
  if (is_double_coins) {
    if (HudLink* g = level_interface()) g->reward_video_add_coins();
    object().set_active(false);
  } else if (revive_functionality) {
    if (HudLink* g = level_interface()) g->Give_The_Life(1);
  } else if (is_any_panel_to_enable) {
    if (GameObject* p = panel_to_enable_for_reward.get()) p->set_active(true);
    // The draw includes both ends but random_range_end is excluded, hence the minus one: 0 and 10
    // give 0 to 9 coins.
    const int coins = random_coins_or_not ? engine().random().range(random_range_start, random_range_end - 1) : how_much_coins_to_give;
    last_gift = coins;
    if (ui::Text* t = coins_text.get()) t->set_text(std::to_string(coins));
    keys::set(player_prefs(), keys::total_coins, keys::get(player_prefs(), keys::total_coins) + coins);
    // The hook is optional and runs after the new total has been stored.
    if (game_hooks(engine()).refresh_counters) game_hooks(engine()).refresh_counters(engine());
  }
}

void reward_video_interface::panel_close_button() {
  object().set_active(false);
  if (GameObject* p = panel_to_enable_for_reward.get()) p->set_active(false);
}

}  // namespace rf
