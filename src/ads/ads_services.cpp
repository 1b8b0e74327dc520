/*
 * Wires the advertising, analytics, network and share services into an engine and takes them out
 * again. start_ads_services installs the services, then the game hooks through which gameplay code
 * reaches them, and a report section. frame_ads_services has to run regularly, since it polls the
 * HTTP client and pumps the analytics. stop_ads_services removes hooks and services and leaves a
 * fixed copy of the report section behind. The hooks hold a reference to the engine, so they must
 * be removed before it is destroyed.
 */
#include "ads/ads_services.h"

#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/Get_Data_From_Server.h"
#include "ads/Share.h"
#include "ads/ad_requests.h"
#include "ads/ads_settings.h"
#include "ads/level_complete_analytics.h"
#include "ads/links.h"
#include "ads/menu_links.h"
#include "ads/read_date.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "platform/ads/ad_manager.h"
#include "platform/ads/share_bridge.h"
#include "platform/analytics/analytics.h"
#include "platform/app/report.h"
#include "platform/core/log.h"
#include "platform/net/http_client.h"
#include "race/HudLink.h"

namespace rf::promo {
namespace {

const char* kind_text(ads::AdKind k) {
  return k == ads::AdKind::banner ? "banner" : k == ads::AdKind::interstitial ? "interstitial" : "rewarded";
}

// Without an ad manager, "shown" is an empty list and "network_banner_on_screen" is left out
// altogether, so a reader of the report must allow for the missing key. The two received counts
// are statics of the fetcher, not values of this engine.
nlohmann::json report_section(const Engine& engine) {
  nlohmann::json j = nlohmann::json::object();
  nlohmann::json shown = nlohmann::json::array();
  if (ads::AdManager* m = engine.ads()) {
    for (const auto& s : m->shown()) shown.push_back({{"kind", kind_text(s.kind)}, {"network", s.network}});
    j["network_banner_on_screen"] = m->is_network_banner_on_screen();
  }
  j["shown"] = shown;
  j["release_gate_open"] = read_date::dev_release;
  j["country"] = keys::get(engine.player_prefs(), keys::which_country);
  j["internet"] = engine.http().reachability() != Reachability::not_reachable;
  j["inst_pictures_received"] = Get_Data_From_Server::inst_counter;
  j["native_icons_received"] = Get_Data_From_Server::native_counter;
  j["analytics_queued"] = engine.analytics().queued().size();
  return j;
}

// The network services the settings leave out, as a sentence ("" when all are named).
std::string services_not_named(const Settings& s) {
  std::vector<std::string> missing;
  // The server counts as missing only when neither family has a host; with one host named, that
  // family's content can still be fetched.
  if (s.local_host.empty() && s.global_host.empty()) missing.push_back("cross-promotion server");
  if (s.geo_page.empty()) missing.push_back("country lookup");
  if (s.analytics_endpoint.empty()) missing.push_back("analytics service");
  if (missing.empty()) return {};
  std::string out = "the settings name no ";
  // Joins with commas and a final "or": two missing services read "country lookup or analytics
  // service", three read "cross-promotion server, country lookup or analytics service".
  for (std::size_t i = 0; i < missing.size(); ++i)
    out += (i == 0 ? "" : i + 1 == missing.size() ? " or " : ", ") + missing[i];
  return out + (missing.size() == 1 ? ": it is not asked" : ": none of them is asked");
}

}  // namespace

// Fills the engine's hook table with closures that look up managers and components when called,
// not now, so objects created or replaced later are still found. A hook added here also needs
// clearing in remove_ads_hooks.
void install_ads_hooks(Engine& engine) {
  GameHooks& h = game_hooks(engine);
  h.show_banner = [&engine] { Show_Banner(engine); };
  h.hide_banner = [&engine] { Hide_Banner(engine); };
  h.hide_banner_silencing = [](const GameObject& caller, Handle<GameObject>& banner_script) {
    Hide_Banner_silencing(caller, banner_script);
  };
  h.show_ad_with_date_checker = [&engine] { show_ad_with_date_checker(engine); };
  h.show_ad_without_date_checker = [&engine](const std::string& key) { show_ad_without_date_checker(engine, key); };
  h.show_ad_network_specific = [&engine](const std::string& key, int level) {
    show_ad_network_specific(engine, key, level);
  };
  h.rewarded_video_ready = [&engine] {
    ads::AdManager* m = engine.ads();
    return m && m->is_rewarded_video_available();
  };
  // Sends the stored revive count plus one and does not change the stored value: with 2 stored,
  // the event carries 3. Without a fetcher there is no account code to prefix the event name, and
  // nothing is sent.
  h.revive_event = [&engine] {
    Engine* e = &engine;
    Get_Data_From_Server* f = e ? Get_Data_From_Server::find(*e) : nullptr;
    if (!f) return;
    engine.analytics().custom_event(f->account_name_is + "_Level_Revive",
                                      {{"revive_", keys::get(engine.player_prefs(), keys::level_revive) + 1}});
  };
  h.level_complete_event = [&engine](int level) {
    // Only a success panel that carries the reporting component reports.
    Engine* e = &engine;
    // Walks from the tagged interface object through HudLink to the success panel and its
    // reporting component; a missing step ends the walk quietly, without an event or a log line.
    GameObject* hud = e ? e->find_with_tag(tags::ingamegui) : nullptr;
    HudLink* gui = hud ? hud->get<HudLink>() : nullptr;
    GameObject* panel = gui ? gui->success_panel() : nullptr;
    if (auto* a = panel ? panel->get<level_complete_analytics>() : nullptr) a->push_level_complete_data(level);
  };
  // Keys are compared exactly. An unknown one is logged and returns before open_url, so no empty
  // address is opened.
  h.open_link = [&engine](const std::string& which) {
    Engine* e = &engine;
    if (!e) return;
    std::string url;
    if (which == "rate") url = links::rate_us_link;
    else if (which == "more_games") url = links::more_games_link1;
    else if (which == "more_games_store") url = links::more_games_link;
    else if (which == "privacy") url = links::privacy_link;
    else if (which == "fb") url = links::fb_link;
    else {
      log::problem("open_link: no link named '" + which + "'");
      return;
    }
    e->app().open_url(url);
  };
  h.share_game = [&engine] {
    Engine* e = &engine;
    if (!e) return;
    Share* s = nullptr;
    // The Share on the ads object is preferred; only when there is none is the engine searched for
    // another.
    if (GameObject* a = e->find_with_tag(tags::ads_obj)) s = a->get<Share>();
    if (!s) s = e->find_object_of_type<Share>();
    if (s)
      s->share_game();
    else
      log::info("share: no share component in this run");
  };
  // The links are read each time the source is called, so a later change to them shows up without
  // installing the source again.
  set_menu_links_source(engine, [] {
    return MenuLinks{links::rate_us_link, links::more_games_link, links::more_games_link1, links::privacy_link};
  });
}

// Clears every hook that install_ads_hooks sets, and the menu link source with them, so that no
// closure keeps a reference to the engine.
void remove_ads_hooks(Engine& engine) {
  GameHooks& h = game_hooks(engine);
  h.show_banner = nullptr;
  h.hide_banner = nullptr;
  h.hide_banner_silencing = nullptr;
  h.show_ad_with_date_checker = nullptr;
  h.show_ad_without_date_checker = nullptr;
  h.show_ad_network_specific = nullptr;
  h.rewarded_video_ready = nullptr;
  h.revive_event = nullptr;
  h.level_complete_event = nullptr;
  h.open_link = nullptr;
  h.share_game = nullptr;
  set_menu_links_source(engine, nullptr);
}

void start_ads_services(Engine& engine, const ServiceOptions& o) {
  const Settings& s = settings(engine);
  // Only a notice: start-up carries on with whichever services the settings do name.
  if (const std::string unnamed = services_not_named(s); !unnamed.empty()) log::info(unnamed);
  // The client has to be in place before the next line, which hands it the application. With the
  // network option off, a null client takes its place, so callers need no separate check.
  engine.set_http(o.network ? net::make_network_client(s.http) : net::make_null_client());
  engine.http().set_application(&engine.app());
  analytics::QueueConfig qc;
  qc.endpoint = s.analytics_endpoint;
  // Without a data directory the events go to the in-memory service; otherwise to a queue whose
  // path is derived from that directory.
  if (o.data_dir.empty())
    engine.set_analytics(std::make_unique<analytics::MemoryService>());
  else
    engine.set_analytics(std::make_unique<analytics::QueueService>(analytics::queue_path(o.data_dir), qc));
  share::set_plugin(engine, std::make_unique<share::RecordingBridge>());
  links::reset_shared(s);
  ads::ensure_manager(engine, ads::load_ads_config(asset_path(s.ads_config)));
  install_ads_hooks(engine);
  // The section is built whenever a report asks for it, so it shows the state at that moment.
  engine.own<report::Report>().set_section("ads", [&engine] { return report_section(engine); });
}

// Answers are polled for the current frame number before the analytics gets its turn with the same
// client.
void frame_ads_services(Engine& engine) {
  engine.http().poll_for_frame(engine.time().frame);
  engine.analytics().pump(engine.http());
}

void stop_ads_services(Engine& engine) {
  // The hooks go first, because their closures use the services taken away below.
  remove_ads_hooks(engine);
  engine.set_analytics(nullptr);
  engine.set_http(nullptr);
  share::set_plugin(engine, nullptr);
  // A report written after the run reads what the section says now, not an engine that is gone.
  engine.own<report::Report>().set_section("ads", [j = report_section(engine)] { return j; });
}

int analytics_dump(const std::filesystem::path& data_dir, std::ostream& out) {
  return analytics::analytics_dump(data_dir, out);
}

int analytics_dump(const std::filesystem::path& data_dir) { return analytics::analytics_dump(data_dir, std::cout); }

}  // namespace rf::promo
