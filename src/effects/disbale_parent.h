// Frees its object from its parent when it starts: it stays where it is in
// the world but no longer moves with the former parent.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class disbale_parent : public Component {
 public:
  void on_started() override { object().set_parent(nullptr, true); }
};

}  // namespace rf
