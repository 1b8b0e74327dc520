// What the runner calls to give a run its ads, cross-promotion, analytics and
// sharing: the services are started once (HTTP client, analytics queue, ad
// manager, share bridge), advanced once per frame, and the hooks through
// which the race, the HUD and the menus reach them are installed.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/core/engine.h"

namespace rf::promo {

struct ServiceOptions {
  std::filesystem::path data_dir;  ///< where the analytics queue lives
  bool network = true;             ///< false: the null HTTP client (nothing leaves the machine)
};

/// Starts the services of a run on `engine` with the loaded settings (see
/// load_settings) and installs the hooks. Call after the preference store is
/// set and before the first scene loads.
void start_ads_services(Engine& engine, const ServiceOptions& options);
/// Once per frame, after Engine::frame: advances downloads and analytics sends.
void frame_ads_services(Engine& engine);
/// Ends the services (before the engine goes).
void stop_ads_services(Engine& engine);

/// Fills the engine's game hooks with the ads, analytics, link and share calls, and the
/// menu's link reader with the link registry.
void install_ads_hooks(Engine& engine);
/// Empties what install_ads_hooks filled.
void remove_ads_hooks(Engine& engine);

/// Prints the analytics queue of `data_dir` to `out`, one event per line.
/// The exit code for `roadfire --analytics-dump`.
int analytics_dump(const std::filesystem::path& data_dir, std::ostream& out);
/// The same to standard output.
int analytics_dump(const std::filesystem::path& data_dir);

}  // namespace rf::promo
