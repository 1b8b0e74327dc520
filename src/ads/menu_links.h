// The external links the menu opens (rate page, more games, privacy page).
// They are read from the link registry at the moment a button is pressed, so
// links fetched during the run are the ones opened; the registry installs
// its reader on the engine. With no reader every link is empty and opening it
// is refused and logged.
#pragma once

#include <functional>
#include <string>

#include "platform/core/engine.h"

namespace rf {

struct MenuLinks {
  std::string rate_us_link;
  std::string more_games_link;
  std::string more_games_link1;
  std::string privacy_link;
};

/// Installs the engine's reader of the link registry (null removes it).
void set_menu_links_source(Engine& engine, std::function<MenuLinks()> source);
/// The links as the engine's registry holds them now.
MenuLinks menu_links(Engine& engine);

}  // namespace rf
