/*
 * Turns the game's ad requests into calls on the engine's ad manager. The gated request checks its
 * conditions and passes on to the ungated one, which translates the network key into an index; the
 * network-specific request chooses between these and the custom interstitial by level and
 * readiness. The manager is fetched anew for each request and may be null.
 */
#include "ads/ad_requests.h"

#include "ads/custom_banner_timer.h"
#include "ads/promo_common.h"
#include "ads/read_date.h"
#include "persistence/run_fields.h"
#include "platform/core/log.h"

namespace rf::promo {

int network_index_of(std::string_view ad_is) {
  struct Key {
    std::string_view key;
    int index;
  };
  static constexpr Key table[] = {{"admob", 0},    {"chartboost", 3}, {"vendorads", 4},
                                  {"heyzap", 5},   {"applovin", 6},   {"facebook", 7}};
  for (const Key& k : table)
    if (k.key == ad_is) return k.index;
  return -1;
}

void show_ad_with_date_checker(Engine& engine, const std::string& ad_is) {
  if (!country_gate_passes(engine.player_prefs()) || !read_date::dev_release) return;
  show_ad_without_date_checker(engine, ad_is);
}

void show_ad_without_date_checker(Engine& engine, const std::string& ad_is) {
  ads::AdManager* m = engine.ads();
  if (!m) return;
  const int n = network_index_of(ad_is);
  if (n >= 0)
    m->show_interstitial(n);
  else
    m->show_interstitial();
}

// With a limit of 5, level 6 drops the key and uses the mediation order, while level 5 still asks
// for the named network.
void show_ad_network_specific(Engine& engine, const std::string& ad_is, int untillWhichLevel) {
  if (GameManagerRunFields::level_no > untillWhichLevel) {
    show_ad_without_date_checker(engine);
    return;
  }
  const int n = network_index_of(ad_is);
  // Returning here keeps an unknown key from reaching show_ad_without_date_checker, which would
  // answer it with the mediation order.
  if (n < 0) return;
  ads::AdManager* m = engine.ads();
  if (!m) return;
  if (m->is_interstitial_ready(n))
    show_ad_without_date_checker(engine, ad_is);
  else
    m->show_custom_interstitial();
}

void Show_Banner(Engine& engine) {
  if (ads::AdManager* m = engine.ads()) m->show_banner(ads::BannerPosition::bottom, ads::BannerType::smart);
}

void Hide_Banner(Engine& engine) {
  if (ads::AdManager* m = engine.ads()) m->hide_banner();
}

// Writing the found object back to banner_script lets later calls skip the tag lookup and its log
// line.
void Hide_Banner_silencing(const GameObject& caller, Handle<GameObject>& banner_script) {
  custom_banner_timer* b = banner_script ? banner_script->get<custom_banner_timer>() : nullptr;
  if (!b) {
    log::problem("Banner Script has not been assigned to " + caller.name() + ", trying to get it from tag");
    if (GameObject* o = caller.engine().find_with_tag(tags::custom_banner_timer)) {
      b = o->get<custom_banner_timer>();
      if (b)
        banner_script = o;
      else
        log::problem("Could not find custom_banner_timer script on it's gameobject");
    }
  }
  if (b) {
    b->stop_all_routines();
    b->disable_all();
  }
  // Runs whether or not a custom banner was found, so the manager's banner is hidden in either
  // case.
  Hide_Banner(caller.engine());
}

}  // namespace rf::promo
