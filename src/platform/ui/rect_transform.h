// Layout data of an interface object: anchors, pivot, position and size
// relative to the parent's rectangle, and the rectangle the canvas computed
// from them in the last layout pass.
//
// All values are in canvas units with y down: anchor (0,0) is the parent's
// top-left corner, (1,1) its bottom-right. The object's own transform adds on
// top: local position x/y is an extra offset in canvas units, local scale x/y
// scales about the pivot, and rotation about z turns it (positive turns
// counter-clockwise as seen, like a world rotation seen from a camera looking down -Z).
#pragma once

#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/ui/draw_list.h"

namespace rf::ui {

/// The layout a RectTransform starts from; `Layout::rect` and friends cover the usual cases.
struct Layout {
  glm::vec2 anchor_min{0.5f, 0.5f};
  glm::vec2 anchor_max{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 position{0, 0};    ///< pivot offset from the anchor reference point
  glm::vec2 size_delta{100, 100};  ///< size minus the anchors' span

  /// A fixed rect at (x, y) of size (w, h) from the parent's top-left corner.
  static Layout rect(float x, float y, float w, float h);
  /// Stretched over the parent, inset by `margin` on every side.
  static Layout fill(float margin = 0);
  /// A fixed size whose pivot sits at `anchor` of the parent (pivot = anchor), moved by `offset`.
  static Layout anchored(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
};

/// The computed placement: `local` is the object's rect in its own space
/// (origin at the pivot, before its scale and rotation); `to_canvas` maps that
/// space to canvas units.
struct Placement {
  Rect local;
  glm::mat3 to_canvas{1.0f};
  /// The rect's corners in canvas units (top-left, top-right, bottom-right, bottom-left).
  void corners(glm::vec2 out[4]) const;
  /// The axis-aligned box around the placed rect, canvas units.
  Rect bounds() const;
  /// A canvas point in the object's local space.
  glm::vec2 to_local(glm::vec2 canvas_point) const;
  /// Whether a canvas point falls inside the placed rect.
  bool contains(glm::vec2 canvas_point) const { return local.contains(to_local(canvas_point)); }
  /// The rect's centre in canvas units.
  glm::vec2 center() const;
};

namespace detail {
// Engines whose canvases owe a layout pass (EventSystem::process skips the pass
// when no pointer event came). Whatever reads a result of a pass (placements,
// hit targets, state tints) settles the debt first, so no reader sees one older
// than a pass made at that moment would give.
extern bool g_layout_owed;
void settle_layout();
inline void settle_owed_layout() {
  if (g_layout_owed) settle_layout();
}
}  // namespace detail

/// Computes a child's rect in the parent's local space from its layout: the
/// pivot's position in parent space and the child's size.
struct LocalLayout {
  glm::vec2 pivot_position;
  glm::vec2 size;
};
LocalLayout solve_layout(const Layout& l, const Rect& parent_local);

/// The placement of a child: its solved layout combined with its object transform.
Placement place_child(const Placement& parent, const Layout& l, const GameObject& child);

class RectTransform : public Component {
 public:
  RectTransform() = default;
  explicit RectTransform(const Layout& l) : layout(l) {}

  Layout layout;

  /// Placement from the last layout pass of the object's canvas.
  const Placement& placement() const {
    detail::settle_owed_layout();
    return placement_;
  }
  /// The placed rect's axis-aligned bounds in canvas units (last layout pass).
  Rect canvas_rect() const { return placement().bounds(); }
  /// The rect's size in canvas units before scale (last layout pass).
  glm::vec2 size() const { return {placement().local.w, placement().local.h}; }
  /// Whether the last layout pass reached this object (it is under an active canvas).
  bool placed() const {
    detail::settle_owed_layout();
    return placed_frame_ != 0;
  }

  void set_placement(const Placement& p, std::uint64_t frame) {
    placement_ = p;
    placed_frame_ = frame ? frame : 1;
  }

 private:
  Placement placement_;
  std::uint64_t placed_frame_ = 0;
};

/// Marks decoration that is meant to run to the screen's edges (a painted
/// backdrop): checks of the safe margin along the edges pass over it and
/// everything under it. Widgets a player reads or presses never carry it.
class FullBleed : public Component {};

/// The object's RectTransform, added with a full-stretch layout when missing.
RectTransform& rect_transform(GameObject& o);

}  // namespace rf::ui
