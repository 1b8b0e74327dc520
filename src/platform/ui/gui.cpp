// The immediate-mode layer: per-frame pointer state, widget ids, draws.
#include "platform/ui/gui.h"

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace rf::gui {
namespace {

// State that outlives a single call, one copy per layer. The draw list, matrix, tint and id counts
// restart every frame, while the style, the pointer and the press holder carry over, because a
// press usually spans several frames before its release.
struct Context {
  const Engine* engine = nullptr;
  // All ones matches no ordinary frame number, so the first call opens a frame even when the
  // engine is still at frame 0.
  std::uint64_t frame = ~std::uint64_t(0);
  std::uint64_t input_serial = ~std::uint64_t(0);
  const Input* input = nullptr;
  Style style;
  glm::vec2 scale{1, 1}, offset{0, 0};
  Color tint{1, 1, 1, 1};
  ui::DrawList list;

  // One pointer drives the layer: the first one down.
  int pointer = -1;
  bool down = false;
  glm::vec2 pos{0, 0};
  glm::vec2 press_pos{0, 0};
  bool press_open = false;   // a press of this frame no button has taken yet
  bool released = false;     // the pointer went up this frame
  glm::vec2 release_pos{0, 0};
  std::uint64_t hot = 0;     // the button holding the press
  std::unordered_map<std::uint64_t, int> seen;  // ids used this frame
};

// The engine whose interface pass runs now. Each engine keeps its own layer,
// so one engine's press or draws never reach another's.
Engine* g_bound = nullptr;

Context& context_of(Engine& engine) {
  Context& c = engine.own<Context>();
  c.engine = &engine;
  return c;
}

// Calls made with no engine bound (a test drawing on its own) share one layer of nobody's.
Context& unbound_context() {
  static Context c;
  return c;
}

Context& ctx() { return g_bound ? context_of(*g_bound) : unbound_context(); }

// Folds one event into the pointer state. While a pointer is down, events with another id are
// dropped: with finger 3 down, finger 5 can neither press nor move the position. Once 3 goes up,
// the next down of any id takes over.
void apply(Context& c, const PointerEvent& e) {
  if (c.pointer >= 0 && e.id != c.pointer) return;
  switch (e.phase) {
    case PointerPhase::down:
      if (c.down) return;
      c.pointer = e.id;
      c.down = true;
      c.pos = c.press_pos = e.position;
      c.press_open = true;
      c.hot = 0;
      break;
    case PointerPhase::move:
      c.pos = e.position;
      break;
    case PointerPhase::up:
    case PointerPhase::cancel:
      if (!c.down) return;
      c.down = false;
      c.pos = e.position;
      c.pointer = -1;
      if (e.phase == PointerPhase::up) {
        // The holder stays set here, because button() still has to compare it with its own id. A
        // cancel clears it at once, so no click follows.
        c.released = true;
        c.release_pos = e.position;
      } else {
        c.hot = 0;
      }
      break;
    case PointerPhase::scroll: break;
  }
}

void start_frame(Context& c) {
  c.list.clear();
  c.list.scale = {1, 1};
  c.list.size = glm::vec2(ui::screen_size());
  c.list.sort_order = 1 << 30;
  c.scale = {1, 1};
  c.offset = {0, 0};
  c.tint = {1, 1, 1, 1};
  // The holder must last through the whole frame of the release, so it is dropped only when the
  // next frame opens, and before the released flag is reset.
  if (c.released) c.hot = 0;
  c.released = false;
  // A press nobody took expires with its frame, so a button that appears under a held pointer
  // later cannot claim it.
  c.press_open = false;
  c.seen.clear();
}

// Opens the layer's frame on the first call in a new frame of its engine
// and reads that engine's input once per input frame.
Context& begin(Context& c) {
  const Engine* e = c.engine;
  // With no engine the number stays 0, so after its first call the unbound layer starts a new
  // frame only through new_frame().
  std::uint64_t f = e ? e->time().frame : 0;
  if (f != c.frame) {
    c.frame = f;
    // This has to come before the events are applied, since it clears the press and release flags
    // they set.
    start_frame(c);
    if (e) {
      const Input& in = e->input();
      // Several engine frames can share one input frame. The serial keeps the same events from
      // being applied twice, and the address check catches a different Input object.
      if (&in != c.input || in.frame_serial() != c.input_serial) {
        c.input = &in;
        c.input_serial = in.frame_serial();
        for (const PointerEvent& ev : in.pointer_events()) apply(c, ev);
      }
    }
  }
  return c;
}

Context& begin() { return begin(ctx()); }

// The offset moves the position only. With scale 2 and offset (10, 0), the rect (5, 5, 20, 10)
// becomes (20, 10, 40, 20).
Rect to_window(const Context& c, const Rect& r) {
  return {r.x * c.scale.x + c.offset.x, r.y * c.scale.y + c.offset.y, r.w * c.scale.x, r.h * c.scale.y};
}

// Hashes the label with the unscaled rect, so changing the matrix keeps the id. A button whose
// label or rect changes while it is held gets a new id and loses the press.
std::uint64_t make_id(Context& c, std::string_view label, const Rect& r) {
  std::uint64_t h = std::hash<std::string_view>{}(label);
  auto mix = [&](float v) { h = (h ^ std::hash<float>{}(v)) * 0x100000001b3ull; };
  mix(r.x);
  mix(r.y);
  mix(r.w);
  mix(r.h);
  // The same label drawn twice at the same rect in one frame gets distinct ids.
  int n = c.seen[h]++;
  h ^= std::uint64_t(n) * 0x9e3779b97f4a7c15ull;
  // 0 means that no button holds the press, so it is never handed out as an id.
  return h ? h : 1;
}

ui::DrawItem& add(Context& c, const Rect& window_rect, const Color& color) {
  ui::DrawItem& it = c.list.items.emplace_back();
  it.rect = window_rect;
  it.pivot = window_rect.min();
  it.color = color * c.tint;
  return it;
}

void add_text(Context& c, const Rect& wr, std::string_view text, ui::HAlign h, ui::VAlign v) {
  if (text.empty()) return;
  float pad = c.style.padding * c.scale.x;
  // Padding applies to the left and right only. At scale 1 with padding 6, a 100 px rect leaves 88
  // px for text, and one narrower than 12 px leaves 0 instead of a negative width.
  Rect inner{wr.x + pad, wr.y, std::max(0.0f, wr.w - 2 * pad), wr.h};
  ui::DrawItem& it = add(c, inner, c.style.text);
  ui::DrawText t;
  t.text = std::string(text);
  t.size = c.style.font_size * c.scale.y;
  t.halign = h;
  t.valign = v;
  t.wrap = true;
  it.shape = std::move(t);
}

}  // namespace

Style& style() { return begin().style; }

void set_matrix(glm::vec2 scale, glm::vec2 offset) {
  Context& c = begin();
  c.scale = scale;
  c.offset = offset;
}

void set_reference(float width, float height) {
  glm::vec2 s(ui::screen_size());
  // A 1920x1080 window with a 960x540 reference gives scale (2, 2). A size of zero or less leaves
  // that axis at 1, and the offset goes back to zero.
  set_matrix({width > 0 ? s.x / width : 1.0f, height > 0 ? s.y / height : 1.0f});
}

void set_color(const Color& col) { begin().tint = col; }

bool button(const Rect& r, std::string_view label) {
  Context& c = begin();
  std::uint64_t id = make_id(c, label, r);
  Rect wr = to_window(c, r);
  // Taking the press comes before the click test, so a tap whose down and up arrive in the same
  // frame still counts as a click.
  if (c.press_open && wr.contains(c.press_pos)) {
    c.hot = id;
    c.press_open = false;
  }
  bool clicked = c.released && c.hot == id && wr.contains(c.release_pos);
  Color look = c.style.button;
  // The held look stays even when the pointer slides off the button; only the release position
  // decides the click.
  if (c.hot == id && c.down)
    look = c.style.button_active;
  else if (wr.contains(c.pos))
    look = c.style.button_hover;
  ui::DrawItem& it = add(c, wr, look);
  it.shape = ui::DrawRect{c.style.corner_radius * c.scale.y, 0, {}};
  add_text(c, wr, label, ui::HAlign::center, ui::VAlign::middle);
  return clicked;
}

void box(const Rect& r, std::string_view title) {
  Context& c = begin();
  Rect wr = to_window(c, r);
  ui::DrawItem& it = add(c, wr, c.style.box);
  it.shape = ui::DrawRect{c.style.corner_radius * c.scale.y, 0, {}};
  if (!title.empty()) {
    // At font size 16 and scale 1 the title strip is 25.6 px high, cut to the box's height when
    // the box is lower.
    Rect bar{wr.x, wr.y, wr.w, std::min(wr.h, c.style.font_size * 1.6f * c.scale.y)};
    add_text(c, bar, title, ui::HAlign::center, ui::VAlign::middle);
  }
}

void label(const Rect& r, std::string_view text) {
  Context& c = begin();
  add_text(c, to_window(c, r), text, ui::HAlign::left, ui::VAlign::top);
}

void texture(const Rect& r, std::uint32_t tex) {
  Context& c = begin();
  ui::DrawItem& it = add(c, to_window(c, r), {1, 1, 1, 1});
  ui::DrawImage img;
  img.texture = tex;
  it.shape = std::move(img);
}

void texture(const Rect& r, std::string_view name) {
  Context& c = begin();
  ui::DrawItem& it = add(c, to_window(c, r), {1, 1, 1, 1});
  ui::DrawImage img;
  img.sprite = std::string(name);
  it.shape = std::move(img);
}

const ui::DrawList& draw_list() { return begin().list; }

void feed(std::span<const PointerEvent> events) {
  // Opening the frame first matters: done afterwards, it would wipe the flags these events set.
  Context& c = begin();
  for (const PointerEvent& e : events) apply(c, e);
}

void new_frame() {
  Context& c = ctx();
  // Recording the current frame number stops the next call from opening the frame again and
  // clearing it. This path reads no engine input.
  c.frame = c.engine ? c.engine->time().frame : 0;
  start_frame(c);
}

const ui::DrawList& draw_list(Engine& engine) { return begin(context_of(engine)).list; }

void bind(Engine& engine) { g_bound = &engine; }

void unbind(const Engine& engine) {
  // Only the bound engine can clear the binding, so an engine that goes away leaves another's in
  // place.
  if (g_bound == &engine) g_bound = nullptr;
}

}  // namespace rf::gui
