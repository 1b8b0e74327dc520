/*
 * Keeps one share bridge per engine, owned by the engine's own storage, and lends it out as a
 * plain pointer.
 */
#include "platform/ads/share_bridge.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace rf::share {
namespace {

// What an engine carries: the bridge of its run, if any.
struct InstalledBridge {
  std::unique_ptr<Bridge> bridge;
};

}  // namespace

void RecordingBridge::share(const std::string& headline, const std::string& subject, const std::string& text) {
  log::info("share: \"" + headline + "\" / \"" + subject + "\" / \"" + text + "\"");
  shared.push_back({headline, subject, text});
}

Bridge* find_plugin(Engine& engine, const std::string& class_name) {
  // Only an empty name is refused; any other name gets the same installed bridge.
  if (class_name.empty()) return nullptr;
  return engine.own<InstalledBridge>().bridge.get();
}

void set_plugin(Engine& engine, std::unique_ptr<Bridge> bridge) {
  // The previous bridge is destroyed here, so pointers obtained from `find_plugin` earlier must
  // not be used afterwards.
  engine.own<InstalledBridge>().bridge = std::move(bridge);
}

}  // namespace rf::share
