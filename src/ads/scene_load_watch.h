// Notices that a scene finished loading, for components that live across
// loads: the engine's scene history grows by one with every activation.
#pragma once

#include <cstddef>

#include "platform/core/engine.h"

namespace rf::promo {

class SceneLoadWatch {
 public:
  /// Starts watching from now (loads before this call are not reported).
  void reset(Engine& e) { seen_ = e.scenes().history().size(); }
  /// True once per scene activated since the last call.
  bool loaded_since(Engine& e) {
    const std::size_t n = e.scenes().history().size();
    if (n == seen_) return false;
    seen_ = n;
    return true;
  }

 private:
  std::size_t seen_ = 0;
};

}  // namespace rf::promo
