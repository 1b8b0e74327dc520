// The data folder rule.
#include "platform/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace rf::prefs {
namespace {

std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

std::filesystem::path home_dir() {
  if (std::string_view home = env("HOME"); !home.empty()) return std::filesystem::path(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  std::error_code ec;
  return std::filesystem::current_path(ec);
}

}  // namespace

std::filesystem::path default_data_dir() {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  std::filesystem::path xdg(env("XDG_DATA_HOME"));
  if (!xdg.empty() && xdg.is_absolute()) return xdg / "roadfire";
  return home_dir() / ".local" / "share" / "roadfire";
}

std::filesystem::path store_path(const std::filesystem::path& data_dir) { return data_dir / "prefs.db"; }

}  // namespace rf::prefs
