// What the menu's selection panels share: their colours, the figure and coin
// builders, the five-step level bar and the small components that tie a
// panel's pieces together. Used by the scene files that build those panels.
#pragma once

#include <functional>
#include <string>

#include "menus/menu_widgets.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_build.h"
#include "race/player_car_tuning.h"

namespace rf::scenes::kit {

// Opaque, so the pieces around the showroom window meet without seams.
inline constexpr ui::Color kFrame{0.07f, 0.08f, 0.12f, 1.0f};
inline constexpr ui::Color kInset{0.12f, 0.13f, 0.18f, 1.0f};
inline constexpr ui::Color kLocked{0.24f, 0.26f, 0.32f, 1.0f};
inline constexpr ui::Color kDim{0.72f, 0.76f, 0.86f, 1.0f};
inline constexpr ui::Color kGoldText{1.0f, 0.80f, 0.22f, 1.0f};
inline constexpr ui::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

/// Base stats of the four cars, as the race tunes them with no upgrade.
CarTuning base_of(int car);
/// Shows or hides an object that may be gone.
void shown(const Handle<GameObject>& h, bool on);
/// Hides and shows an object again, so its components run their showing once more.
void bump(GameObject* o);

/// A figure or name that is not translated.
ui::Text* figure(Engine& e, GameObject* parent, std::string name, const ui::Layout& l, std::string text, float size,
                 ui::Color c = ui::look::text, ui::HAlign h = ui::HAlign::center);
/// A coin drawn as a rim and a face, `l.size_delta.x` across.
void coin_icon(Engine& e, GameObject* parent, const ui::Layout& l);
/// A level bar over a track split in five steps (each level fills one).
ui::Image* step_bar(Engine& e, GameObject* parent, std::string name, const ui::Layout& l, ui::Color fill);
/// A button in the menu's look whose label is a sign or a figure (not translated).
ui::Button* plain_button(Engine& e, GameObject* parent, std::string name, const ui::Layout& l, std::string label,
                         ui::Color colour, float text_size, std::function<void()> on_click);

/// Shows a companion object (the dim layer under a panel) while its own object is up.
class ShowWith : public Component {
 public:
  void on_enabled() override { shown(companion, true); }
  void on_disabled() override { shown(companion, false); }
  Handle<GameObject> companion;
};

}  // namespace rf::scenes::kit
