// The root of an interface tree. A canvas lays its subtree out on a reference
// resolution scaled to the window, collects its graphics' primitives in
// hierarchy order (a parent before its children, siblings in order) and
// answers hit tests in the reverse of that order. Hidden objects (inactive in
// the hierarchy) are neither laid out, drawn nor hit.
//
// Canvases are drawn by sort order, lowest first. A canvas below another
// canvas is part of that canvas's tree (its own sort order is not used).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace rf::ui {

class Selectable;

/// Size of the window the interface is drawn into, window px. 1280x720 until set.
void set_screen_size(int width, int height);
glm::ivec2 screen_size();

class Canvas : public Component {
 public:
  glm::vec2 reference_size{1280, 720};
  /// 0 scales with the window's width, 1 with its height, in between blends the two (in log space).
  float match = 0.5f;
  /// When set, the whole reference stays in view on any window shape: the
  /// scale is the smaller of the width and height ratios (`match` is unused),
  /// so the canvas is the reference widened on long phones and heightened at 4:3.
  bool fit_reference = false;
  int sort_order = 0;

  ~Canvas() override;
  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;

  /// Window px per canvas unit for the current screen size.
  float scale() const;
  /// The canvas's size in canvas units for the current screen size.
  glm::vec2 size() const;
  /// A window point in canvas units.
  glm::vec2 to_canvas(glm::vec2 window_px) const { return window_px / scale(); }
  glm::vec2 to_window(glm::vec2 canvas_point) const { return canvas_point * scale(); }

  /// Recomputes the placement of every visible object of the tree.
  void layout();
  /// The engine frame of the last layout (or build); ~0 before the first.
  std::uint64_t layout_frame() const { return layout_frame_; }
  /// Lays the tree out and appends its primitives to `out` (which gets this canvas's scale and size).
  void build(DrawList& out);
  /// The top-most raycast target at a canvas point, from the last layout; null when none.
  Graphic* raycast(glm::vec2 canvas_point) const;
  /// The target `raycast` would find after a layout pass made now, found
  /// without one: the tree is walked in reverse draw order up to the first hit,
  /// and nothing of a pass (placements, targets, tints) is kept.
  Graphic* raycast_now(glm::vec2 canvas_point);
  /// Raycast targets of the last layout, in draw order.
  std::size_t target_count() const {
    detail::settle_owed_layout();
    return targets_.size();
  }

  /// Root canvases of `engine` that are live, by sort order (stable).
  static std::vector<Canvas*> all(const Engine& engine);

 private:
  struct Target {
    Handle<Graphic> graphic;
    Rect local;
    glm::mat3 from_canvas;  // the inverse placement, made once per layout
    bool clipped;
    Rect clip;
  };
  struct WalkState {
    float alpha;
    bool blocks;
    bool interactable;
    bool clipped;
    Rect clip;
  };
  // The interface parts of one object, found once and kept while its component list is unchanged.
  struct Parts {
    std::uintptr_t signature = 0;
    std::size_t count = ~std::size_t(0);
    std::uint64_t pass = 0;
    RectTransform* rect = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<Selectable*> selectables;
    std::vector<CanvasGroup*> groups;
    std::vector<Component*> masks;
  };
  Parts& parts_of(const GameObject& o);
  void pass(DrawList* out);
  void walk(GameObject& o, const Placement& p, WalkState st, DrawList* out, std::uint64_t frame);
  Graphic* hit_walk(GameObject& o, const Placement& p, WalkState st, glm::vec2 pt);

  std::vector<Target> targets_;
  std::uint64_t layout_frame_ = ~std::uint64_t(0);
  std::unordered_map<std::uint64_t, Parts> parts_;  // by object id
  std::uint64_t pass_ = 0;
  std::size_t visited_ = 0;
};

/// Lays out every canvas of `engine`.
void layout_all(Engine& engine);
/// Owes `engine` a layout of every canvas: made when a result of it is first
/// read (a placement, a hit target, a tint) or by the next `layout_all`.
void owe_layout(Engine& engine);
/// Lays out the canvases not laid out yet in the current engine frame.
void layout_stale(Engine& engine);
/// Lays out and draws every canvas of `engine` into `frame.canvases` (the
/// immediate-mode layer is copied into `frame.gui` as it stands).
void build_frame(Engine& engine, UiFrame& frame);

/// The top-most raycast target under a window point over all canvases.
struct Hit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  glm::vec2 canvas_point{0, 0};
  explicit operator bool() const { return graphic != nullptr; }
};
Hit raycast(const Engine& engine, glm::vec2 window_px);
/// The hit `raycast` would give after `layout_all` now, found without the
/// pass: a press or a release asks for one point, a pass places every widget.
Hit raycast_now(const Engine& engine, glm::vec2 window_px);

/// The object's rect in its own space, solved from the layouts up to its
/// canvas without waiting for a layout pass (object scale and rotation aside).
Rect solve_local_rect(const GameObject& o);

/// The placement a layout pass of its canvas would give `o` now, solved up its
/// parents alone (the same steps in the same order): for a reader of one rect
/// each frame, where a whole pass would do the work of every widget.
/// `o` must be under a canvas; the result is meant for objects a pass reaches.
Placement solve_placement(const GameObject& o);
/// Whether a layout pass made now reaches `o` and places it through the rect
/// `o.get<RectTransform>()` finds: then `solve_placement(o)` is what that pass
/// would put in its placement.
bool solves_as_placed(const GameObject& o);

/// The canvas whose tree holds `o` (its root canvas), or null.
Canvas* canvas_of(const GameObject& o);

}  // namespace rf::ui
