// What the snapping level lists share: on a scroll view of level buttons,
// once a drag (and the fling after it) has slowed down, the list glides so
// that the button nearest the view's middle sits in the middle; it can also
// glide to a given level, which the lists do when they open so that the
// newest unlocked level is in view. Runs on the real clock, like the view.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class ScrollRect;
}

class LevelListSnapper : public Component {
 public:
  void late_update() override;
  void on_disabled() override;

  /// Glides the list until `level`'s button (1..) is in the middle, or as near as the list's ends allow.
  void snap_to(int level);

  /// The level buttons by level number (entry 0 unused); empty: the
  /// unlocked_levels of a level_selection_locking on this object.
  std::vector<Handle<GameObject>> levels;
  float snap_speed = 10.0f;     ///< share of the way per second
  float settle_speed = 120.0f;  ///< canvas units per second below which a flung list snaps
  int snapped_level = 0;        ///< the level the list glides or glided to

 protected:
  /// 0: along x, 1: along y.
  virtual int axis() const = 0;
  /// Starts the glide to `level` one frame after the list opens (its layout is placed by then).
  Routine open_on(int level);

 private:
  ui::ScrollRect* view() const;
  const std::vector<Handle<GameObject>>& buttons() const;
  bool goal_for(int level, float& goal) const;
  int nearest_level() const;

  bool was_dragging_ = false;
  bool settling_ = false;
  bool gliding_ = false;
  float goal_ = 0.0f;
};

}  // namespace rf
