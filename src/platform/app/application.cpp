#include "platform/app/application.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace rf {

std::string system_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "[::1]" || host == "::1") return true;
  // A dotted quad 127.a.b.c.
  int parts = 0, value = -1, first = -1;
  for (std::size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      if (value < 0 || value > 255) return false;
      if (parts == 0) first = value;
      ++parts;
      value = -1;
    } else if (host[i] >= '0' && host[i] <= '9') {
      value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 4 && first == 127;
}

namespace {

// The host of an http(s) link, lower-cased: what stands between "//" and the
// path, without a user part or a port. Empty when there is none.
std::string link_host(std::string_view url) {
  const auto slashes = url.find("//");
  if (slashes == std::string_view::npos) return {};
  std::string_view rest = url.substr(slashes + 2);
  rest = rest.substr(0, rest.find_first_of("/?#\\"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    rest = rest.substr(0, rest.find(']') == std::string_view::npos ? rest.size() : rest.find(']') + 1);
  } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    rest = rest.substr(0, colon);
  }
  std::string host(rest);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return host;
}

}  // namespace

bool link_scheme_allowed(std::string_view url) {
  if (url.size() > kMaxLinkLength) return false;
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  static const char* allowed[] = {"https", "http", "market", "itms-apps", "itms-appss"};
  if (std::none_of(std::begin(allowed), std::end(allowed), [&](const char* a) { return scheme == a; })) return false;
  // A link with control characters or spaces is not a link a page would give.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; })) return false;
  // Plain http can be read and changed on the way: only this machine's own
  // server (the local promotion server) is opened that way.
  return scheme != "http" || is_loopback_host(link_host(url));
}

bool Application::open_url(std::string_view url) {
  if (!link_scheme_allowed(url)) {
    log::warn("refused to open link (not an https or store link, plain http off this machine, or longer than " +
              std::to_string(kMaxLinkLength) + " characters): " + log::printable(url.substr(0, 200)));
    return false;
  }
  opened_urls.emplace_back(url);
  log::info("opening link " + log::printable(url));
  if (opener) opener(std::string(url));
  return true;
}

}  // namespace rf
