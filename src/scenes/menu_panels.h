// The selection panels of the menu scenes, assembled in code: the car
// selection with its showroom, the upgrade panel and the coins prompt, the
// level panel, the item store (also used in the race), the development
// overlays, and the loading tips.
#pragma once

#include "platform/core/engine.h"

namespace rf {
class main_menu_1;
class weapon_selection;
}

namespace rf::scenes {

/// Builds the menu's car selection, level and store panels on `canvas` and
/// hands them to the menu controller, then the development overlays and the
/// tips of the loading panel (call it once the loading panel exists).
void build_menu_panels(Engine& e, GameObject* canvas, main_menu_1& menu);

/// The car selection panel with its showroom and upgrade panel (hidden).
struct CarPanel {
  GameObject* panel = nullptr;
  weapon_selection* selection = nullptr;
};
CarPanel build_car_panel(Engine& e, GameObject* canvas, main_menu_1& menu, GameObject* coins_prompt);
/// The level panel (hidden).
GameObject* build_level_panel(Engine& e, GameObject* canvas, main_menu_1& menu);

/// Where the item store is opened from.
enum class StoreSite { menu, race };
/// The item store panel (tagged "store", hidden) under `parent`.
GameObject* build_item_store(Engine& e, GameObject* parent, StoreSite site);

/// The not-enough-coins prompt on its own dialog canvas (hidden).
GameObject* build_coins_prompt(Engine& e);

/// A tip label under `parent` that shows one of the game's loading tips.
GameObject* add_loading_tip(Engine& e, GameObject* parent);

}  // namespace rf::scenes
