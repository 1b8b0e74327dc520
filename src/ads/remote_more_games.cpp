/*
 * Requests one of an account's numbered pages and keeps the link in its reply for the more-games
 * buttons. Starting builds the page prefix from the account table and sends the first request. A
 * failed request sets a flag that lets update ask again on later scene loads.
 */
#include "ads/remote_more_games.h"

#include "ads/account_tables.h"
#include "ads/ads_settings.h"
#include "ads/links.h"
#include "ads/promo_text.h"
#include "platform/net/http_client.h"

namespace rf {

void remote_more_games::on_created() {
  if (serverUrl.empty()) serverUrl = promo::settings(engine()).more_games_page;
}

void remote_more_games::on_enabled() { watch_.reset(engine()); }

void remote_more_games::on_started() {
  const auto& table = promo::account_tables(engine()).more_games;
  if (account_name_is >= 0 && account_name_is < static_cast<int>(table.size()) &&
      !table[static_cast<std::size_t>(account_name_is)].empty()) {
    const std::string& m = table[static_cast<std::size_t>(account_name_is)];
    account_string = promo::family_host(engine(), promo::account_type::local_account) + "/" + m + "/" + m + "_";
  }
  fetch_new_url();
}

void remote_more_games::update() {
  // The watch is asked first so that a load is used up even while no retry is allowed; in the
  // other order, an old load would count as new after a failure.
  if (watch_.loaded_since(engine()) && can_fetch_url) fetch_new_url();
}

void remote_more_games::fetch_new_url() {
  if (engine().app().platform != "Android") return;
  if (promo::family_host(engine(), promo::account_type::local_account).empty()) return;  // no server named
  serverUrl = account_string + std::to_string(engine().random().range(1, 3)) + ".html";
  // The first call has no earlier routine to stop; later ones stop it before starting the next.
  if (once_in_life)
    once_in_life = false;
  else
    stop_routine("WaitForRequest");
  start_routine("WaitForRequest", WaitForRequest());
}

Routine remote_more_games::WaitForRequest() {
  net::RequestPtr req = engine().http().get_text(serverUrl);
  co_await req;
  if (req->ok()) {
    // A refused link comes back empty and leaves the earlier one in place.
    if (std::string link = promo::checked_link(req->text(), "more-games page"); !link.empty())
      links::more_games_link1 = link;
  } else {
    can_fetch_url = true;
  }
}

}  // namespace rf
