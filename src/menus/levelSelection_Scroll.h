// A drag-and-snap level list, across or down: a drag moves it, and once it
// slows down the nearest level button glides to the middle. When the list
// opens it glides to the newest unlocked level (the last one past the
// group's 30), unless another component of the list already scrolls it there.
// Prefs: "levels_unlocked".
#pragma once

#include "menus/LevelListSnapper.h"

namespace rf {

class levelSelection_Scroll : public LevelListSnapper {
 public:
  enum class ScrollType { HORIZONTAL = 0, VERTICAL = 1 };

  void on_enabled() override;

  ScrollType Scroll_Type = ScrollType::HORIZONTAL;
  bool scroll_on_open = true;

 protected:
  int axis() const override { return Scroll_Type == ScrollType::HORIZONTAL ? 0 : 1; }
};

}  // namespace rf
