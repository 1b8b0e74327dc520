/*
 * Each time the component is enabled it makes sure it has a banner, looking one up by tag if none
 * was assigned, then opens or closes it. A failed lookup stops there and is tried again at the
 * next enabling.
 */
#include "ads/BannerHandlerScript.h"

#include "ads/custom_banner_timer.h"
#include "ads/promo_common.h"
#include "platform/core/log.h"

namespace rf {

void BannerHandlerScript::on_enabled() {
  if (!banner_script) {
    log::problem("Banner Script has not been assigned to " + object().name() + ", trying to get it from tag");
    GameObject* o = engine().find_with_tag(tags::custom_banner_timer);
    if (!o) {
      log::problem("Could not find custom_banner_timer tag on any gameobject");
      return;
    }
    auto* b = o->get<custom_banner_timer>();
    if (!b) {
      log::problem("Could not find custom_banner_timer script on it's gameobject");
      return;
    }
    banner_script = b;
  }
  SendBannerCall();
}

void BannerHandlerScript::SendBannerCall() {
  // When offline the banner is left as it was, neither opened nor closed.
  if (!promo::online(engine())) return;
  ads::AdManager* m = promo::ad_manager(engine());
  if (!m) {
    promo::dev_error("I got ADvertizement gameobject as null");
    return;
  }
  custom_banner_timer* b = banner_script.get();
  if (!b) return;
  if (m->is_network_banner_on_screen() || hideOnThisPanel)
    b->close_btn_banner();
  else
    b->on_btn_banner();
}

}  // namespace rf
