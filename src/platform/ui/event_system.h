// Pointer events to interface handlers. Each pointer (the mouse, every touch)
// is tracked on its own, so one finger can hold the gas while another steers.
// A press goes to the first object above the top-most hit graphic that has a
// component taking presses (every such component on it gets the event); a
// button fires when the pointer goes up over the object it went down on.
//
// The runner calls `process` once per frame before the engine frame, with
// the frame's pointer events from the input state. Tests and the autopilot
// press widgets through the same path (`click_by_label`, `press_widget`).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/selectable.h"

namespace rf::ui {

class EventSystem {
 public:
  /// The runner installs its event system into the engine (Engine::set_events);
  /// an engine answers with one of its own until then.
  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  /// Window px a pressed pointer must move before a drag starts.
  float drag_threshold = 10.0f;

  /// Queues an event for the next `process`.
  void inject(const PointerEvent& e) { queue_.push_back(e); }
  /// Lays the canvases out, then delivers `events` and the queued ones, in that order.
  void process(Engine& engine, std::span<const PointerEvent> events = {});
  /// Delivers one event at once. `laid_out`: the caller has just laid the
  /// canvases out and nothing has changed since.
  void handle(Engine& engine, const PointerEvent& e, bool laid_out = false);
  /// Forgets every pointer (without sending anything).
  void reset();

  bool is_down(int pointer) const;
  /// The object a pointer pressed (null when it is up or the press was taken over by a drag).
  GameObject* press_target(int pointer) const;
  GameObject* drag_target(int pointer) const;
  GameObject* hover_target(int pointer) const;
  /// Where a pointer was last seen, window px.
  glm::vec2 pointer_position(int pointer) const;
  /// The object of the last click delivered (null once it is destroyed).
  GameObject* last_click() const { return last_click_.get(); }
  /// Scene object id of the last click's object, and the number of clicks delivered so far.
  std::uint64_t last_click_id() const { return last_click_id_; }
  std::uint64_t click_count() const { return clicks_; }

 private:
  struct Pointer {
    bool down = false;
    bool dragging = false;
    bool click_ok = false;
    glm::vec2 pos{0, 0};
    glm::vec2 press_pos{0, 0};
    int button = 0;
    Handle<GameObject> press;
    Handle<GameObject> drag;
    Handle<GameObject> hover;
  };
  void down(Engine& engine, int id, Pointer& p, const PointerEvent& e);
  void move(Engine& engine, int id, Pointer& p, const PointerEvent& e);
  void up(Engine& engine, int id, Pointer& p, const PointerEvent& e, bool cancelled);
  void scroll(Engine& engine, int id, const PointerEvent& e);
  void set_hover(int id, Pointer& p, GameObject* target, const PointerEvent& e);

  std::map<int, Pointer> pointers_;
  std::vector<PointerEvent> queue_;
  Handle<GameObject> last_click_;
  std::uint64_t last_click_id_ = 0;
  std::uint64_t clicks_ = 0;
};

/// Collects pointer callbacks on an object for scene code (for example a drag
/// start on a list). It takes the kinds of event it has handlers for.
class EventTrigger : public Component, public PointerHandler {
 public:
  HandlerList<const PointerEventData&> pressed, released, clicked, drag_started, dragged, drag_ended, entered, exited;

  bool takes_press() const override { return !pressed.empty() || !released.empty() || !clicked.empty(); }
  bool takes_drag() const override { return !drag_started.empty() || !dragged.empty() || !drag_ended.empty(); }
  bool takes_hover() const override { return !entered.empty() || !exited.empty(); }
  void on_pointer_down(const PointerEventData& e) override { pressed.invoke(e); }
  void on_pointer_up(const PointerEventData& e) override { released.invoke(e); }
  void on_pointer_click(const PointerEventData& e) override { clicked.invoke(e); }
  void on_begin_drag(const PointerEventData& e) override { drag_started.invoke(e); }
  void on_drag(const PointerEventData& e) override { dragged.invoke(e); }
  void on_end_drag(const PointerEventData& e) override { drag_ended.invoke(e); }
  void on_pointer_enter(const PointerEventData& e) override { entered.invoke(e); }
  void on_pointer_exit(const PointerEventData& e) override { exited.invoke(e); }
};

// Acting like a player ----------------------------------------------------------

/// Pointer ids the helpers below use by default (above any real touch id).
inline constexpr int kSyntheticPointer = 1000;

/// A visible selectable whose label text or object name is `key`; the top-most
/// one (last drawn, highest canvas) when several match. Null when none.
Selectable* find_selectable(Engine& engine, std::string_view key);
/// The same, for buttons only.
Button* find_button(Engine& engine, std::string_view key);
/// Where a laid-out object's rect centre is, in window px.
glm::vec2 window_center(const GameObject& o);
/// Presses and releases the pointer at the widget's centre through the
/// engine's event system. True when the widget got the click (something on top
/// of it takes the click instead, as it would from a player).
bool click_widget(Engine& engine, const Selectable& w, int pointer = kSyntheticPointer);
/// Finds a button by label or name and clicks it; false (and a warning) when there is none.
bool click_by_label(Engine& engine, std::string_view key);
/// Puts a pointer down at the widget's centre and keeps it there. True when the widget took the press.
bool press_widget(Engine& engine, const Selectable& w, int pointer = kSyntheticPointer);
/// Lifts a pointer where it is.
void release_pointer(Engine& engine, int pointer = kSyntheticPointer);

}  // namespace rf::ui
