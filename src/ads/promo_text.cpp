/*
 * Cuts text from the network into pieces and filters what may be kept. One splitter serves both
 * the store identifier and the country lookup, which then pick a piece by its position. Links and
 * names have their own checks: a refused link becomes an empty string, while a name is shortened
 * instead of refused.
 */
#include "ads/promo_text.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/app/application.h"
#include "platform/core/log.h"

namespace rf::promo {

std::vector<std::string> split_entries(std::string_view text, std::string_view separators) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Runs one step past the last character so that the final piece is closed like the others. With
  // a comma as separator, "a,,b" gives "a" and "b", because the empty piece has i equal to start.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      if (i > start) out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string identifier_of(std::string_view link) {
  auto pieces = split_entries(link, "=");
  return pieces.size() >= 2 ? pieces[1] : std::string();
}

std::optional<std::string> country_from_geo_reply(std::string_view reply) {
  // The reply is read by its pieces, but only once it is known to be a JSON object.
  const auto j = nlohmann::json::parse(reply, nullptr, false);
  // The parse call has exceptions turned off, so malformed text arrives here as a discarded value.
  if (j.is_discarded() || !j.is_object()) {
    log::warn("geo lookup: the reply is not a JSON object; ignored");
    return std::nullopt;
  }
  std::vector<std::string> pieces;
  for (std::string& p : split_entries(reply, ",:\""))
    if (std::any_of(p.begin(), p.end(), [](unsigned char c) { return !std::isspace(c); })) pieces.push_back(std::move(p));
  if (pieces.size() < 5) return std::nullopt;
  // The opening brace counts as a piece: {"status":"success","country":"France"} splits into {,
  // status, success, country and France, so index 4 is the name.
  const std::string& name = pieces[4];
  const bool plausible = name.size() <= 64 && std::none_of(name.begin(), name.end(), [](unsigned char c) {
                           return c < 0x20 || c == 0x7f || c == '{' || c == '}' || c == '[' || c == ']';
                         });
  if (!plausible) {
    log::warn("geo lookup: the reply holds no plausible country name; ignored");
    return std::nullopt;
  }
  return name;
}

std::string checked_link(std::string link, std::string_view what) {
  if (link_scheme_allowed(link)) return link;
  log::warn(std::string(what) + ": link refused (not an https or store link, plain http off this machine, or too long): " +
            log::printable(std::string_view(link).substr(0, 120)));
  return {};
}

std::string checked_name(std::string name) {
  std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  if (name.size() > 64) {
    std::size_t cut = 64;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    // A three-byte character at bytes 63 to 65 moves the cut from 64 back to 63, its first byte,
    // and is dropped whole.
    name.resize(cut);
  }
  return name;
}

}  // namespace rf::promo
