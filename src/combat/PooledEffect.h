// A short effect (muzzle flash, sparks, a blast): its particles play each
// time it is switched on, and it ends itself after its lifetime, back into
// the pool that made it.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class PooledEffect : public Component {
 public:
  void on_enabled() override;
  void update() override;

  float lifetime = 0.5f;      ///< seconds
  bool along_facing = false;  ///< particles leave along the object's facing (muzzle flashes)

 private:
  float age_ = 0.0f;
};

}  // namespace rf
