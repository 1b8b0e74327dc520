// Marks an object as made by the projectile pool, with the template it came
// from, so that finishing it hands it back to that pool.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

class ProjectilePool;

class Pooled : public Component {
 public:
  std::string key;
  Handle<ProjectilePool> pool;
};

}  // namespace rf
