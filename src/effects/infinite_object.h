// Keeps the first object that carries it alive across scene loads; a later
// copy (the scene that holds it loaded again) destroys its own object when it
// is made. The first one's going frees the place for the next.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class infinite_object : public Component {
 public:
  void on_created() override;
  void on_destroyed() override;

  static inline bool objCreated = false;

 private:
  bool kept_ = false;
};

}  // namespace rf
