/*
 * Builds small interface pieces out of plain panels, labels and buttons, and switches objects on
 * and off through calls that tolerate a missing object. The builders attach what they make to the
 * parent they are given and keep no state of their own.
 */
#include "scenes/panel_kit.h"

#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace rf::scenes::kit {

using ui::Layout;

CarTuning base_of(int car) { return player_car_tuning(car, 0, 0, 0, CarTuning{4000.0f, 300.0f, 50.0f}); }

void shown(const Handle<GameObject>& h, bool on) {
  if (GameObject* o = h.get()) o->set_active(on);
}

// The requested size is also the upper limit, so a long figure only ever shrinks, down to 12.
ui::Text* figure(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string text, float size,
                 ui::Color c, ui::HAlign h) {
  ui::Text* t = ui::make_text(e, parent, std::move(name), l, std::move(text), size, c, h, ui::VAlign::middle,
                              ui::FontStyle::bold);
  t->best_fit = true;
  t->min_size = 12;
  t->max_size = size;
  return t;
}

// Half the width as corner radius turns a square layout into a disc. For a 50 px coin the rim
// radius is 25, the face is inset 5 px on each side and its radius is 20. Neither part takes the
// pointer, so a coin on a button does not block the press.
void coin_icon(Engine& e, GameObject* parent, const Layout& l) {
  const float r = l.size_delta.x * 0.5f;
  auto* rim = ui::make_panel(e, parent, "CoinIcon", l, {0.80f, 0.52f, 0.06f, 1}, r);
  rim->raycast_target = false;
  auto* face = ui::make_panel(e, &rim->object(), "Face", Layout::fill(l.size_delta.x * 0.1f), menu::gold, r * 0.8f);
  face->raycast_target = false;
}

// The bar starts at 0.2, one step of five. The four dividers, at 0.2 to 0.8 of the width, hang on
// the track and not on the fill, so they mark fixed places whatever the level.
ui::Image* step_bar(Engine& e, GameObject* parent, std::string name, const Layout& l, ui::Color fill) {
  ui::Image* bar = ui::make_bar(e, parent, std::move(name), l, 0.2f, fill, {0.18f, 0.19f, 0.25f, 1});
  GameObject* track = bar->object().parent();
  for (int i = 1; i < 5; ++i)
    ui::make_panel(e, track, "Step" + std::to_string(i),
                   Layout{{i * 0.2f, 0}, {i * 0.2f, 1}, {0.5f, 0.5f}, {0, 0}, {3, 0}}, kFrame, 0)
        ->raycast_target = false;
  return bar;
}

// The object ends up active even if it was hidden before the call.
void bump(GameObject* o) {
  if (!o) return;
  o->set_active(false);
  o->set_active(true);
}

// An empty on_click is accepted and simply not added, which suits a button wired up later.
ui::Button* plain_button(Engine& e, GameObject* parent, std::string name, const Layout& l, std::string label,
                         ui::Color colour, float text_size, std::function<void()> on_click) {
  ui::Button* b = ui::make_button(e, parent, std::move(name), l, std::move(label), colour, text_size);
  ui::theme_button(*b);
  if (on_click) b->on_click.add(std::move(on_click));
  return b;
}

}  // namespace rf::scenes::kit
