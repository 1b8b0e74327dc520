// Writes the level numbers into the level buttons' labels: every label of an
// unlocked button, and every label of a locked button that still reads
// "LOCKED", counting from 1.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class GiveLevelNo : public Component {
 public:
  void on_enabled() override;

  /// The object carrying the level_selection_locking of the buttons.
  Handle<GameObject> LockUnLock;
  int count = 1;
};

}  // namespace rf
