// Where the player's data lives on this desktop: the XDG data home rule.
#pragma once

#include <filesystem>

namespace rf::prefs {

/// `$XDG_DATA_HOME/roadfire` when that variable holds an absolute path, else
/// `$HOME/.local/share/roadfire` (home from the user database when HOME is
/// unset). Nothing is created.
std::filesystem::path default_data_dir();

/// The preference store file inside a data folder: `<data_dir>/prefs.db`.
std::filesystem::path store_path(const std::filesystem::path& data_dir);

}  // namespace rf::prefs
