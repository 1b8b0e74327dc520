// The menu's icons, drawn by the game itself from rounded boxes, discs and
// rings in one style: white shapes with a soft dark shadow, sized to
// the box they are given. Icons are pictures, not words: they stay the same
// in every language.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/core/engine.h"
#include "platform/ui/ui_build.h"

namespace rf::menu {

enum class Icon {
  play, garage, parade, store, settings, language, rate, more_games, quit, medic_kit, air_strike, grenade,
  back, buy, upgrade, equip, controls, privacy
};

/// The icon `which` in the square box `l` (its size is `l.size_delta`), not a press target.
GameObject* icon(Engine& e, GameObject* parent, const ui::Layout& l, Icon which, ui::Color colour = {1, 1, 1, 1});

/// Puts `which` at the start of a button made by `button`, its word moved beside it.
void add_icon(Engine& e, ui::Button& b, Icon which);

/// An icon on each button under `root` (inactive ones too) whose object has one of the given names.
void add_icons(Engine& e, GameObject& root, std::initializer_list<std::pair<const char*, Icon>> icons);

}  // namespace rf::menu
