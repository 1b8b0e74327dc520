// What the ads tests share: a headless engine, an HTTP server on 127.0.0.1
// that the settings point both family hosts and the geo page at, the libcurl
// client, the engine's own in-memory preference store, an in-memory analytics
// service, a counting texture binder, and every run-wide value put back as a
// new run has it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "ads/Get_Data_From_Server.h"
#include "ads/account_tables.h"
#include "ads/ads_settings.h"
#include "ads/links.h"
#include "ads/more_games.h"
#include "ads/rate_us_panel.h"
#include "ads/read_date.h"
#include "ads/Share.h"
#include "net_support/local_http_server.h"
#include "persistence/run_fields.h"
#include "platform/ads/ad_manager.h"
#include "platform/ads/consent.h"
#include "platform/ads/share_bridge.h"
#include "platform/analytics/analytics.h"
#include "platform/net/http_client.h"
#include "platform/net/texture_binder.h"
#include "persistence/run_fields.h"
#include "race/GameManager.h"
#include "support/harness.h"

namespace rf::test {

inline std::string promo_folder() { return std::string(RF_SOURCE_DIR) + "/assets/promo/server"; }

/// The promo fetcher's counters and the release and country gates, as a new run has them.
inline void reset_promo_gates() {
  Get_Data_From_Server::inst_random_no = 0;
  Get_Data_From_Server::inst_counter = 0;
  Get_Data_From_Server::native_random_no = 0;
  Get_Data_From_Server::native_counter = 0;
  read_date::dev_release = false;
  read_date::clock = nullptr;
  PreloadingSceneRunFields::ignore_country = false;
}

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    reset_run_state();
    auto events_owned = std::make_unique<analytics::MemoryService>();
    events = events_owned.get();
    h.engine.set_analytics(std::move(events_owned));
    point_settings_at(server.url());
    h.engine.set_http(net::make_curl_client(promo::settings(h.engine).http));
    h.engine.http().set_application(&h.engine.app());
    net::set_texture_binder(h.engine, [n = 0u](const net::Image&) mutable { return ++n; });
    auto bridge = std::make_unique<share::RecordingBridge>();
    shares = bridge.get();
    share::set_plugin(h.engine, std::move(bridge));
  }
  ~AdsTest() override {
    h.engine.destroy_all();
    net::set_texture_binder(h.engine, nullptr);
    h.engine.set_http(nullptr);
    h.engine.set_analytics(nullptr);
    share::set_plugin(h.engine, nullptr);
  }

  void reset_run_state() {
    reset_promo_gates();
    reset_run_fields();
    more_games::counter = 0;
    rate_us_panel::is_rate_us = false;
    Share::sharePluginClass = nullptr;
    h.engine.random().seed(1);
    log::set_development(false);
    promo::set_settings(h.engine, promo::Settings{});
    promo::set_account_tables(h.engine,
                              promo::load_account_tables(std::string(RF_SOURCE_DIR) + "/assets/config/accounts.json"));
    links::reset_shared(promo::settings(h.engine));
  }

  /// The test engine's preference store (in memory).
  prefs::Store& store() { return h.engine.player_prefs(); }

  /// Both family hosts, the geo page and the more-games page on `base`.
  void point_settings_at(const std::string& base) {
    promo::Settings s;
    s.local_host = base;
    s.global_host = base;
    s.geo_page = base + "/geo.json";
    s.more_games_page = base + "/rfmore/rfmore_1.html";
    s.http.connect_timeout_ms = 2000;
    s.http.total_timeout_ms = 4000;
    promo::set_settings(h.engine, s);
    links::reset_shared(s);
  }

  /// Serves the project's sample promotion content.
  void serve_sample_content() { ASSERT_TRUE(server.serve_folder(promo_folder())); }
  /// Serves exactly these paths (handlers; nothing else answers but 404).
  void serve(const std::map<std::string, std::string>& files) {
    for (const auto& [path, body] : files)
      server.server().Get(path, [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "text/plain");
      });
  }

  /// Test networks: 0 ("admob"), 3 and 6, every kind served with full fill, loading at once.
  static ads::AdsConfig test_networks() {
    ads::AdsConfig c;
    c.load_seconds = 0.0f;
    c.retry_seconds = 1.0f;
    for (int i : {0, 3, 6}) {
      ads::NetworkConfig n;
      n.index = i;
      n.name = "test network " + std::to_string(i);
      n.banner = {true, 1.0f};
      n.interstitial = {true, 1.0f};
      n.rewarded = {true, 1.0f};
      c.networks.push_back(n);
    }
    c.interstitial_order = {6, 3, 0};
    c.banner_order = {0, 6};
    c.rewarded_order = {0, 6};
    return c;
  }
  /// The run's ad manager on the test engine, networks started but nothing loaded yet.
  ads::AdManager& manager(const ads::AdsConfig& c = test_networks()) {
    ads::AdManager& m = ads::ensure_manager(h.engine, c);
    m.initialize();
    return m;
  }
  void set_online(bool on) {
    h.engine.app().internet = on ? Reachability::via_local_area : Reachability::not_reachable;
  }

  /// Runs frames until `done` holds (a few seconds of wall time at most).
  bool frames_until(const std::function<bool()>& done, double seconds = 6.0) {
    return pump_until(done, [&] { h.frames(1); }, seconds);
  }
  /// Runs frames until nothing has been downloading for a few frames (a
  /// routine may start its next request only in the frame after the last one ended).
  bool downloads_settle() {
    int idle = 0;
    return frames_until([&] {
      idle = h.engine.http().in_flight() == 0 ? idle + 1 : 0;
      return idle >= 3;
    });
  }

  /// Seeds the engine's random source so its next whole number in [lo, hi] is `want`.
  void next_random_is(int lo, int hi, int want) {
    for (std::uint64_t s = 1; s < 100000; ++s) {
      Random r(s);
      if (r.range(lo, hi) == want) {
        h.engine.random().seed(s);
        return;
      }
    }
    FAIL() << "no seed gives " << want;
  }

  Harness h;
  LocalHttpServer server;
  analytics::MemoryService* events = nullptr;
  share::RecordingBridge* shares = nullptr;
  LogCapture logs;
};

// The analytics events need the ads object, not its downloads.
class AnalyticsAdsTest : public AdsTest {
 protected:
  void SetUp() override {
    h.engine.set_http(net::make_null_client());
    ads_obj = h.engine.create("AdsObject");
    ads_obj->add<Get_Data_From_Server>();
    h.frames(1);
  }
  GameObject* ads_obj = nullptr;
};

}  // namespace rf::test
