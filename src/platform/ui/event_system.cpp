// Pointer routing: hit test, press/release/click, drags, hover, and the
// helpers that press widgets the way a player does.
#include "platform/ui/event_system.h"

#include <string>

#include "platform/core/log.h"
#include "platform/ui/canvas.h"

namespace rf::ui {
namespace {

enum class Kind { press, drag, hover, scroll };

bool takes(PointerHandler& h, Kind k) {
  switch (k) {
    case Kind::press: return h.takes_press();
    case Kind::drag: return h.takes_drag();
    case Kind::hover: return h.takes_hover();
    case Kind::scroll: return h.takes_scroll();
  }
  return false;
}

bool object_takes(const GameObject& o, Kind k) {
  for (auto& c : o.components())
    if (c->is_active_and_enabled())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && takes(*h, k)) return true;
  return false;
}

// The first object from `from` up to its root canvas with a component taking `k`.
GameObject* find_target(GameObject* from, Kind k) {
  for (GameObject* o = from; o; o = o->parent()) {
    // A hidden object on the way ends the search with nothing; the event does not pass on to a
    // visible parent.
    if (!o->active_in_hierarchy()) return nullptr;
    if (object_takes(*o, k)) return o;
    // Only the outermost canvas ends the climb; a nested one is passed like any other object.
    if (auto* c = o->get<Canvas>(); c && canvas_of(*o) == c) break;
  }
  return nullptr;
}

// Calls `fn` on every live handler of `o` taking `k` (every handler when `any`:
// ends of presses, drags and hovers reach a handler that stopped taking them
// meanwhile). Handlers may hide `o` on the way.
template <class F>
void send(GameObject* o, Kind k, F&& fn, bool any = false) {
  if (!o) return;
  const auto& comps = o->components();
  // Handles are collected first because a callback can change the component list or destroy
  // components; each is checked again just before its call. A disabled component is skipped even
  // with `any`.
  std::vector<Handle<Component>> list;
  for (auto& c : comps) list.emplace_back(c.get());
  for (auto& hc : list) {
    Component* c = hc.get();
    if (!c || !c->is_active_and_enabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (h && (any || takes(*h, k))) fn(*h);
  }
}

PointerEventData make_data(int id, const GameObject* target, glm::vec2 window, glm::vec2 press_window,
                           glm::vec2 last_window, int button, bool dragging) {
  PointerEventData d;
  d.pointer_id = id;
  d.window_position = window;
  d.button = button;
  d.dragging = dragging;
  d.canvas = target ? canvas_of(*target) : nullptr;
  // Positions are given in units of the target's canvas: at scale 2, a move from window x 100 to
  // 140 gives a delta of 20. Without a canvas they stay in window px.
  float s = d.canvas ? d.canvas->scale() : 1.0f;
  d.position = window / s;
  d.press_position = press_window / s;
  d.delta = (window - last_window) / s;
  return d;
}

GameObject* hit_object(const Engine& engine, glm::vec2 window) {
  Hit h = raycast(engine, window);
  return h ? &h.graphic->object() : nullptr;
}

// A press or a release tests one point against the interface as it stands, and
// leaves the pass that placing every widget would be to whoever reads one.
GameObject* hit_object_now(Engine& engine, glm::vec2 window) {
  owe_layout(engine);
  Hit h = raycast_now(engine, window);
  return h ? &h.graphic->object() : nullptr;
}

}  // namespace

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

// Forgets presses, drags and hovers without telling their handlers. The click count goes on, since
// click_widget compares it before and after.
void EventSystem::reset() {
  pointers_.clear();
  queue_.clear();
  last_click_.reset();
  last_click_id_ = 0;
}

bool EventSystem::is_down(int pointer) const {
  auto it = pointers_.find(pointer);
  return it != pointers_.end() && it->second.down;
}

glm::vec2 EventSystem::pointer_position(int pointer) const {
  auto it = pointers_.find(pointer);
  return it == pointers_.end() ? glm::vec2(0) : it->second.pos;
}

GameObject* EventSystem::press_target(int pointer) const {
  auto it = pointers_.find(pointer);
  return it == pointers_.end() ? nullptr : it->second.press.get();
}

GameObject* EventSystem::drag_target(int pointer) const {
  auto it = pointers_.find(pointer);
  return it == pointers_.end() ? nullptr : it->second.drag.get();
}

GameObject* EventSystem::hover_target(int pointer) const {
  auto it = pointers_.find(pointer);
  return it == pointers_.end() ? nullptr : it->second.hover.get();
}

void EventSystem::process(Engine& engine, std::span<const PointerEvent> events) {
  // With nothing to route, the frame's layout waits until something reads it.
  if (events.empty() && queue_.empty()) {
    owe_layout(engine);
    return;
  }
  layout_all(engine);
  for (const PointerEvent& e : events) handle(engine, e);
  std::vector<PointerEvent> queued;
  queued.swap(queue_);
  for (const PointerEvent& e : queued) handle(engine, e);
}

void EventSystem::handle(Engine& engine, const PointerEvent& e, bool laid_out) {
  // Handlers change what is shown; presses and releases must see the current layout.
  if (!laid_out) {
    if (e.phase == PointerPhase::move)
      layout_stale(engine);
    else if (e.phase == PointerPhase::up || e.phase == PointerPhase::cancel || e.phase == PointerPhase::down)
      owe_layout(engine);  // paid by the first placement read; presses and click tests find their hit without a pass
    else
      layout_all(engine);
  }
  Pointer& p = pointers_[e.id];
  switch (e.phase) {
    case PointerPhase::down:
      if (p.down) up(engine, e.id, p, e, true);  // a lost release: the old press is cancelled
      down(engine, e.id, p, e);
      break;
    case PointerPhase::move: move(engine, e.id, p, e); break;
    case PointerPhase::up: up(engine, e.id, p, e, false); break;
    case PointerPhase::cancel: up(engine, e.id, p, e, true); break;
    case PointerPhase::scroll: scroll(engine, e.id, e); break;
  }
  if (e.id != kMousePointer && !pointers_[e.id].down && !pointers_[e.id].hover) pointers_.erase(e.id);
}

void EventSystem::set_hover(int id, Pointer& p, GameObject* target, const PointerEvent& e) {
  GameObject* old = p.hover.get();
  // A destroyed old target reads as null, so it gets no exit call while the new one still gets its
  // enter.
  if (old == target) return;
  if (old)
    send(old, Kind::hover, [&](PointerHandler& h) {
      h.on_pointer_exit(make_data(id, old, e.position, p.press_pos, p.pos, e.button, p.dragging));
    }, true);
  p.hover = target;
  if (target)
    send(target, Kind::hover, [&](PointerHandler& h) {
      h.on_pointer_enter(make_data(id, target, e.position, p.press_pos, p.pos, e.button, p.dragging));
    });
}

void EventSystem::down(Engine& engine, int id, Pointer& p, const PointerEvent& e) {
  GameObject* hit = hit_object_now(engine, e.position);
  set_hover(id, p, find_target(hit, Kind::hover), e);
  p.down = true;
  p.dragging = false;
  p.click_ok = true;
  p.pos = p.press_pos = e.position;
  p.button = e.button;
  GameObject* press = find_target(hit, Kind::press);
  p.press = press;
  p.drag = find_target(hit, Kind::drag);
  send(press, Kind::press, [&](PointerHandler& h) {
    h.on_pointer_down(make_data(id, press, e.position, p.press_pos, p.pos, e.button, false));
  });
}

void EventSystem::move(Engine& engine, int id, Pointer& p, const PointerEvent& e) {
  // Kept for the deltas, which would be zero if taken after p.pos has moved on.
  glm::vec2 last = p.pos;
  if (id == kMousePointer) set_hover(id, p, find_target(hit_object(engine, e.position), Kind::hover), e);
  if (!p.down) {
    p.pos = e.position;
    return;
  }
  GameObject* drag = p.drag.get();
  // The straight distance from the press point in window px, not the path travelled: with a
  // threshold of 10, a point 6 right and 8 down starts the drag.
  if (drag && !p.dragging && glm::length(e.position - p.press_pos) >= drag_threshold) {
    p.dragging = true;
    send(drag, Kind::drag, [&](PointerHandler& h) {
      h.on_begin_drag(make_data(id, drag, e.position, p.press_pos, last, p.button, true));
    });
    // Dragging something else than what was pressed takes the press away: no click.
    if (GameObject* press = p.press.get(); press && press != drag) {
      send(press, Kind::press, [&](PointerHandler& h) {
        h.on_pointer_up(make_data(id, press, e.position, p.press_pos, last, p.button, true));
      }, true);
      // With the press forgotten here, the later release does not send a second pointer-up. When
      // one object takes both press and drag, the press stays and can still end in a click.
      p.press.reset();
      p.click_ok = false;
    }
  }
  // Read again because the begin handler may have destroyed the object. The move that starts a
  // drag also sends its first on_drag.
  if (p.dragging && (drag = p.drag.get()))
    send(drag, Kind::drag, [&](PointerHandler& h) {
      h.on_drag(make_data(id, drag, e.position, p.press_pos, last, p.button, true));
    });
  p.pos = e.position;
}

void EventSystem::up(Engine& engine, int id, Pointer& p, const PointerEvent& e, bool cancelled) {
  if (!p.down) return;
  glm::vec2 last = p.pos;
  if (!cancelled && e.position != p.pos) move(engine, id, p, e);
  p.down = false;
  GameObject* press = p.press.get();
  send(press, Kind::press, [&](PointerHandler& h) {
    h.on_pointer_up(make_data(id, press, e.position, p.press_pos, last, p.button, p.dragging));
  }, true);
  if (!cancelled && p.click_ok && press) {
    if (find_target(hit_object_now(engine, e.position), Kind::press) == press && p.press.get()) {
      last_click_ = press;
      last_click_id_ = press->id();
      ++clicks_;
      send(press, Kind::press, [&](PointerHandler& h) {
        h.on_pointer_click(make_data(id, press, e.position, p.press_pos, last, p.button, p.dragging));
      });
    }
  }
  if (GameObject* drag = p.drag.get(); drag && p.dragging)
    send(drag, Kind::drag, [&](PointerHandler& h) {
      h.on_end_drag(make_data(id, drag, e.position, p.press_pos, last, p.button, true));
    }, true);
  p.press.reset();
  p.drag.reset();
  p.dragging = false;
  p.pos = e.position;
  // A finger that lifts leaves; the mouse stays where it is.
  if (id != kMousePointer) set_hover(id, p, nullptr, e);
}

void EventSystem::scroll(Engine& engine, int id, const PointerEvent& e) {
  GameObject* target = find_target(hit_object(engine, e.position), Kind::scroll);
  send(target, Kind::scroll, [&](PointerHandler& h) {
    // The same point is passed as press and last position, so the delta is zero; pointer records
    // are left alone.
    PointerEventData d = make_data(id, target, e.position, e.position, e.position, e.button, false);
    d.scroll = e.scroll;
    h.on_scroll(d);
  });
}

// Acting like a player ----------------------------------------------------------

Selectable* find_selectable(Engine& engine, std::string_view key) {
  auto canvases = Canvas::all(engine);
  // Runs from the front canvas to the back, so a match in front wins. Name, button label and text
  // are tried per object, so one object's label can win over another's name that comes later in
  // the loop.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    auto list = (*it)->object().get_all_in_children<Selectable>();
    for (auto s = list.rbegin(); s != list.rend(); ++s) {
      Selectable* sel = *s;
      if (!sel->is_active_and_enabled()) continue;
      if (sel->object().name() == key) return sel;
      if (auto* b = dynamic_cast<Button*>(sel); b && b->label() && b->label()->text == key) return sel;
      if (auto* t = sel->object().get_in_children<Text>(); t && t->text == key) return sel;
    }
  }
  return nullptr;
}

namespace {
bool named(const Button& b, std::string_view key) {
  if (b.object().name() == key) return true;
  const Text* t = b.label();
  return t && t->text == key;
}
}  // namespace

Button* find_button(Engine& engine, std::string_view key) {
  // Most calls ask for a button that is not on screen (the player bot looks
  // every frame): rule that out among the buttons before walking the canvases.
  bool any = false;
  // This can only rule the button out. A match may still lie outside every live canvas, so the
  // walk below decides, and also picks the front one.
  for (Button* b : Button::created())
    if (&b->engine() == &engine && b->is_active_and_enabled() && named(*b, key)) {
      any = true;
      break;
    }
  if (!any) return nullptr;
  auto canvases = Canvas::all(engine);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    auto list = (*it)->object().get_all_in_children<Button>();
    for (auto b = list.rbegin(); b != list.rend(); ++b)
      if ((*b)->is_active_and_enabled() && named(**b, key)) return *b;
  }
  return nullptr;
}

// Uses the placement of the last layout, so callers lay out first.
glm::vec2 window_center(const GameObject& o) {
  auto* rt = o.get<RectTransform>();
  Canvas* c = canvas_of(o);
  if (!rt || !c) return {0, 0};
  return c->to_window(rt->placement().center());
}

bool press_widget(Engine& engine, const Selectable& w, int pointer) {
  glm::vec2 at;
  if (solves_as_placed(w.object())) {
    // Its centre as a pass would place it, without placing everything else.
    owe_layout(engine);
    at = canvas_of(w.object())->to_window(solve_placement(w.object()).center());
  } else {
    layout_all(engine);
    at = window_center(w.object());
  }
  EventSystem& es = engine.events();
  es.handle(engine, {pointer, PointerPhase::down, at}, true);
  return es.press_target(pointer) == &w.object();
}

void release_pointer(Engine& engine, int pointer) {
  EventSystem& es = engine.events();
  if (!es.is_down(pointer)) return;
  // Lifted where it is: a move to the same spot costs nothing.
  es.handle(engine, {pointer, PointerPhase::up, es.pointer_position(pointer)});
}

bool click_widget(Engine& engine, const Selectable& w, int pointer) {
  const std::uint64_t id = w.object().id();
  layout_all(engine);
  EventSystem& es = engine.events();
  glm::vec2 at = window_center(w.object());
  const std::uint64_t before = es.click_count();
  es.handle(engine, {pointer, PointerPhase::down, at}, true);
  es.handle(engine, {pointer, PointerPhase::up, at});
  return es.click_count() != before && es.last_click_id() == id;
}

bool click_by_label(Engine& engine, std::string_view key) {
  Button* b = find_button(engine, key);
  if (!b) {
    log::warn("ui: no visible button \"" + std::string(key) + "\" to click");
    return false;
  }
  // Can still be false for a button that was found, when the click at its centre lands on
  // something else.
  return click_widget(engine, *b);
}

}  // namespace rf::ui
