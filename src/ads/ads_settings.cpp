/*
 * Turns JSON settings files into one Settings value, field by field, and hands that value to the
 * engine. load_settings starts from the built-in defaults, lays the shipped file over them and
 * then the override file; settings_object opens and parses a file, and read_object passes its
 * known fields through Reader, so a refused field costs only itself and the layer below shows
 * through. The result stays a plain value until set_settings puts it on the engine, where settings
 * finds it.
 */
#include "ads/ads_settings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/app/services.h"
#include "platform/core/log.h"

namespace rf::promo {
namespace {

using nlohmann::json;

// Decides which check Reader::str applies: fetch_url must pass net::url_allowed, link must pass
// link_scheme_allowed, while text and path get only the type and length checks.
enum class Kind { fetch_url, link, text, path };

// Holds the file name by reference, so the string must outlive the reader; read_object keeps both
// within one call.
struct Reader {
  const std::string& file;
  bool ok = true;
  void bad(const std::string& field, const std::string& why) {
    log::problem(file + ": field '" + field + "' " + why + "; the earlier value is kept");
    ok = false;
  }
  // An absent key leaves out alone, but an empty string passes every kind and replaces it, so an
  // override can clear a value set by the shipped file. out is written only after the last check.
  void str(const json& j, const char* key, std::string& out, Kind kind, const std::string& prefix = "") {
    if (!j.contains(key)) return;
    const std::string field = prefix + key;
    if (!j[key].is_string()) return bad(field, "is not a string");
    std::string v = j[key].get<std::string>();
    if (v.size() > 2048) return bad(field, "is longer than 2048 characters");
    std::string why;
    if (kind == Kind::fetch_url && !v.empty() && !net::url_allowed(v, &why)) return bad(field, "is refused: " + why);
    if (kind == Kind::link && !v.empty() && !link_scheme_allowed(v)) return bad(field, "is not an https, http or store link");
    // The two hosts lose all their trailing slashes, so a value ending in two slashes is stored
    // with none; other fetched pages keep theirs.
    if (kind == Kind::fetch_url)
      while (!v.empty() && v.back() == '/' && (key == std::string("local_host") || key == std::string("global_host")))
        v.pop_back();
    out = std::move(v);
  }
  // T may be narrower than long long, so the range is tested before the cast. 5000.0 is refused
  // because the JSON parser holds it as a floating-point number.
  template <class T>
  void num(const json& j, const char* key, T& out, long long lo, long long hi) {
    if (!j.contains(key)) return;
    if (!j[key].is_number_integer()) return bad(std::string("http.") + key, "is not a whole number");
    const long long v = j[key].get<long long>();
    if (v < lo || v > hi)
      return bad(std::string("http.") + key, "is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    out = static_cast<T>(v);
  }
};

}  // namespace

// The fallback is a function-local static, so the returned reference is valid even with nothing
// installed; a reference taken then keeps showing the defaults after set_settings.
const Settings& settings(const Engine& engine) {
  static const Settings built_in;
  const Settings* s = engine.service<Settings>();
  return s ? *s : built_in;
}

void set_settings(Engine& engine, Settings s) { engine.own<Settings>() = std::move(s); }

std::filesystem::path asset_path(const std::string& p) {
  std::filesystem::path path(p);
  if (path.is_absolute()) return path;
  return std::filesystem::path(assets_root()) / path;
}

namespace {

// The file's top-level object, or nullopt with why it cannot be one.
std::optional<json> settings_object(const std::filesystem::path& file, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    why = "the settings file does not exist";
    return std::nullopt;
  }
  std::ifstream f(file, std::ios::binary);
  std::ostringstream ss;
  if (f) ss << f.rdbuf();
  // An empty file gets past this test and fails in the parse below instead. The directory test is
  // separate because some platforms let a directory be opened as a stream.
  if (!f || std::filesystem::is_directory(file, ec)) {
    why = "the settings file cannot be read";
    return std::nullopt;
  }
  json j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = j.is_discarded() ? "not a JSON object (it is not valid JSON)" : "not a JSON object";
    return std::nullopt;
  }
  return j;
}

Settings read_object(const std::string& name, const json& j, Settings s);

}  // namespace

Settings read_settings(const std::filesystem::path& file, Settings s) {
  std::string why;
  std::optional<json> j = settings_object(file, why);
  if (!j) {
    log::problem(file.string() + ": " + why + "; the earlier settings are kept");
    return s;
  }
  return read_object(file.string(), *j, std::move(s));
}

namespace {

Settings read_object(const std::string& name, const json& j, Settings s) {
  Reader r{name};
  r.str(j, "local_host", s.local_host, Kind::fetch_url);
  r.str(j, "global_host", s.global_host, Kind::fetch_url);
  r.str(j, "geo_page", s.geo_page, Kind::fetch_url);
  r.str(j, "more_games_page", s.more_games_page, Kind::fetch_url);
  r.str(j, "analytics_endpoint", s.analytics_endpoint, Kind::fetch_url);
  r.str(j, "android_store_prefix", s.android_store_prefix, Kind::link);
  r.str(j, "ios_store_prefix", s.ios_store_prefix, Kind::link);
  r.str(j, "ad_privacy_page", s.ad_privacy_page, Kind::link);
  r.str(j, "share_headline", s.share_headline, Kind::text);
  r.str(j, "share_plugin_class", s.share_plugin_class, Kind::text);
  r.str(j, "ads_config", s.ads_config, Kind::path);
  r.str(j, "accounts", s.accounts, Kind::path);
  if (j.contains("links")) {
    const json& l = j["links"];
    if (!l.is_object()) {
      r.bad("links", "is not an object");
    } else {
      r.str(l, "android_app_link", s.links.android_app_link, Kind::link, "links.");
      r.str(l, "android_more_games", s.links.android_more_games, Kind::link, "links.");
      // The two iOS entries are text, not links: the links component appends them to
      // ios_store_prefix.
      r.str(l, "ios_rate_app", s.links.ios_rate_app, Kind::text, "links.");
      r.str(l, "ios_more_app", s.links.ios_more_app, Kind::text, "links.");
      r.str(l, "amazon_app_link", s.links.amazon_app_link, Kind::link, "links.");
      r.str(l, "amazon_more_games", s.links.amazon_more_games, Kind::link, "links.");
      r.str(l, "more_games_link1", s.links.more_games_link1, Kind::link, "links.");
      r.str(l, "privacy_link", s.links.privacy_link, Kind::link, "links.");
      r.str(l, "fb_link", s.links.fb_link, Kind::link, "links.");
    }
  }
  if (j.contains("http")) {
    const json& h = j["http"];
    if (!h.is_object()) {
      r.bad("http", "is not an object");
    } else {
      // Upper ends keep a configuration from lifting the bounds past sane values.
      r.num(h, "connect_timeout_ms", s.http.connect_timeout_ms, 100, 60000);
      r.num(h, "total_timeout_ms", s.http.total_timeout_ms, 100, 120000);
      r.num(h, "text_cap", s.http.text_cap, 1024, 64 * 1024);
      r.num(h, "image_cap", s.http.image_cap, 1024, 2 * 1024 * 1024);
      r.num(h, "max_width", s.http.max_width, 1, 2048);
      r.num(h, "max_height", s.http.max_height, 1, 2048);
      r.num(h, "max_redirects", s.http.max_redirects, 0, 5);
    }
  }
  return s;
}

}  // namespace

bool load_settings(Settings& out, const std::filesystem::path& override_file, std::string* problem) {
  Settings s = read_settings(asset_path("config/settings.json"), Settings{});
  bool ok = true;
  if (!override_file.empty()) {
    std::string why;
    // The file is parsed before s is moved from, so on failure s still holds the shipped settings
    // for out. A bad field inside a valid override does not make the result false.
    if (std::optional<json> j = settings_object(override_file, why)) {
      s = read_object(override_file.string(), *j, std::move(s));
    } else {
      // A file asked for by name that cannot be used stops the run, so the
      // caller reports it; nothing is installed from it.
      if (problem) *problem = why;
      else log::error(override_file.string() + ": " + why);
      ok = false;
    }
  }
  out = std::move(s);
  return ok;
}

}  // namespace rf::promo
