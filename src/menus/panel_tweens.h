// The way menu panels come in: a short pop (scale up with a small overshoot
// and a fade) or a slide from one side. Both are animator clips on the
// panel that play each time it is shown and run in real time, so they work
// in a paused game too.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class Animator;

/// Seconds a pop takes.
inline constexpr float kPopSeconds = 0.22f;
/// Seconds a slide takes.
inline constexpr float kSlideSeconds = 0.28f;

/// Gives `panel` a pop each time it is shown.
Animator& add_pop(GameObject& panel);
/// Gives `panel` a slide from `from` (canvas units from its resting place) each time it is shown.
Animator& add_slide(GameObject& panel, glm::vec2 from);

}  // namespace rf
