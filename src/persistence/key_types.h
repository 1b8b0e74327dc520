// The stored type of every key the game declares, for values that come from
// outside the game (the command line): a float written under a key the game
// reads as an int is read back as 0 and looks like lost progress.
#pragma once

#include <optional>
#include <string_view>

#include "platform/prefs/store.h"

namespace rf::keys {

/// The type the game stores under `key` (the declared keys and the numbered
/// families); nullopt for a key the game does not declare.
std::optional<prefs::ValueType> declared_type(std::string_view key);

}  // namespace rf::keys
