// Where the game's data files (levels, languages, sounds, configuration) are
// found: an override, else relative to the running program (the build tree's
// link to the assets, then the installed layout), else, for a program run
// from its build tree, the source tree it was built from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rf {

/// The places one program may find its asset folder in.
struct AssetPlaces {
  std::filesystem::path override_dir;      ///< $RF_ASSETS; when set, the only place looked in
  std::filesystem::path executable;        ///< the running program; empty when unknown
  std::filesystem::path installed;         ///< the installed data, relative to the program's folder
  std::filesystem::path build_dir;         ///< the build tree the program was compiled in
  std::filesystem::path source_assets;     ///< the source tree's assets/ folder
};

/// What a search found, and where it looked (for the error a player sees).
struct AssetSearch {
  std::filesystem::path root;                ///< empty when no place holds the game's data
  std::vector<std::filesystem::path> tried;  ///< every place looked in, in order
};

/// The first place holding the game's data (a folder with levels/, lang/ and config/).
AssetSearch find_asset_folder(const AssetPlaces& places);

/// This process's places: $RF_ASSETS, /proc/self/exe and the paths of this build.
AssetPlaces program_asset_places();

/// One line for the player when the search found nothing: what is missing, where it was looked for.
std::string describe_missing_assets(const AssetSearch& search);

}  // namespace rf
