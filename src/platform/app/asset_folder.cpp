#include "platform/app/asset_folder.h"

#include <cstdlib>
#include <system_error>

namespace rf {
namespace fs = std::filesystem;
namespace {

bool holds_game_data(const fs::path& dir) {
  std::error_code ec;
  for (const char* sub : {"levels", "lang", "config"})
    if (!fs::is_directory(dir / sub, ec)) return false;
  return true;
}

// Whether `p` lies under `dir` (both resolved as far as they exist).
bool inside(const fs::path& p, const fs::path& dir) {
  if (p.empty() || dir.empty()) return false;
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(p, ec);
  if (ec) return false;
  const fs::path folder = fs::weakly_canonical(dir, ec);
  if (ec) return false;
  const fs::path rel = file.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

AssetSearch find_asset_folder(const AssetPlaces& places) {
  AssetSearch search;
  auto look = [&](const fs::path& dir) {
    search.tried.push_back(dir.lexically_normal());
    if (holds_game_data(dir)) search.root = search.tried.back();
    return !search.root.empty();
  };
  // An explicit choice is kept even when wrong: falling through to another
  // copy would run the game on data the player did not ask for.
  if (!places.override_dir.empty()) {
    look(places.override_dir);
    return search;
  }
  if (!places.executable.empty()) {
    const fs::path dir = places.executable.parent_path();
    if (look(dir / "assets")) return search;
    if (!places.installed.empty() && look(dir / places.installed)) return search;
  }
  // The compiled-in source path only serves programs of this build tree (the
  // tests and tools under it): an installed game must not depend on a checkout.
  if (!places.source_assets.empty() && inside(places.executable, places.build_dir)) look(places.source_assets);
  return search;
}

AssetPlaces program_asset_places() {
  AssetPlaces places;
#ifdef __EMSCRIPTEN__
  // The page's packed file system holds the data at one fixed place.
  places.override_dir = ROADFIRE_ASSET_DIR;
  return places;
#endif
  if (const char* env = std::getenv("RF_ASSETS"); env && *env) places.override_dir = env;
  std::error_code ec;
  places.executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec) places.executable.clear();
  places.installed = ROADFIRE_INSTALLED_ASSETS;
  places.build_dir = ROADFIRE_BUILD_DIR;
  places.source_assets = ROADFIRE_ASSET_DIR;
  return places;
}

std::string describe_missing_assets(const AssetSearch& search) {
  std::string where;
  for (std::size_t i = 0; i < search.tried.size(); ++i) {
    if (i > 0) where += i + 1 == search.tried.size() ? " or " : ", ";
    where += search.tried[i].string();
  }
  if (where.empty()) where = "no place (the program's own path is unknown)";
  return "the game's data folder (with levels/, lang/ and config/) is not in " + where +
         "; set RF_ASSETS to the folder holding it";
}

}  // namespace rf
