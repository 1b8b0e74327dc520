// What interface components implement to receive pointer events, and the
// handler lists (click, value changed) that scenes bind game code to.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace rf::ui {

class Canvas;

/// One pointer event as a handler sees it.
struct PointerEventData {
  int pointer_id = 0;
  glm::vec2 window_position{0, 0};  ///< window px
  glm::vec2 position{0, 0};         ///< canvas units of the handler's canvas
  glm::vec2 press_position{0, 0};   ///< canvas units, where this pointer went down
  glm::vec2 delta{0, 0};            ///< canvas units moved since this pointer's last event
  glm::vec2 scroll{0, 0};           ///< wheel steps (scroll events)
  int button = 0;
  bool dragging = false;
  Canvas* canvas = nullptr;
};

/// Mixed into a component to take pointer events. The event system sends a
/// press to the first handler above the hit graphic that takes presses, a drag
/// to the first that takes drags; a drag that starts on another handler than
/// the press cancels the press (a button in a scroll view does not fire).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool takes_press() const { return false; }
  virtual bool takes_drag() const { return false; }
  virtual bool takes_hover() const { return false; }
  virtual bool takes_scroll() const { return false; }

  virtual void on_pointer_enter(const PointerEventData&) {}
  virtual void on_pointer_exit(const PointerEventData&) {}
  virtual void on_pointer_down(const PointerEventData&) {}
  /// The pointer that pressed went up (anywhere), or the press was cancelled.
  virtual void on_pointer_up(const PointerEventData&) {}
  /// Down and up on this handler, with no drag of another handler in between.
  virtual void on_pointer_click(const PointerEventData&) {}
  virtual void on_begin_drag(const PointerEventData&) {}
  virtual void on_drag(const PointerEventData&) {}
  virtual void on_end_drag(const PointerEventData&) {}
  virtual void on_scroll(const PointerEventData&) {}
};

/// A list of handlers that can be added to, cleared and replaced. Invoking
/// runs a copy, so a handler may change the list it was called from.
template <class... A>
class HandlerList {
 public:
  using Fn = std::function<void(A...)>;
  void add(Fn f) { list_.push_back(std::move(f)); }
  void clear() { list_.clear(); }
  /// Clears the list and adds `f`.
  void set(Fn f) {
    list_.clear();
    list_.push_back(std::move(f));
  }
  void invoke(A... a) const {
    std::vector<Fn> copy = list_;
    for (auto& f : copy)
      if (f) f(a...);
  }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }

 private:
  std::vector<Fn> list_;
};

}  // namespace rf::ui
