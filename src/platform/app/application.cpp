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

bool link_scheme_allowed(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  static const char* allowed[] = {"https", "http", "market", "itms-apps", "itms-appss"};
  if (std::none_of(std::begin(allowed), std::end(allowed), [&](const char* a) { return scheme == a; })) return false;
  // A link with control characters or spaces is not a link a page would give.
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
}

bool Application::open_url(std::string_view url) {
  if (!link_scheme_allowed(url)) {
    log::warn("refused to open link with a scheme that is not allowed: " + std::string(url.substr(0, 200)));
    return false;
  }
  opened_urls.emplace_back(url);
  log::info("opening link " + std::string(url));
  if (opener) opener(std::string(url));
  return true;
}

}  // namespace rf
