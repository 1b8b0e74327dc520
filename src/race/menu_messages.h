// Named messages answered by the menu components (loading panel, toggles,
// item store, counters, fades). Declared with the race, below both the menus
// and the HUD, because the HUD sends them too.
#pragma once

#include <string>

#include "platform/core/message.h"

namespace rf {
class GameObject;
}

namespace rf::msg {

// the loading panel
inline constexpr Message<std::string> start_loading{"start_loading"};
inline constexpr Message<> start_loading_loaded{"start_loading_loaded"};
// toggle pictures
inline constexpr Message<> sprite_swap{"sprite_swap"};
inline constexpr Message<> sprite_swap2{"sprite_swap2"};
// the item store
inline constexpr Message<GameObject*> set_prev_panel{"set_prev_panel"};
inline constexpr Message<int> open_store_panel_no{"open_store_panel_no"};
// counter labels
inline constexpr Message<> show{"show"};
// fades
inline constexpr Message<> fade_in{"fade_in"};

}  // namespace rf::msg
