/*
 * Supplies the shared parts of the race panels: animation curves, a coin, a titled panel, a themed
 * button, a result cell and an arrow made of boxes. The builders return the piece a caller has to
 * bind or fill, and callers add their own content, attach the pop-in and hide the panel. Nothing
 * is kept between calls.
 */
#include "scenes/race_hud_kit.h"

#include <cmath>
#include <string>

#include "platform/ui/canvas.h"

namespace rf::scenes::race_ui {

AnimationCurve smooth(std::initializer_list<std::pair<float, float>> pts) {
  AnimationCurve c;
  for (auto [t, v] : pts) c.add_key(t, v);
  return c;
}

// Infinite tangents on both sides make the curve jump at a key instead of sloping towards it: with
// points (0, 0) and (1, 5) the value is 0 until time 1 and then 5.
AnimationCurve steps(std::initializer_list<std::pair<float, float>> pts) {
  AnimationCurve c;
  const float inf = AnimationCurve::infinite_tangent;
  for (auto [t, v] : pts) c.add_key({t, v, inf, inf});
  return c;
}

// The rim is always 4 px wide, whatever the coin's size, so the face radius is 4 less: a 64 px
// coin has radii of 32 and 28.
void coin_icon(Engine& e, GameObject* parent, const Layout& l) {
  auto* rim = ui::make_panel(e, parent, "CoinIcon", l, {0.75f, 0.52f, 0.08f, 1.0f}, l.size_delta.x * 0.5f);
  ui::make_panel(e, &rim->object(), "Face", Layout::fill(4), kGold, l.size_delta.x * 0.5f - 4);
}

// The title bar covers the top 84 px, so content has to start below that. The panel is returned
// active; callers that want it hidden switch it off themselves.
GameObject* titled_panel(Engine& e, GameObject* parent, const std::string& name, const std::string& title,
                         glm::vec2 size, Color title_color, Color back) {
  auto* p = ui::make_panel(e, parent, name, at({0.5f, 0.5f}, {0, 0}, size), back);
  auto* bar = ui::make_panel(e, &p->object(), "TitleBar", Layout::rect(0, 0, size.x, 84), title_color, 14);
  fit(ui::make_text(e, &bar->object(), "Title", Layout::fill(8), title, 44, ui::look::text, ui::HAlign::center,
                    ui::VAlign::middle, ui::FontStyle::bold),
      24);
  return &p->object();
}

ui::Button* button(Engine& e, GameObject* parent, const std::string& name, const Layout& l, const std::string& label,
                   Color c, std::function<void()> on_click, float text_size) {
  ui::Button* b = ui::make_button(e, parent, name, l, label, c, text_size);
  ui::theme_button(*b);
  b->on_click.add(std::move(on_click));
  return b;
}

// Unscaled time lets the animation play while the game's clock is slowed or stopped. The scale
// goes from 0.6 to 1.06 at 0.14 s and settles at 1 by 0.22 s, with one curve for both axes so the
// panel keeps its proportions.
void pop_in(GameObject& panel) {
  auto* anim = panel.add<Animator>();
  anim->time_mode = AnimatorTime::unscaled;
  AnimationClip clip;
  clip.name = "pop";
  auto curve = smooth({{0.0f, 0.6f}, {0.14f, 1.06f}, {0.22f, 1.0f}});
  clip.track("", AnimProperty::scale_x, curve);
  clip.track("", AnimProperty::scale_y, curve);
  anim->add_clip(clip);
  anim->set_default("pop");
}

ui::Text* result_cell(Engine& e, GameObject* row, const std::string& name, const Layout& l, const std::string& caption,
                      Color figure_color) {
  GameObject* cell = &ui::make_node(e, row, name, l)->object();
  fit(ui::make_text(e, cell, "Caption", Layout{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 28}}, caption, 22, kCaption,
                    ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold),
      12);
  // The figure fills the cell from the bottom up, less the 28 px caption strip: 44 px of a 72 px
  // cell.
  return ui::make_text(e, cell, "Figure", Layout{{0, 0}, {1, 1}, {0.5f, 1}, {0, 0}, {0, -28}}, "", 34, figure_color,
                       ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
}

void arrow_icon(Engine& e, GameObject* parent, bool points_left, float span, Color c) {
  GameObject* icon = &ui::make_node(e, parent, points_left ? "ArrowLeft" : "ArrowRight", Layout::fill())->object();
  // The interface draws upright boxes only: the head is a stack of thin
  // columns, each taller than the one nearer the tip, 2-3 px apart at the
  // sizes the pads use.
  const float head_length = span * 0.5f, head_height = span * 0.78f, shaft_height = span * 0.26f;
  const float dir = points_left ? 1.0f : -1.0f;  // from the tip towards the tail
  // With a span of 70 pointing left, the tip is at x = -35 and the tail at 35.
  const float tip = -dir * span * 0.5f;
  constexpr int kColumns = 16;
  const float w = head_length / kColumns;
  for (int i = 0; i < kColumns; ++i) {
    const float x = tip + dir * (w * (static_cast<float>(i) + 0.5f));
    const float h = head_height * (static_cast<float>(i) + 1.0f) / kColumns;
    // The extra 0.6 px of width makes neighbouring columns overlap, so no gaps show between them.
    ui::Image* col = ui::make_panel(e, icon, "Head" + std::to_string(i), at({0.5f, 0.5f}, {x, 0.0f}, {w + 0.6f, h}), c, 0);
    // The arrow's parts ignore the pointer, so a press on them still reaches the pad underneath.
    col->raycast_target = false;
  }
  const float shaft_length = span - head_length;
  // The shaft is 2 px longer and shifted 1 px towards the tip, so it runs under the head and still
  // ends at the tail. For span 70 pointing left it covers x from -2 to 35.
  ui::Image* shaft = ui::make_panel(e, icon, "Shaft", at({0.5f, 0.5f}, {tip + dir * (head_length + shaft_length * 0.5f - 1.0f), 0.0f},
                                                       {shaft_length + 2.0f, shaft_height}), c, shaft_height * 0.3f);
  shaft->raycast_target = false;
}

// The current font size becomes the upper limit, so set it before calling this. A null label is
// passed straight back.
ui::Text* fit(ui::Text* t, float min_size) {
  if (!t) return t;
  t->best_fit = true;
  t->max_size = t->font_size;
  t->min_size = min_size;
  return t;
}

}  // namespace rf::scenes::race_ui
