// The game's clocks. Game time, frame time and the physics step follow the
// global time scale; real time does not.
#pragma once

#include <cstdint>

namespace rf {

struct Time {
  static constexpr float physics_step = 0.02f;  ///< seconds of game time per physics step
  static constexpr int max_steps_per_frame = 3;
  static constexpr float max_frame_seconds = 1.0f / 3.0f;

  double game = 0.0;          ///< game seconds since start (scaled)
  double real = 0.0;          ///< real seconds since start
  float delta = 0.0f;         ///< game seconds of this frame (physics_step inside a physics step)
  float unscaled_delta = 0.0f;  ///< real seconds of this frame
  float smooth_delta = 0.0f;  ///< smoothed `delta`
  float scale = 1.0f;         ///< global time scale; 0 freezes game time
  std::uint64_t frame = 0;    ///< frames started so far
  bool in_physics_step = false;
};

}  // namespace rf
