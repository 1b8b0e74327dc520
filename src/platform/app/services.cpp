/*
 * Holds the run's preference store and asset root in function-local statics built on first use, so
 * callers get a value before anything is installed.
 */
#include "platform/app/services.h"

#include <cstdlib>

#include "platform/prefs/memory_store.h"

namespace rf {
namespace {
std::unique_ptr<prefs::Store>& slot() {
  static std::unique_ptr<prefs::Store> s = std::make_unique<prefs::MemoryStore>();
  return s;
}
}  // namespace

prefs::Store& player_prefs() { return *slot(); }

namespace {
std::string& assets_slot() {
  static std::string root = [] {
    // An empty RF_ASSETS counts as unset; the variable is read once.
    if (const char* env = std::getenv("RF_ASSETS"); env && *env) return std::string(env);
    return std::string(ROADFIRE_ASSET_DIR);
  }();
  return root;
}
}  // namespace

const std::string& assets_root() { return assets_slot(); }
void set_assets_root(std::string root) { assets_slot() = std::move(root); }

void set_prefs(std::unique_ptr<prefs::Store> store) {
  // The old store is destroyed here, so references taken earlier from player_prefs become invalid.
  slot() = store ? std::move(store) : std::make_unique<prefs::MemoryStore>();
}

}  // namespace rf
