/*
 * Shows one randomly picked panel at a time while the component is enabled, hiding all of them
 * before each change, and opens store pages through promo::store_page.
 */
#include "ads/custom_ad_panel.h"

#include "ads/promo_common.h"

namespace rf {

void custom_ad_panel::on_enabled() { start_routine("rotate", rotate()); }
void custom_ad_panel::on_disabled() { stop_all_routines(); }

Routine custom_ad_panel::rotate() {
  for (;;) {
    // An empty list would make the upper bound -1, so that turn only waits.
    if (!panels.empty()) {
      const auto r = static_cast<std::size_t>(engine().random().range(0, static_cast<int>(panels.size()) - 1));
      off_all_panels();
      if (GameObject* p = panels[r].get()) p->set_active(true);
    }
    co_await wait_game(5.0f);
  }
}

void custom_ad_panel::off_all_panels() {
  for (auto& p : panels)
    if (GameObject* o = p.get()) o->set_active(false);
}

void custom_ad_panel::open_link(const std::string& pkg_id) { engine().app().open_url(promo::store_page(engine(), pkg_id)); }

}  // namespace rf
