/*
 * Turns JSON text into an AdsConfig, starting from the struct's defaults and overwriting a setting
 * once its value has passed a check. load_ads_config reads the file whole and hands it to
 * parse_ads_config, which sends the fields through a small Reader that logs a bad value and leaves
 * the default alone. Networks are read one by one and dropped individually, then the mediation and
 * order lists follow. Lists name networks by number only, and no step compares those numbers with
 * the networks that were accepted.
 */
#include "platform/ads/ads_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace rf::ads {

// The pointer leads into the networks vector, so it holds only until that vector changes or the
// AdsConfig goes away. The parser also uses this lookup to detect repeated numbers.
const NetworkConfig* AdsConfig::network(int index) const {
  for (const auto& n : networks)
    if (n.index == index) return &n;
  return nullptr;
}

namespace {

using nlohmann::json;

// The methods share one pattern: a missing key is silently accepted, a bad one is logged, and in
// both cases `out` keeps what it had. The contains() test has to come first because operator[] on
// a const json must not be given an absent key. `origin` is a reference, so the string must
// outlive the Reader.
struct Reader {
  const std::string& origin;
  void bad(const std::string& field, const std::string& why) const {
    log::problem(origin + ": field '" + field + "' " + why + "; its default is used");
  }
  void boolean(const json& j, const char* key, bool& out, const std::string& path) const {
    if (!j.contains(key)) return;
    if (j[key].is_boolean())
      out = j[key].get<bool>();
    else
      bad(path + key, "is not true or false");
  }
  void number(const json& j, const char* key, float& out, float lo, float hi, const std::string& path) const {
    if (!j.contains(key)) return;
    if (!j[key].is_number()) return bad(path + key, "is not a number");
    const double v = j[key].get<double>();
    // An out-of-range value is rejected, not clamped: a load_seconds of 700 leaves 1.5 in place
    // instead of becoming 600.
    if (v < lo || v > hi) return bad(path + key, "is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    out = static_cast<float>(v);
  }
  void integer(const json& j, const char* key, int& out, int lo, int hi, const std::string& path) const {
    if (!j.contains(key)) return;
    if (!j[key].is_number_integer()) return bad(path + key, "is not a whole number");
    // Read as long long so that 5000000000 fails the range check instead of being narrowed to some
    // other int first.
    const auto v = j[key].get<long long>();
    if (v < lo || v > hi) return bad(path + key, "is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    out = static_cast<int>(v);
  }
  void index_list(const json& j, const char* key, std::vector<int>& out, const std::string& path) const {
    if (!j.contains(key)) return;
    if (!j[key].is_array()) return bad(path + key, "is not a list of network numbers");
    // Collected apart from `out`, so one bad element rejects the whole list: [0, 12] changes
    // nothing, not even for the 0. Repeated numbers are kept.
    std::vector<int> v;
    for (const auto& e : j[key]) {
      if (!e.is_number_integer() || e.get<long long>() < 0 || e.get<long long>() > 9)
        return bad(path + key, "holds something that is not a network number 0..9");
      v.push_back(e.get<int>());
    }
    out = std::move(v);
  }
  void kind(const json& j, const char* key, KindConfig& out, const std::string& path) const {
    if (!j.contains(key)) return;
    if (!j[key].is_object()) return bad(path + key, "is not an object");
    // The two fields are judged separately; a fill of 1.2 is refused while a valid ready beside it
    // still takes effect.
    boolean(j[key], "ready", out.ready, path + key + ".");
    number(j[key], "fill", out.fill, 0.0f, 1.0f, path + key + ".");
  }
};

}  // namespace

AdsConfig parse_ads_config(const std::string& text, const std::string& origin) {
  AdsConfig c;
  // With exceptions switched off, malformed text yields a discarded value, which the next line
  // tests together with valid JSON that is not an object.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::problem(origin + ": not a JSON object; no ad networks are configured");
    return c;
  }
  Reader r{origin};
  r.boolean(j, "ads_may_be_shown", c.ads_may_be_shown, "");
  r.boolean(j, "banners_enabled", c.banners_enabled, "");
  r.number(j, "load_seconds", c.load_seconds, 0.0f, 600.0f, "");
  r.number(j, "retry_seconds", c.retry_seconds, 0.1f, 3600.0f, "");
  r.number(j, "interstitial_close_after", c.interstitial_close_after, 0.0f, 60.0f, "");
  r.number(j, "rewarded_seconds", c.rewarded_seconds, 0.1f, 120.0f, "");
  r.integer(j, "sort_order", c.sort_order, -100000, 100000, "");

  if (j.contains("networks")) {
    if (!j["networks"].is_array()) {
      r.bad("networks", "is not a list");
    } else {
      int i = 0;
      for (const auto& n : j["networks"]) {
        // The counter advances for rejected entries too, so the number in a log line is the
        // entry's position in the file.
        const std::string path = "networks[" + std::to_string(i++) + "].";
        if (!n.is_object() || !n.contains("index") || !n["index"].is_number_integer()) {
          r.bad(path + "index", "is missing or not a whole number; the network is left out");
          continue;
        }
        NetworkConfig nc;
        nc.index = n["index"].get<int>();
        // Networks accepted so far are searched, so the first entry with a number wins and later
        // ones are dropped.
        if (nc.index < 0 || nc.index > 9 || c.network(nc.index)) {
          r.bad(path + "index", "is outside 0..9 or used twice; the network is left out");
          continue;
        }
        // A missing or non-text name is replaced without a log line; network 3 becomes "network
        // 3".
        nc.name = n.contains("name") && n["name"].is_string() ? n["name"].get<std::string>()
                                                              : "network " + std::to_string(nc.index);
        r.kind(n, "banner", nc.banner, path);
        r.kind(n, "interstitial", nc.interstitial, path);
        r.kind(n, "rewarded", nc.rewarded, path);
        c.networks.push_back(std::move(nc));
      }
    }
  }

  if (j.contains("interstitial_mediation")) {
    const json& m = j["interstitial_mediation"];
    const std::string mode = m.is_object() && m.contains("mode") && m["mode"].is_string() ? m["mode"].get<std::string>() : "";
    // The mode is switched before the list is read, so a missing or bad list leaves order
    // mediation with an empty order.
    if (mode == "order") {
      c.interstitial_mediation = Mediation::order;
      r.index_list(m, "order", c.interstitial_order, "interstitial_mediation.");
    } else if (mode == "percent" && m.contains("percent") && m["percent"].is_object()) {
      c.interstitial_mediation = Mediation::percent;
      for (auto it = m["percent"].begin(); it != m["percent"].end(); ++it) {
        // JSON keys are text, so "3" has to be converted. std::stoi throws for text that does not
        // begin with a number or is too large, and -1 then fails the range check below.
        int idx = -1;
        try {
          idx = std::stoi(it.key());
        } catch (...) {
          idx = -1;
        }
        if (idx < 0 || idx > 9 || !it.value().is_number() || it.value().get<double>() < 0) {
          r.bad("interstitial_mediation.percent." + it.key(), "is not a network number with a share of 0 or more");
          continue;
        }
        // Shares are stored as written and not scaled to total 100. Unlike in the order lists, a
        // bad entry is skipped and the others stay.
        c.interstitial_percent.push_back({idx, it.value().get<float>()});
      }
    } else {
      r.bad("interstitial_mediation", "needs mode \"order\" with a list or \"percent\" with shares");
    }
  }
  r.index_list(j, "banner_order", c.banner_order, "");
  r.index_list(j, "rewarded_order", c.rewarded_order, "");
  return c;
}

AdsConfig load_ads_config(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    log::problem(path.string() + ": cannot be read; no ad networks are configured");
    return {};
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return parse_ads_config(ss.str(), path.string());
}

}  // namespace rf::ads
