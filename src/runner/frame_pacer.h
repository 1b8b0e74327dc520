// The windowed loop's pacing: frames start on a fixed grid of the target
// rate, so a late wake-up from one wait is made up by the next instead of
// every frame drifting a little past its slot; a frame that overran its slot
// starts the next one at once and the grid begins again from there. Each
// frame's time from its start to its picture shown (the driver's work
// included, the wait left out) and the time between frame starts are kept
// for the run report.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

namespace rf {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  /// The time now, and a wait until a time (the steady clock and a sleep,
  /// unless a test gives its own).
  using Now = std::function<Clock::time_point()>;
  using WaitUntil = std::function<void(Clock::time_point)>;

  FramePacer();
  FramePacer(Now now, WaitUntil wait_until);

  /// The first frame's time counts from now.
  void restart() { made_ = now_(); }
  /// A frame begins now; returns the seconds since the last one began (the
  /// first frame: since the pacer was made).
  double begin_frame();
  /// The frame's picture is finished before it waits to be shown: where the
  /// window waits for the display's refresh, the frame's time ends here.
  void picture_ready() { ready_ = now_(); ready_marked_ = true; }
  /// The frame's picture has been shown: keeps its time and, with a target
  /// rate above 0, waits for the next frame's slot. Returns the frame's time
  /// in milliseconds (to its picture ready when marked), the waits left out.
  double end_frame(int target_rate);

  /// Milliseconds from each frame's start to its picture shown.
  [[nodiscard]] const std::vector<float>& frame_ms() const { return frame_ms_; }
  /// Milliseconds between one frame's start and the next's.
  [[nodiscard]] const std::vector<float>& interval_ms() const { return interval_ms_; }

  /// {"target_fps", "frames", "frame_ms": {p50, p95, p99, max}, "interval_ms":
  /// {p50, p95, p99, max}, "missed_share": share of frames over `budget_ms`}.
  [[nodiscard]] nlohmann::json report(int target_rate, double budget_ms = 1000.0 / 60.0) const;

 private:
  Now now_;
  WaitUntil wait_until_;
  Clock::time_point made_;
  Clock::time_point start_{};
  Clock::time_point slot_{};  // when the next frame should start
  Clock::time_point ready_{};
  bool ready_marked_ = false;
  bool started_ = false, slotted_ = false;
  std::vector<float> frame_ms_, interval_ms_;
};

}  // namespace rf
