/*
 * Rotates one banner through game slots, with rand as the shared state: rotate picks the slot and
 * fills the icon and name from it, and open_link opens the entry at the same index. on_created,
 * on_enabled and the ad manager's show notice all lead to on_btn_banner, which restarts the
 * rotation; the hide notice and a refused ads check stop it and hide the banner. Content is copied
 * from Get_Data_From_Server on start and again on each turn.
 */
#include "ads/custom_banner_timer.h"

#include "ads/Get_Data_From_Server.h"
#include "ads/promo_common.h"

namespace rf {

void custom_banner_timer::on_created() {
  object().set_tag(tags::custom_banner_timer);
  follow_ads_setting();
}

void custom_banner_timer::follow_ads_setting() {
  if (promo::ads_may_be_shown(engine())) {
    on_btn_banner();
  } else {
    stop_all_routines();
    disable_all();
  }
}

void custom_banner_timer::on_enabled() {
  if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
  if (ads::AdManager* m = promo::ad_manager(engine())) {
    // The callbacks hold a handle and test it, so a notice that comes after the component is gone
    // does nothing.
    const Handle<custom_banner_timer> self(this);
    hide_sub_ = m->hide_custom_banner_notice.subscribe([self] {
      if (self) self->close_btn_banner();
    });
    show_sub_ = m->show_custom_banner_notice.subscribe([self] {
      if (self) self->on_btn_banner();
    });
  }
  follow_ads_setting();
}

void custom_banner_timer::on_disabled() {
  if (ads::AdManager* m = promo::ad_manager(engine())) {
    m->hide_custom_banner_notice.unsubscribe(hide_sub_);
    m->show_custom_banner_notice.unsubscribe(show_sub_);
  }
  hide_sub_ = show_sub_ = 0;
}

void custom_banner_timer::on_started() {
  if (!promo::online(engine())) {
    stop_all_routines();
    disable_all();
    return;
  }
  if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
  if (Get_Data_From_Server* f = server_script.get())
    promo::copy_native_content(*f, engine().app().identifier, game_images, games_links, game_names);
}

void custom_banner_timer::on_btn_banner() {
  // Stopping first keeps a repeated show notice from running two rotations at once.
  stop_all_routines();
  if (!promo::online(engine())) {
    disable_all();
    return;
  }
  rand = engine().random().range(1, 5);
  // A disabled component cannot run its rotation; the notice may still reach it.
  if (is_active_and_enabled()) start_routine("rotate", rotate());
}

Routine custom_banner_timer::rotate() {
  for (;;) {
    // The banner is made at start-up, before any download lands: each turn
    // takes whatever the fetcher holds by now.
    if (!server_script)
      if (Get_Data_From_Server* f = Get_Data_From_Server::find(engine())) server_script = f;
    if (Get_Data_From_Server* f = server_script.get())
      promo::copy_native_content(*f, engine().app().identifier, game_images, games_links, game_names);
    if (GameObject* b = banner_obj.get()) {
      b->set_active(true);
      rand = engine().random().range(1, 5);
      // Picks start at 1, so entry 0 is not shown, and pick 5 needs a list of at least six. A
      // shorter list leaves the widget as it was.
      if (ui::RawImage* i = icon.get(); i && rand < static_cast<int>(game_images.size()))
        promo::show_picture(i, game_images[static_cast<std::size_t>(rand)]);
      if (ui::Text* t = game_name.get(); t && rand < static_cast<int>(game_names.size()))
        t->set_text(game_names[static_cast<std::size_t>(rand)]);
    } else {
      promo::dev_error("Banner obj not assigned");
    }
    co_await wait_game(3.0f);
  }
}

void custom_banner_timer::close_btn_banner() {
  stop_all_routines();
  disable_all();
}

void custom_banner_timer::disable_all() {
  if (GameObject* b = banner_obj.get())
    b->set_active(false);
  else
    promo::dev_error("Banner obj not assigned");
}

void custom_banner_timer::open_link() {
  // The stored entry goes to open_url as it is, without promo::store_page. The bounds test makes a
  // tap do nothing while the list is too short for the pick.
  if (rand >= 0 && rand < static_cast<int>(games_links.size()))
    engine().app().open_url(games_links[static_cast<std::size_t>(rand)]);
}

}  // namespace rf
