/*
 * Fetches cross-promotion content over HTTP in coroutines and keeps it in lists that other
 * components read by slot. on_created builds the addresses, sizes the lists and then starts the
 * routines; each waits for its answer before writing, so a slot stays empty until its content
 * arrives. Usable slots start at 1. The picture numbers and received counts are static, shared by
 * every instance. reassign_string has to run before a picture number is appended, because it
 * resets the picture address to the bare folder.
 */
#include "ads/Get_Data_From_Server.h"

#include <vector>

#include "ads/ads_settings.h"
#include "ads/promo_text.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/net/http_client.h"

namespace rf {

void Get_Data_From_Server::on_created() {
  object().set_tag(tags::ads_obj);
  reassign_string();
  // Only an object without a parent is registered to survive scene loads.
  if (!object().parent()) engine().keep_across_loads(&object());

  // The extra element makes room for slots numbered from 1: eight links need nine elements. The
  // lists must have their size before a routine starts, since the routines check bounds against it
  // and never grow them.
  top_new_games_links.assign(static_cast<std::size_t>(total_inst_ads + 1), {});
  Inst_images.assign(static_cast<std::size_t>(how_many_inst_games_have_to_fetch + 1), nullptr);
  inst_links.assign(static_cast<std::size_t>(how_many_inst_games_have_to_fetch + 1), {});
  native_images.assign(static_cast<std::size_t>(total_native_ads + 1), nullptr);
  native_links.assign(static_cast<std::size_t>(total_native_ads + 1), {});
  native_names.assign(static_cast<std::size_t>(total_native_ads + 1), {});

  // A server the settings do not name is not asked: its surfaces keep the
  // game's built-in content.
  const bool inst_server = serves_inst();
  // The two servers depend on separate settings: interstitials follow account_nature_is, while
  // native content follows the family of account_is, so one can be served without the other.
  const bool native_server = !promo::family_host(engine(), promo::family_of_account(account_is)).empty();
  start_routine("country_lookup", country_lookup(engine()));
  if (native_server) start_routine("DownloadNativeLinks", DownloadNativeLinks());
  if (inst_server) start_routine("DownloadTopNewGamesLinks", DownloadTopNewGamesLinks());

  // A random start spreads the pictures over the runs. The number doubles as the file name, so 3
  // appends "3.jpg" to the folder set by reassign_string, and DownloadInstLinks uses it to find
  // the matching link.
  inst_random_no = engine().random().range(1, total_inst_ads);
  inst_images_account_string += std::to_string(inst_random_no) + ".jpg";
  if (inst_server) {
    start_routine("DownloadInstLinks", DownloadInstLinks());
    start_routine("DownloadInstImage", DownloadInstImage());
  }

  native_random_no = 1;
  native_images_account_string += "1.jpg";
  if (native_server) start_routine("DownloadNativeImage", DownloadNativeImage());
}

bool Get_Data_From_Server::serves_inst() const { return !promo::family_host(engine(), account_nature_is).empty(); }

// Addresses are rebuilt from scratch, which drops a file name appended earlier. An account out of
// range or without a code returns early: the interstitial addresses are then already set, while
// the native ones and account_name_is keep their previous values.
void Get_Data_From_Server::reassign_string() {
  const std::string inst_base = promo::family_host(engine(), account_nature_is);
  const std::string folder =
      inst_base + (screen_type_is == promo::screen_type::landscape ? "/inst/" : "/potrait/inst/");
  inst_images_account_string = folder;
  inst_links_account_string = folder + "inst_links.html";
  const auto& accounts = promo::account_tables(engine()).accounts;
  if (account_is < 0 || account_is >= static_cast<int>(accounts.size()) ||
      accounts[static_cast<std::size_t>(account_is)].empty())
    return;
  const std::string& code = accounts[static_cast<std::size_t>(account_is)];
  // With code "ab1", the icons lie under "/ab1/native/" on the family's host, and the link list
  // there is "native_links_ab1.html".
  const std::string native = promo::family_host(engine(), promo::family_of_account(account_is)) + "/" + code + "/native/";
  native_images_account_string = native;
  native_links_account_string = native + "native_links_" + code + ".html";
  account_name_is = code;
}

void Get_Data_From_Server::check_more_inst_images() {
  reassign_string();
  // This counts pictures received, not requested, so a failed download does not use up one of the
  // allowed pictures.
  if (inst_counter >= how_many_inst_games_have_to_fetch) return;
  // Picture numbers run from 1 and wrap: with eight in total, 7 is followed by 8 and then by 1.
  if (inst_random_no >= total_inst_ads) inst_random_no = 0;
  inst_random_no += 1;
  inst_images_account_string += std::to_string(inst_random_no) + ".jpg";
  if (serves_inst()) start_routine("DownloadInstImage", DownloadInstImage());
}

std::string Get_Data_From_Server::get_inst_link(int temp) const {
  if (temp < 0 || temp >= static_cast<int>(inst_links.size())) return {};
  return inst_links[static_cast<std::size_t>(temp)];
}

promo::Picture Get_Data_From_Server::get_inst_image(int temp) const {
  if (temp < 0 || temp >= static_cast<int>(Inst_images.size())) return nullptr;
  return Inst_images[static_cast<std::size_t>(temp)];
}

std::string Get_Data_From_Server::get_me_random_inst_link() const {
  if (top_new_games_links.size() < 2) return {};
  // The draw covers slots 1 to size - 1, leaving out the unused slot 0; the size check above keeps
  // this range from being empty.
  const int r = engine().random().range(1, static_cast<int>(top_new_games_links.size()) - 1);
  return top_new_games_links[static_cast<std::size_t>(r)];
}

// Fills the link slots in the order in which the pictures are requested. Entries count from 0 and
// pictures from 1, so with picture 7 of 8 first, slots 1 to 4 take entries 6, 7, 0 and 1, the
// links of pictures 7, 8, 1 and 2.
Routine Get_Data_From_Server::DownloadInstLinks() {
  net::RequestPtr req = engine().http().get_text(inst_links_account_string);
  co_await req;
  if (!req->ok()) co_return;
  const auto entries = promo::split_entries(req->text(), promo::links_separators);
  int i = inst_random_no - 1;
  dummy_inst_var = 0;
  for (int slot = 1; slot <= how_many_inst_games_have_to_fetch && slot < static_cast<int>(inst_links.size()); ++slot) {
    if (i >= total_inst_ads) i = 0;
    // A list shorter than expected ends the filling here; the remaining slots keep what they had.
    if (i < 0 || i >= static_cast<int>(entries.size())) break;
    inst_links[static_cast<std::size_t>(slot)] =
        promo::checked_link(entries[static_cast<std::size_t>(i)], "interstitial links");
    dummy_inst_var = slot;
    ++i;
  }
}

Routine Get_Data_From_Server::DownloadInstImage() {
  net::RequestPtr req = engine().http().get_image(inst_images_account_string);
  co_await req;
  if (!req->ok()) {
    log::info("interstitial picture: " + log::printable(req->error()));
    co_return;
  }
  // Slots are given out by arrival: the first picture received goes to slot 1. A failed request
  // returned above without counting, so the next success takes that slot.
  inst_counter += 1;
  // Two requests in flight at once can count past the last slot: that picture is dropped.
  if (inst_counter < static_cast<int>(Inst_images.size()))
    Inst_images[static_cast<std::size_t>(inst_counter)] = req->image();
}

Routine Get_Data_From_Server::DownloadNativeLinks() {
  net::RequestPtr req = engine().http().get_text(native_links_account_string);
  co_await req;
  if (!req->ok()) co_return;
  // One file holds both lists, links first and names after them. With five native ads, entries 0
  // to 4 become links 1 to 5 and entries 5 to 9 become names 1 to 5.
  const auto entries = promo::split_entries(req->text(), promo::links_separators);
  const int n = total_native_ads;
  for (int k = 0; k < n && k < static_cast<int>(entries.size()); ++k)
    if (k + 1 < static_cast<int>(native_links.size()))
      native_links[static_cast<std::size_t>(k + 1)] =
          promo::checked_link(entries[static_cast<std::size_t>(k)], "native links");
  for (int k = n; k < 2 * n && k < static_cast<int>(entries.size()); ++k)
    if (k - n + 1 < static_cast<int>(native_names.size()))
      native_names[static_cast<std::size_t>(k - n + 1)] = promo::checked_name(entries[static_cast<std::size_t>(k)]);
}

Routine Get_Data_From_Server::DownloadNativeImage() {
  // Every icon is asked for at once: one after the other, five slow answers
  // would each take the whole time limit before the next was asked for.
  struct Pending {
    // The icon number is kept with its request because native_random_no has moved on by the time
    // the answer arrives.
    int number;
    net::RequestPtr req;
  };
  std::vector<Pending> pending;
  for (int request = 1; request <= how_many_native_games_have_to_fetch; ++request) {
    pending.push_back({native_random_no, engine().http().get_image(native_images_account_string)});
    // Leaving before the number advances keeps native_random_no at the last icon requested.
    if (request == how_many_native_games_have_to_fetch) break;
    reassign_string();
    if (native_random_no == total_native_ads) native_random_no = 0;
    native_random_no += 1;
    native_images_account_string += std::to_string(native_random_no) + ".jpg";
  }
  // Each icon is stored in the frame its answer arrives, in whatever order.
  while (true) {
    engine().http().poll_for_frame(engine().time().frame);
    std::erase_if(pending, [&](const Pending& p) {
      // An unfinished request stays in the list for the next frame; a finished one is removed
      // whether it succeeded or failed, so a failed icon is not asked for again and cannot keep
      // the loop running.
      if (!p.req->done()) return false;
      if (p.req->ok()) {
        if (p.number >= 0 && p.number < static_cast<int>(native_images.size()))
          native_images[static_cast<std::size_t>(p.number)] = p.req->image();
        native_counter += 1;
      } else {
        log::info("native icon: " + log::printable(p.req->error()));
      }
      return true;
    });
    if (pending.empty()) break;
    co_await next_frame();
  }
}

// Reads the same address as DownloadInstLinks but keeps the file's own order: entry 0 goes to slot
// 1, whatever picture was drawn. get_me_random_inst_link draws from this list.
Routine Get_Data_From_Server::DownloadTopNewGamesLinks() {
  net::RequestPtr req = engine().http().get_text(inst_links_account_string);
  co_await req;
  if (!req->ok()) co_return;
  // Commas only: a file written with line breaks keeps them inside its entries.
  const auto entries = promo::split_entries(req->text(), ",");
  for (int k = 0; k < total_inst_ads && k < static_cast<int>(entries.size()); ++k)
    if (k + 1 < static_cast<int>(top_new_games_links.size()))
      top_new_games_links[static_cast<std::size_t>(k + 1)] =
          promo::checked_link(entries[static_cast<std::size_t>(k)], "top new games links");
}

Get_Data_From_Server* Get_Data_From_Server::find(Engine& e) {
  GameObject* o = e.find_with_tag(tags::ads_obj);
  return o ? o->get<Get_Data_From_Server>() : nullptr;
}

// A free function, so that GeoData and the fetcher can both start it without sharing a component;
// its result reaches them only through the stored preference.
Routine country_lookup(Engine& engine) {
  // No lookup named, no lookup: nothing is stored, and a missing country
  // passes the country gate (storing the failure country would shut it).
  if (promo::settings(engine).geo_page.empty()) co_return;
  net::RequestPtr req = engine.http().get_text(promo::settings(engine).geo_page);
  co_await req;
  if (!req->ok()) {
    keys::set(engine.player_prefs(), keys::which_country, "Pakistan");
    co_return;
  }
  // A reply without a usable country leaves the stored value as it was, unlike a failed request,
  // which overwrites it.
  if (auto country = promo::country_from_geo_reply(req->text())) keys::set(engine.player_prefs(), keys::which_country, *country);
}

}  // namespace rf
