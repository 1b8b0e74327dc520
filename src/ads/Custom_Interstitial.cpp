/*
 * Shows a promotional picture whenever the ad manager raises its custom interstitial notice.
 * Enabling lists the component with the engine and subscribes it; disabling undoes both. Each show
 * picks a slot from the shared counter, takes over the fetched link and picture if they are
 * usable, and remembers the slot so that open_game opens the link with the same index.
 */
#include "ads/Custom_Interstitial.h"

#include "ads/Get_Data_From_Server.h"
#include "ads/ads_settings.h"
#include "ads/promo_common.h"

namespace rf {

namespace {
struct EnabledInterstitials {
  std::vector<Handle<Custom_Interstitial>> list;
};
}  // namespace

std::vector<Handle<Custom_Interstitial>>& Custom_Interstitial::enabled_ones(Engine& engine) {
  return engine.own<EnabledInterstitials>().list;
}

void Custom_Interstitial::on_enabled() {
  auto& list = enabled_ones(engine());
  // Drops dead handles and any earlier entry for this component, so enabling it again never lists
  // it twice.
  std::erase_if(list, [this](const Handle<Custom_Interstitial>& h) { return !h || h.get() == this; });
  list.emplace_back(this);
  find_fetcher();
  // The callback holds a Handle instead of this, so a notice that arrives after the component is
  // gone does nothing.
  if (ads::AdManager* m = promo::ad_manager(engine()))
    subscription_ = m->show_custom_interstitial_notice.subscribe([h = Handle<Custom_Interstitial>(this)] {
      if (h) h->Show_Custom_Interstitial();
    });
  if (!promo::ads_may_be_shown(engine())) show_picture(false);
}

void Custom_Interstitial::on_started() {
  random_number_for_links = Get_Data_From_Server::inst_random_no;
  close_btn();
  find_fetcher();
}

void Custom_Interstitial::on_disabled() {
  std::erase_if(enabled_ones(engine()), [this](const Handle<Custom_Interstitial>& h) { return !h || h.get() == this; });
  if (ads::AdManager* m = promo::ad_manager(engine())) m->show_custom_interstitial_notice.unsubscribe(subscription_);
  subscription_ = 0;
}

void Custom_Interstitial::find_fetcher() {
  if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_obj = f;
}

void Custom_Interstitial::show_picture(bool on) {
  if (ui::RawImage* bg = inst_bg.get()) bg->object().set_active(on);
}

void Custom_Interstitial::Show_Custom_Interstitial() {
  if (!promo::online(engine())) {
    show_picture(false);
    return;
  }
  if (inst_images.empty()) return;
  const int counter = Get_Data_From_Server::inst_counter;
  const int last = static_cast<int>(inst_images.size()) - 1;
  // Two downloads in flight can count past the slots; those counts show one of the kept pictures.
  int slot = counter >= 5 || counter > last ? engine().random().range(1, std::min(4, last)) : counter;
  // Catches a negative counter and the single-picture case, where last is 0 and the range above
  // would run from 1 to 0.
  if (slot < 0 || slot > last) slot = 0;
  if (Get_Data_From_Server* f = server_obj.get()) {
    const std::string link = f->get_inst_link(slot);
    promo::Picture image = f->get_inst_image(slot);
    // If any of these tests fails, the slot keeps the link and picture it already had.
    if (!link.empty() && image && promo::promotes_another_game(link, engine().app().identifier)) {
      if (slot < static_cast<int>(links.size())) links[static_cast<std::size_t>(slot)] = link;
      inst_images[static_cast<std::size_t>(slot)] = image;
    }
  }
  // A slot with nothing in it (its picture was this game's own) shows the built-in one.
  if (!inst_images[static_cast<std::size_t>(slot)]) slot = 0;
  // Set after the fallback to slot 0, so the link follows the picture really shown and not the one
  // first chosen.
  random_number_for_links = slot;
  if (ui::RawImage* bg = inst_bg.get()) promo::show_picture(bg, inst_images[static_cast<std::size_t>(slot)]);
  show_picture(true);
}

void Custom_Interstitial::open_game() {
  // An index with no link opens nothing, but the picture is still hidden.
  if (random_number_for_links >= 0 && random_number_for_links < static_cast<int>(links.size()))
    engine().app().open_url(links[static_cast<std::size_t>(random_number_for_links)]);
  show_picture(false);
}

void Custom_Interstitial::open_privacy() { engine().app().open_url(promo::settings(engine()).ad_privacy_page); }

void Custom_Interstitial::close_btn() { show_picture(false); }

}  // namespace rf
