#include "platform/app/services.h"

#include "platform/app/asset_folder.h"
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
  static std::string root = find_asset_folder(program_asset_places()).root.string();
  return root;
}
}  // namespace

const std::string& assets_root() { return assets_slot(); }
void set_assets_root(std::string root) { assets_slot() = std::move(root); }

void set_prefs(std::unique_ptr<prefs::Store> store) {
  slot() = store ? std::move(store) : std::make_unique<prefs::MemoryStore>();
}

}  // namespace rf
