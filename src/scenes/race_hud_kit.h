// What the race interface's panels are made of (colours, a titled panel, a
// button, the pop-in, a row of buttons that closes up when one hides, drawn
// arrows) and one builder per panel of the race screen. Only the race HUD's
// own files include this.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui_build.h"
#include "scenes/blur_while_shown.h"
#include "scenes/button_row.h"
#include "scenes/viewport_on_rect.h"

namespace rf {
class InGameGUI;
class game_starter;
}  // namespace rf

namespace rf::scenes::race_ui {

using ui::Layout;
using Color = ui::Color;

// The interface theme's colours, as the menus use them.
inline constexpr Color kGold = ui::look::gold;
inline constexpr Color kGreen = ui::look::green;
inline constexpr Color kRed = ui::look::red;
inline constexpr Color kOrange = ui::look::orange;
inline constexpr Color kGrey = ui::look::grey;
inline constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color kCaption{0.75f, 0.80f, 0.90f, 1.0f};
// The end panels and the offer hide the race under them: the driving
// controls must not show through next to their buttons.
inline constexpr Color kSolid{0.07f, 0.08f, 0.11f, 0.97f};
// Pads sit on any ground, white snow included: a dark backing carries them.
inline constexpr Color kPadBack{0.05f, 0.06f, 0.09f, 0.62f};
inline constexpr Color kPadLine{1.0f, 1.0f, 1.0f, 0.85f};

// How far every widget stays from the screen's edges, in reference px: the
// safe margin is 24 px of a 720-px-high window, and a 4:3 screen, whose
// width sets the canvas scale, draws the reference at 0.8 of that height.
inline constexpr float kEdge = 32.0f;

inline Layout at(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) { return Layout::anchored(anchor, offset, size); }

/// A curve through the points with flat tangents (smooth in and out).
AnimationCurve smooth(std::initializer_list<std::pair<float, float>> pts);
/// A curve that holds each value until the next point.
AnimationCurve steps(std::initializer_list<std::pair<float, float>> pts);

/// A coin: a gold disc with a darker rim.
void coin_icon(Engine& e, GameObject* parent, const Layout& l);
/// A panel with a bright title bar, centred on the screen.
GameObject* titled_panel(Engine& e, GameObject* parent, const std::string& name, const std::string& title,
                         glm::vec2 size, Color title_color = ui::look::title, Color back = ui::look::panel);
ui::Button* button(Engine& e, GameObject* parent, const std::string& name, const Layout& l, const std::string& label,
                   Color c, std::function<void()> on_click, float text_size = 34);
/// A panel pops in: scale from 0.6 to 1 with a little overshoot.
void pop_in(GameObject& panel);
/// Lets a label shrink (down to min_size) where a language's word for it is
/// longer than the English one, instead of wrapping out of its box.
ui::Text* fit(ui::Text* t, float min_size);
/// A caption over a bold figure, one cell of a result row; returns the figure.
ui::Text* result_cell(Engine& e, GameObject* row, const std::string& name, const Layout& l, const std::string& caption,
                      Color figure_color = ui::look::text);
/// An arrow drawn from boxes (never a text glyph, which a right-to-left
/// language would mirror), pointing left or right, centred in `parent`,
/// `span` px from tip to tail.
void arrow_icon(Engine& e, GameObject* parent, bool points_left, float span, Color c);

// One builder per panel, in the order they stack on the HUD canvas.
void build_top_bar(Engine& e, GameObject* root, InGameGUI& gui, game_starter& starter);
void build_pop_ups(Engine& e, GameObject* root, InGameGUI& gui);
void build_item_buttons(Engine& e, GameObject* root, InGameGUI& gui);
void build_start_panel(Engine& e, GameObject* root, game_starter& starter);
void build_countdown(Engine& e, GameObject* root, game_starter& starter);
void build_pause_menu(Engine& e, GameObject* root, InGameGUI& gui, game_starter& starter);
void build_level_complete(Engine& e, GameObject* root, InGameGUI& gui);
void build_level_failed(Engine& e, GameObject* root, InGameGUI& gui);
void build_rate_and_share(Engine& e, GameObject* root, InGameGUI& gui);
void build_revive_offer(Engine& e, GameObject* root, InGameGUI& gui);
/// The loading panel every scene change goes through, on a canvas of its own.
GameObject* build_loading_panel(Engine& e, InGameGUI& gui);
/// The on-screen driving controls (pedals, and the four steering layouts) on
/// the canvas tagged "Dvx_Canvas".
GameObject* build_drive_controls(Engine& e, InGameGUI& gui);

}  // namespace rf::scenes::race_ui
