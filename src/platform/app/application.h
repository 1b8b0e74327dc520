// Application services the game asks the platform for: the development-build
// flag, quitting, the frame-rate target, the platform and identifier, the
// system locale, screen settings, internet reachability and the link opener.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

enum class Reachability { not_reachable, via_carrier, via_local_area };
enum class Orientation { landscape_left, landscape_right, portrait, auto_rotation };

struct Application {
  bool development = false;        ///< set by --dev
  bool quit_requested = false;     ///< the runner stops after the frame
  int target_frame_rate = 60;      ///< windowed frame cap; <= 0 means uncapped
  std::string platform = "Linux";  ///< "Android" on phones
  std::string identifier = "com.roadfire.game";
  /// The system locale ("ar_EG.UTF-8"); empty when unknown (tests, unless they set one).
  std::string locale;
  bool never_sleep = false;        ///< screen sleep timeout is "never" (recorded)
  Orientation orientation = Orientation::landscape_left;  ///< recorded
  Reachability internet = Reachability::not_reachable;   ///< last known reachability

  /// Requests the end of the run after the current frame.
  void quit() { quit_requested = true; }

  /// Opens a link through the platform when `link_scheme_allowed` lets it
  /// through; anything else is logged and refused.
  /// Returns whether the link was handed to the platform.
  bool open_url(std::string_view url);
  /// Links handed over so far (tests and the report read them).
  std::vector<std::string> opened_urls;
  /// The platform's opener; null in headless runs (the link is only recorded).
  std::function<void(const std::string&)> opener;
};

/// The locale the system gives messages in: LC_ALL, else LC_MESSAGES, else
/// LANG (the first one set); empty when none is.
std::string system_locale();

/// Longest link the game opens or fetches, characters.
inline constexpr std::size_t kMaxLinkLength = 2048;

/// Whether the link opener may open this link: https and the store schemes,
/// plain http only to this machine, no spaces or control characters, at
/// most kMaxLinkLength characters.
bool link_scheme_allowed(std::string_view url);
/// Whether `host` names this machine: localhost, ::1 or 127.0.0.0/8.
bool is_loopback_host(std::string_view host);

}  // namespace rf
