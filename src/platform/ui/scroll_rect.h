// A scroll view: a content rect moved inside a viewport by drags (with
// inertia and an elastic pull back at the ends), by the wheel, or set
// programmatically by a normalized position. It runs in real time, so it
// keeps moving in a paused game.
//
// Normalized position, per axis: 0 shows the start of the content (its left
// or top edge), 1 its end (right or bottom edge).
#pragma once

#include "platform/core/object.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace rf::ui {

enum class MovementType { unrestricted, elastic, clamped };

class ScrollRect : public Component, public PointerHandler {
 public:
  /// The moved rect: a direct child of the viewport.
  Handle<GameObject> content;
  /// The visible window; this object when empty.
  Handle<GameObject> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movement = MovementType::elastic;
  float elasticity = 0.1f;        ///< seconds to pull back from beyond an end
  bool inertia = true;
  float deceleration_rate = 0.135f;  ///< velocity kept after one second
  float scroll_sensitivity = 30;  ///< canvas units per wheel step
  HandlerList<glm::vec2> on_value_changed;

  void on_created() override;
  void on_started() override;
  void late_update() override;
  void on_disabled() override;

  /// The current normalized position (see above).
  glm::vec2 normalized_position() const;
  /// Moves the content at once; stops any motion.
  void set_normalized_position(glm::vec2 p);
  void set_horizontal_normalized(float x) { set_normalized_position({x, normalized_position().y}); }
  void set_vertical_normalized(float y) { set_normalized_position({normalized_position().x, y}); }
  /// Canvas units per second.
  glm::vec2 velocity() const { return velocity_; }
  void stop_movement() { velocity_ = glm::vec2(0); }
  bool dragging() const { return dragging_; }

  bool takes_drag() const override { return true; }
  bool takes_scroll() const override { return true; }
  void on_begin_drag(const PointerEventData& e) override;
  void on_drag(const PointerEventData& e) override;
  void on_end_drag(const PointerEventData& e) override;
  void on_scroll(const PointerEventData& e) override;

 private:
  struct Geometry {
    Rect view;     // viewport rect in its own space
    Rect content;  // content rect in viewport space
    bool ok = false;
  };
  Geometry geometry() const;
  GameObject* view_object() const;
  /// How far the content's start edge may go along each axis: [lo, hi] for its min corner.
  static void range(const Geometry& g, int axis, float& lo, float& hi);
  void move_content_to(const Geometry& g, glm::vec2 content_min);
  void notify_if_moved();

  bool dragging_ = false;
  glm::vec2 drag_start_pointer_{0, 0};   // viewport space
  glm::vec2 drag_start_content_{0, 0};   // content min corner, viewport space
  glm::vec2 velocity_{0, 0};
  glm::vec2 prev_content_{0, 0};
  glm::vec2 smooth_velocity_{0, 0};      // of the elastic pull back
  glm::vec2 last_notified_{-1, -1};
};

}  // namespace rf::ui
