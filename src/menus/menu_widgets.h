// The menu scenes' building blocks in the game's look: the backdrop, titled
// panels that pop in, big buttons with a click, dialogs over a dimmed screen,
// the coin counter, the main camera with the interface sounds and the menu
// music, and the reusable loading panel. Every label they make is
// translatable (its text is its key).
#pragma once

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui_build.h"

namespace rf {

class loading_text;

namespace menu {

/// Colours of the menu's buttons and title bars (the theme's).
inline constexpr ui::Color green = ui::look::green;
inline constexpr ui::Color blue = ui::look::blue;
inline constexpr ui::Color grey = ui::look::grey;
inline constexpr ui::Color orange = ui::look::orange;
inline constexpr ui::Color red = ui::look::red;
inline constexpr ui::Color gold = ui::look::gold;

/// Height of a menu button on the 1280x720 reference.
inline constexpr float kButtonHeight = 96.0f;
/// Height of a panel's title bar.
inline constexpr float kTitleHeight = 76.0f;
/// How far widgets anchored to a screen edge keep from it, canvas units: clear
/// of rounded corners, notches and gesture bars on every phone shape from 4:3
/// to 20:9 (the safe margin is 24 px at 720 px of height, 32 units at 4:3).
inline constexpr float kEdge = 40.0f;
/// The largest panel that stays inside the safe margin on every phone shape
/// (the menus' canvases always show the whole 1280x720 reference).
inline constexpr glm::vec2 kMaxPanel{1200.0f, 648.0f};

/// What a button does about its sound.
enum class Sound {
  click,  ///< "Click" to the main camera before the handler runs
  own,    ///< the handler plays its own sound
};

/// A menu scene's root canvas: the whole 1280x720 reference stays in view on
/// every window shape (wider on long phones, taller at 4:3), so a layout made
/// for the reference is never cut.
ui::Canvas* canvas(Engine& e, std::string name, int sort_order = 0);
/// The sky-and-road backdrop behind a menu scene.
void backdrop(Engine& e, GameObject* canvas);
/// The game's name in big letters (`size` px); returns its object.
GameObject* title_logo(Engine& e, GameObject* parent, const ui::Layout& l, float size = 104);

/// A dark translucent rounded panel with a bright title bar that pops in when shown.
/// `title` is a language key ("" for no title bar).
GameObject* titled_panel(Engine& e, GameObject* parent, std::string name, std::string title, glm::vec2 size,
                         ui::Color title_color = ui::look::title, glm::vec2 offset = {0, 0});
/// A full-screen dimmed layer that takes every press, holding a titled panel; the
/// layer is what is shown and hidden. `panel_out` receives the panel.
GameObject* dialog(Engine& e, GameObject* parent, std::string name, std::string title, glm::vec2 size,
                   GameObject** panel_out, ui::Color title_color = ui::look::title, glm::vec2 offset = {0, 0});

/// A big button with a translatable label.
ui::Button* button(Engine& e, GameObject* parent, std::string name, const ui::Layout& l, std::string label,
                   ui::Color color, std::function<void()> on_click, Sound sound = Sound::click);
/// A translatable text label.
ui::Text* label(Engine& e, GameObject* parent, std::string name, const ui::Layout& l, std::string key, float size,
                ui::HAlign h = ui::HAlign::center, ui::FontStyle font = ui::FontStyle::regular);
/// The coin figure with its coin icon, kept up to date by a counter label.
GameObject* coin_counter(Engine& e, GameObject* parent, const ui::Layout& l);

/// Sends "Click" to the main camera (the interface sounds).
void click(Engine& e);
/// Gives every button under `root` made outside the menu kit (the cross-promotion
/// widgets) the menu's translated label and click sound.
void menu_style(Engine& e, GameObject& root);

/// The main camera: clears to the menu's colour, hears the mix and plays the
/// interface sounds at the effects volume.
GameObject* main_camera(Engine& e);
/// The looping menu music at the music volume.
GameObject* menu_music(Engine& e);

/// The reusable loading panel on its own top canvas, hidden; returns the
/// panel (the object that receives "start_loading").
GameObject* loading_panel(Engine& e, loading_text** component_out = nullptr);

}  // namespace menu
}  // namespace rf
