/*
 * Measures each frame between begin_frame and end_frame, then waits out the rest of its slot.
 * begin_frame must come first, because end_frame counts from the start it stores. Samples pile up
 * for the pacer's whole life, and report sorts copies, so the originals stay in frame order.
 */
#include "runner/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace rf {
namespace {

nlohmann::json percentiles(std::vector<float> v) {
  if (v.empty()) return {{"p50", 0.0}, {"p95", 0.0}, {"p99", 0.0}, {"max", 0.0}};
  std::sort(v.begin(), v.end());
  // Nearest rank, without interpolation: of 10 samples, p95 gives 0.95 * 9 + 0.5 = 9.05, so index
  // 9.
  auto at = [&](double q) { return double(v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))]); };
  return {{"p50", at(0.5)}, {"p95", at(0.95)}, {"p99", at(0.99)}, {"max", double(v.back())}};
}

}  // namespace

FramePacer::FramePacer()
    : FramePacer([] { return Clock::now(); }, [](Clock::time_point t) { std::this_thread::sleep_until(t); }) {}

// made_ reads the member now_, as the parameter is already moved from; now_ must stay declared
// before it.
FramePacer::FramePacer(Now now, WaitUntil wait_until)
    : now_(std::move(now)), wait_until_(std::move(wait_until)), made_(now_()) {}

double FramePacer::begin_frame() {
  const Clock::time_point now = now_();
  const double dt = std::chrono::duration<double>(now - (started_ ? start_ : made_)).count();
  if (started_) interval_ms_.push_back(static_cast<float>(dt * 1000.0));
  start_ = now;
  started_ = true;
  return dt;
}

double FramePacer::end_frame(int target_rate) {
  const Clock::time_point shown = now_();
  const double ms = std::chrono::duration<double, std::milli>((ready_marked_ ? ready_ : shown) - start_).count();
  // A mark counts for one frame only.
  ready_marked_ = false;
  frame_ms_.push_back(static_cast<float>(ms));
  if (target_rate <= 0) {
    slotted_ = false;
    return ms;
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target_rate));
  // The grid goes on from the last slot while frames keep to it; from this
  // frame's start when there is none yet or this frame ran past the next slot.
  slot_ = slotted_ ? slot_ + period : start_ + period;
  // At 50 fps, a frame started at 0 and shown at 27 ms moves its slot from 20 to 27; the next is
  // 47.
  if (slot_ < shown) slot_ = shown;
  slotted_ = true;
  wait_until_(slot_);
  return ms;
}

nlohmann::json FramePacer::report(int target_rate, double budget_ms) const {
  // A frame exactly on budget is not missed.
  const auto missed = std::count_if(frame_ms_.begin(), frame_ms_.end(), [&](float ms) { return ms > budget_ms; });
  return {{"target_fps", target_rate},
          {"frames", frame_ms_.size()},
          {"frame_ms", percentiles(frame_ms_)},
          {"interval_ms", percentiles(interval_ms_)},
          {"missed_share", frame_ms_.empty() ? 0.0 : double(missed) / double(frame_ms_.size())}};
}

}  // namespace rf
