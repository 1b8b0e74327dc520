// Run-wide services that components reach without a scene reference: the
// preference store. The runner installs the real one; until then (and in
// unit tests) an in-memory store answers.
#pragma once

#include <memory>
#include <string>

#include "platform/prefs/store.h"

namespace rf {

/// The preference store of this run.
prefs::Store& player_prefs();
/// Replaces the preference store (the runner at start, tests per fixture).
void set_prefs(std::unique_ptr<prefs::Store> store);

/// The folder holding the game's data files (levels, languages, sounds…):
/// the one find_asset_folder() finds for this program (empty when none; the
/// runner refuses to start then), unless set.
const std::string& assets_root();
void set_assets_root(std::string root);

}  // namespace rf
