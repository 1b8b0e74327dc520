// Which engine tick a part of the orbit camera runs in.
#pragma once

namespace rf {

enum class everyFrameOptions {
  every_frame = 0,        ///< with the per-frame work
  after_every_frame = 1,  ///< after all other per-frame work
  every_physics_step = 2,
};

}  // namespace rf
