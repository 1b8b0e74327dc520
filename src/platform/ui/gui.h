// The immediate-mode layer for development overlays and the older store
// screens. Components call these from `on_gui()`; rects are in the pixels of
// a reference screen mapped to the window by the current matrix (reset to
// identity each frame). Draws go into one draw list in window px, on top of
// every canvas.
//
// The frame's pointer events (from the bound engine's input) decide what a
// button returns: true in the frame the pointer goes up over the button it
// went down on. The first button called that contains the press takes it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/input/pointer.h"
#include "platform/ui/draw_list.h"

namespace rf {
class Engine;
}

namespace rf::gui {

using ui::Color;
using ui::Rect;

/// Look of the immediate-mode widgets.
struct Style {
  float font_size = 16;              ///< reference px
  Color text{1, 1, 1, 1};
  Color box{0.08f, 0.09f, 0.12f, 0.78f};
  Color button{0.22f, 0.25f, 0.32f, 0.92f};
  Color button_hover{0.30f, 0.34f, 0.43f, 0.95f};
  Color button_active{0.14f, 0.16f, 0.21f, 1.0f};
  float corner_radius = 6;           ///< reference px
  float padding = 6;                 ///< reference px around label text
};
Style& style();

/// Reference rects map to window px as `window = rect * scale + offset`.
void set_matrix(glm::vec2 scale, glm::vec2 offset = {0, 0});
/// Scales a `width` x `height` reference screen onto the whole window (each axis on its own).
void set_reference(float width, float height);
/// A colour multiplied into every draw until the frame ends (white by default).
void set_color(const Color& c);

/// A button with a centred label; true when it was clicked this frame.
bool button(const Rect& r, std::string_view label);
/// A panel box with an optional title at its top.
void box(const Rect& r, std::string_view title = {});
/// Text in a rect, wrapped, top-left aligned.
void label(const Rect& r, std::string_view text);
/// A texture (by id) stretched over the rect.
void texture(const Rect& r, std::uint32_t texture);
/// A texture or sprite by name stretched over the rect.
void texture(const Rect& r, std::string_view name);

/// The layer's draws of the current frame.
const ui::DrawList& draw_list();
/// An engine's draws of its current frame.
const ui::DrawList& draw_list(Engine& engine);

/// Pointer events the layer reads. The bound engine's input events are read
/// automatically at the first call of a frame; tests can also feed events here.
void feed(std::span<const PointerEvent> events);
/// Starts a new frame at once (the layer also notices a new engine frame by itself).
void new_frame();

/// The engine whose components draw here and whose input the layer reads (each
/// engine has a layer of its own): the engine binds itself at the start of its
/// interface pass and unbinds when it goes.
void bind(Engine& engine);
void unbind(const Engine& engine);

}  // namespace rf::gui
