// Pointer events as the interface consumes them: the mouse is pointer 0,
// each touch gets its own id from 1 up while it lasts. Positions are window
// pixels (SDL window units), y down.
#pragma once

#include <glm/glm.hpp>

namespace rf {

enum class PointerPhase { down, move, up, cancel, scroll };

struct PointerEvent {
  int id = 0;                    ///< 0: mouse; >= 1: a touch
  PointerPhase phase = PointerPhase::move;
  glm::vec2 position{0, 0};      ///< window px
  int button = 0;                ///< mouse button, 0 left, 1 right, 2 middle; 0 for touches
  glm::vec2 scroll{0, 0};        ///< wheel steps for `scroll` (y up is positive)
};

inline constexpr int kMousePointer = 0;

}  // namespace rf
