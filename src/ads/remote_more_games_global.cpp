/*
 * Requests a random page of a global-family account at start and again after scene loads, and
 * stores the link it replies with. Each round rebuilds the page prefix, draws a page number and
 * replaces the running request. The scene watch is reset on enabling, so update reacts only to
 * loads after that.
 */
#include "ads/remote_more_games_global.h"

#include "ads/account_tables.h"
#include "ads/links.h"
#include "ads/promo_text.h"
#include "platform/net/http_client.h"

namespace rf {

void remote_more_games_global::on_enabled() { watch_.reset(engine()); }

void remote_more_games_global::on_started() {
  build_account_string();
  fetch_new_url();
}

void remote_more_games_global::update() {
  if (!watch_.loaded_since(engine())) return;
  build_account_string();
  fetch_new_url();
}

void remote_more_games_global::build_account_string() {
  const auto& table = promo::account_tables(engine()).more_games_global;
  if (account_name_is < 0 || account_name_is >= static_cast<int>(table.size()) ||
      table[static_cast<std::size_t>(account_name_is)].empty())
    return;
  const std::string& m = table[static_cast<std::size_t>(account_name_is)];
  // A row "abc" gives the host followed by /abc/abc_, and fetch_new_url completes it with a number
  // from 1 to 3 and .html.
  account_string = promo::family_host(engine(), promo::account_type::global_account) + "/" + m + "/" + m + "_";
}

void remote_more_games_global::fetch_new_url() {
  if (engine().app().platform != "Android") return;
  if (promo::family_host(engine(), promo::account_type::global_account).empty()) return;  // no server named
  serverUrl = account_string + std::to_string(engine().random().range(1, 3)) + ".html";
  stop_routine("WaitForRequest");
  start_routine("WaitForRequest", WaitForRequest());
}

Routine remote_more_games_global::WaitForRequest() {
  net::RequestPtr req = engine().http().get_text(serverUrl);
  co_await req;
  // A failure needs no retry flag here, because the next scene load sends a new request anyway.
  if (!req->ok()) co_return;
  if (std::string link = promo::checked_link(req->text(), "more-games page"); !link.empty())
    links::more_games_link1 = link;
}

}  // namespace rf
