// Where the program finds its data files, the same for every engine of a run.
#pragma once

#include <memory>
#include <string>

namespace rf {

/// The folder holding the game's data files (levels, languages, sounds…):
/// the one find_asset_folder() finds for this program (empty when none; the
/// runner refuses to start then), unless set.
const std::string& assets_root();
void set_assets_root(std::string root);

}  // namespace rf
