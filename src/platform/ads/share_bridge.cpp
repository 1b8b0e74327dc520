/*
 * Holds one process-wide share bridge that set_plugin installs and owns, and find_plugin lends out
 * as a raw pointer.
 */
#include "platform/ads/share_bridge.h"

#include "platform/core/log.h"

namespace rf::share {
namespace {

std::unique_ptr<Bridge>& installed() {
  static std::unique_ptr<Bridge> b;
  return b;
}

}  // namespace

void RecordingBridge::share(const std::string& headline, const std::string& subject, const std::string& text) {
  log::info("share: \"" + headline + "\" / \"" + subject + "\" / \"" + text + "\"");
  shared.push_back({headline, subject, text});
}

Bridge* find_plugin(const std::string& class_name) {
  if (class_name.empty()) return nullptr;
  // The name is only tested for being empty; any other name gets the same bridge.
  return installed().get();
}

// Replacing the bridge destroys the previous one, so pointers obtained earlier become invalid.
void set_plugin(std::unique_ptr<Bridge> bridge) { installed() = std::move(bridge); }

}  // namespace rf::share
