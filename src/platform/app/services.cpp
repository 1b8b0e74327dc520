/*
 * Holds one asset folder path for the whole process: the first access searches for it, and the
 * setter replaces it.
 */
#include "platform/app/services.h"

#include "platform/app/asset_folder.h"

namespace rf {
namespace {
std::string& assets_slot() {
  static std::string root = find_asset_folder(program_asset_places()).root.string();
  return root;
}
}  // namespace

const std::string& assets_root() { return assets_slot(); }
void set_assets_root(std::string root) { assets_slot() = std::move(root); }

}  // namespace rf
