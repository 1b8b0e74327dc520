// Builders for scene assembly code: a widget with its objects, components and
// default look in one call, so a panel reads like its layout. Each returns the
// widget's main component; its object is `->object()`.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace rf::ui {

/// The interface theme: the game's palette and the look of its buttons, the
/// one place the menus, the cross-promotion surfaces and the HUD take them from.
namespace look {
inline constexpr Color panel{0.06f, 0.07f, 0.10f, 0.82f};
inline constexpr Color title{0.98f, 0.62f, 0.10f, 1.0f};
inline constexpr Color button{0.16f, 0.45f, 0.85f, 1.0f};
inline constexpr Color text{1, 1, 1, 1};
inline constexpr Color track{0.15f, 0.16f, 0.20f, 0.9f};
inline constexpr Color fill{0.30f, 0.80f, 0.35f, 1.0f};
// Button and title colours by what they do: go on, look around, buy, leave.
inline constexpr Color green{0.16f, 0.66f, 0.30f, 1.0f};
inline constexpr Color blue{0.16f, 0.45f, 0.85f, 1.0f};
inline constexpr Color grey{0.30f, 0.33f, 0.40f, 1.0f};
inline constexpr Color orange{0.96f, 0.55f, 0.10f, 1.0f};
inline constexpr Color red{0.82f, 0.22f, 0.20f, 1.0f};
inline constexpr Color gold{0.98f, 0.78f, 0.18f, 1.0f};
/// Corner radius of a themed button, canvas units.
inline constexpr float button_radius = 18.0f;
/// The tint of a themed button while it is held down.
inline constexpr Color pressed{0.62f, 0.62f, 0.62f, 1.0f};
}  // namespace look

/// A root canvas on the 1280x720 reference.
Canvas* make_canvas(Engine& e, std::string name, int sort_order = 0);
/// An empty rect (a group or a panel without a background).
RectTransform* make_node(Engine& e, GameObject* parent, std::string name, const Layout& l);
/// A rounded, coloured box.
Image* make_panel(Engine& e, GameObject* parent, std::string name, const Layout& l, Color color = look::panel,
                  float corner_radius = 14);
Image* make_image(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string sprite,
                  Color color = {1, 1, 1, 1});
Text* make_text(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string text, float size = 28,
                Color color = look::text, HAlign h = HAlign::center, VAlign v = VAlign::middle,
                FontStyle font = FontStyle::regular);
/// A rounded button with a centred, best-fit bold label child named "Label".
Button* make_button(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string label,
                    Color color = look::button, float text_size = 32);
/// Gives a button the theme's rounded corners and pressed look.
void theme_button(Button& b);
/// A box with a checkmark child ("Checkmark") and a label to its right.
Toggle* make_toggle(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string label, bool on);
/// A horizontal track with a fill ("Fill") and a round handle ("Handle").
Slider* make_slider(Engine& e, GameObject* parent, std::string name, const Layout& l, float min_value,
                    float max_value, float value);
/// A clipped view with a content child ("Content") of `content_size`, anchored at the top-left.
ScrollRect* make_scroll_view(Engine& e, GameObject* parent, std::string name, const Layout& l,
                             glm::vec2 content_size, bool horizontal, bool vertical);
/// A background track and a horizontally filled bar over it; returns the bar.
Image* make_bar(Engine& e, GameObject* parent, std::string name, const Layout& l, float value,
                Color fill = look::fill, Color track = look::track);

}  // namespace rf::ui
