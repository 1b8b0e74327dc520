// The settings file and the run's services: shipped defaults that name no
// service, an override file read over them, bad fields refused field by
// field, bounds that a file cannot lift, and a run started and stopped.
#include "ads_fixture.h"

#include <fstream>

#include "ads/ads_services.h"
#include "ads/promo_builders.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "platform/app/report.h"

namespace rf::test {
namespace {

// Feeds small JSON files to the settings reader, and starts and stops the ad services with the
// network off. write() puts each file in the temporary directory and remembers it, and the
// destructor removes them all when the test ends. The reader tests compare the result with the
// settings they began from. The run tests follow a fixed order: start the services, build the ads
// object, alternate engine frames with service frames, then stop.
class SettingsTest : public AdsTest {
 protected:
  // The process id in the name keeps test programs running side by side off each other's files.
  // Within one process the same name is overwritten, which the bad-field cases use by writing
  // bad.json again for each row.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto p = std::filesystem::temp_directory_path() / ("rf_settings_" + std::to_string(::getpid()) + "_" + name);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(p) << text;
    files.push_back(p);
    return p;
  }
  ~SettingsTest() override {
    // A path written several times is listed several times; removing a file that is already gone
    // merely returns false, so the repeats do no harm.
    for (const auto& f : files) std::filesystem::remove(f);
  }
  std::vector<std::filesystem::path> files;
};

TEST_F(SettingsTest, ShippedSettingsNameNoService) {
  promo::Settings s;
  ASSERT_TRUE(promo::load_settings(s));
  // These addresses must be empty, not merely unreachable, because an empty one is what keeps a
  // run from asking anything.
  for (const std::string& host : {s.local_host, s.global_host, s.geo_page, s.more_games_page})
    EXPECT_EQ(host, "");
  EXPECT_TRUE(s.analytics_endpoint.empty());
  EXPECT_EQ(s.http.text_cap, 64u * 1024u);
  EXPECT_EQ(s.http.image_cap, 2u * 1024u * 1024u);
  EXPECT_EQ(s.http.max_width, 2048);
  EXPECT_FALSE(s.share_headline.empty());
  EXPECT_EQ(logs.errors(), 0);
}

TEST_F(SettingsTest, OverrideFileReplacesOnlyWhatItNames) {
  const auto p = write("local.json", R"({"local_host": "http://127.0.0.1:8480/", "geo_page": "http://127.0.0.1:8480/geo.json"})");
  promo::Settings s;
  ASSERT_TRUE(promo::load_settings(s, p));
  EXPECT_EQ(s.local_host, "http://127.0.0.1:8480") << "the trailing / is dropped";
  EXPECT_EQ(s.geo_page, "http://127.0.0.1:8480/geo.json");
  EXPECT_EQ(s.global_host, "");
  std::string problem;
  EXPECT_FALSE(promo::load_settings(s, "/nonexistent/settings.json", &problem));
  EXPECT_EQ(problem, "the settings file does not exist");
  EXPECT_EQ(s.local_host, "") << "a file that cannot be used leaves the shipped settings";
}

TEST_F(SettingsTest, BadFieldsAreRefusedOneByOneAndLogged) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Each row breaks one field: a plain http address that is not local, schemes other than web
  // ones, a number where text belongs, sizes above the bounds and a negative time. The javascript
  // row needs the j delimiter because its text contains a closing bracket followed by a quote,
  // which would end an ordinary raw string early.
  const Case cases[] = {
      {R"({"local_host": "http://promo.example.org"})", "local_host"},
      {R"({"geo_page": "file:///etc/passwd"})", "geo_page"},
      {R"({"analytics_endpoint": "ftp://127.0.0.1/x"})", "analytics_endpoint"},
      {R"j({"ad_privacy_page": "javascript:alert(1)"})j", "ad_privacy_page"},
      {R"({"links": {"fb_link": "data:text/html,hi"}})", "links.fb_link"},
      {R"({"share_headline": 12})", "share_headline"},
      {R"({"http": {"text_cap": 100000000}})", "http.text_cap"},
      {R"({"http": {"image_cap": 50000000}})", "http.image_cap"},
      {R"({"http": {"max_width": 10000}})", "http.max_width"},
      {R"({"http": {"total_timeout_ms": -5}})", "http.total_timeout_ms"},
  };
  const promo::Settings base;
  for (const Case& c : cases) {
    // A new capture for each row, so that a field name logged by an earlier row cannot satisfy
    // this one.
    LogCapture capture;
    promo::Settings s = promo::read_settings(write("bad.json", c.json), base);
    EXPECT_TRUE(capture.contains(c.field)) << c.json;
    // Compared with base rather than with fixed values: a refused field keeps whatever the caller
    // passed in, and its neighbours stay as they were.
    EXPECT_EQ(s.local_host, base.local_host) << c.json;
    EXPECT_EQ(s.geo_page, base.geo_page) << c.json;
    EXPECT_EQ(s.links.fb_link, base.links.fb_link) << c.json;
    EXPECT_EQ(s.http.text_cap, base.http.text_cap) << c.json;
    EXPECT_EQ(s.http.image_cap, base.http.image_cap) << c.json;
    EXPECT_EQ(s.http.max_width, base.http.max_width) << c.json;
  }
  LogCapture capture;
  // Text that does not parse is refused as a whole, and the base settings come back unchanged.
  promo::Settings s = promo::read_settings(write("broken.json", "{not json"), base);
  EXPECT_TRUE(capture.contains("not a JSON object"));
  EXPECT_EQ(s.local_host, base.local_host);
}

// Every address asked for; nothing leaves the process (requests fail as offline).
class RecordingClient final : public net::HttpClient {
 public:
  net::RequestPtr get_text(std::string url) override { return ask(std::move(url), &net::HttpClient::get_text); }
  net::RequestPtr get_image(std::string url) override { return ask(std::move(url), &net::HttpClient::get_image); }
  net::RequestPtr post_json(std::string url, std::string body) override {
    // Posting takes a body as well, so it cannot go through ask() and records its address here.
    asked.push_back(url);
    return offline->post_json(std::move(url), std::move(body));
  }
  void poll() override { offline->poll(); }
  std::size_t in_flight() const override { return offline->in_flight(); }
  const net::Limits& limits() const override { return offline->limits(); }

  std::vector<std::string> asked;

 private:
  // Takes the getter as a member pointer so text and image requests share one path; the call is
  // still virtual and reaches the offline client's own version.
  net::RequestPtr ask(std::string url, net::RequestPtr (net::HttpClient::*get)(std::string)) {
    // Has to copy the address before the next line moves it away.
    asked.push_back(url);
    return (offline.get()->*get)(std::move(url));
  }
  std::unique_ptr<net::HttpClient> offline = net::make_null_client();
};

TEST_F(SettingsTest, ARunWhoseSettingsNameNoServiceAsksNothingStoresNoCountryAndSaysSoOnce) {
  promo::Settings none;
  none.local_host = none.global_host = none.geo_page = none.more_games_page = none.analytics_endpoint = "";
  // Comes before the start, so the services begin with the empty addresses already in place.
  promo::set_settings(h.engine, none);
  h.engine.app().platform = "Android";  // the more-games fetchers ask only there
  LogCapture capture;
  promo::ServiceOptions o;
  o.network = false;
  promo::start_ads_services(h.engine, o);
  auto recording = std::make_unique<RecordingClient>();
  // The engine takes ownership below; this plain pointer is kept to read the list and is valid
  // only while the engine holds the client.
  RecordingClient* client = recording.get();
  // Swapped in before the ads object is built, so requests from its first frames on are recorded.
  h.engine.set_http(std::move(recording));
  promo::build_ads_object(h.engine);
  h.engine.scenes().add("menu", [](Engine&) {});
  // Five frames run before the scene is loaded and five from there on, giving both the first
  // attempt and the repeat time to show themselves.
  for (int i = 0; i < 10; ++i) {
    if (i == 5) h.engine.scenes().load("menu");  // the second lookup and the more-games fetch look again here
    h.frames(1);
    promo::frame_ads_services(h.engine);
  }
  EXPECT_TRUE(client->asked.empty()) << testing::PrintToString(client->asked);
  EXPECT_FALSE(keys::has(store(), keys::which_country.name)) << "no lookup, nothing stored: the country gate stays open";
  int said = 0;
  // Each line that contains the notice adds one, so repeating it on the scene load would give 2
  // and fail.
  for (const auto& l : capture.lines)
    said += l.text.find("no cross-promotion server, country lookup or analytics service") != std::string::npos;
  EXPECT_EQ(said, 1);
  promo::stop_ads_services(h.engine);
}

TEST_F(SettingsTest, ARunStartsItsServicesInstallsTheHooksAndStopsThem) {
  promo::ServiceOptions o;
  o.network = false;
  promo::start_ads_services(h.engine, o);
  ASSERT_NE(h.engine.ads(), nullptr);
  // The hook is a callable that may be empty; the cast asks whether one is installed without
  // calling it.
  EXPECT_TRUE(static_cast<bool>(game_hooks(h.engine).show_ad_network_specific));
  promo::build_ads_object(h.engine);
  promo::build_ads_object(h.engine);  // a second start-up build keeps the first ads object
  EXPECT_EQ(h.engine.find_all_with_tag("ads_obj").size(), 1u);
  for (int i = 0; i < 5; ++i) {
    h.frames(1);
    promo::frame_ads_services(h.engine);
  }
  // A lookup that was made and failed stores this fallback country, unlike the run above, where no
  // lookup took place and the key stayed absent.
  EXPECT_EQ(keys::get(store(), keys::which_country), "Pakistan") << "no network: the lookup failed";
  nlohmann::json j;
  // The report collects its sections from whoever registered with it, so an "ads" entry shows that
  // the running services contribute theirs.
  h.engine.own<report::Report>().fill(j);
  ASSERT_TRUE(j.contains("ads"));
  EXPECT_EQ(j["ads"]["country"], "Pakistan");
  EXPECT_FALSE(j["ads"]["internet"].get<bool>());
  promo::stop_ads_services(h.engine);
  // Stopping has to empty the hook again, so the game cannot call into services that have ended.
  EXPECT_FALSE(static_cast<bool>(game_hooks(h.engine).show_ad_network_specific));
}

}  // namespace
}  // namespace rf::test
