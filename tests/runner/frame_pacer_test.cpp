// The windowed loop's pacing on a clock the test moves: frames start on the
// target rate's grid whatever a wait's wake-up costs, a late frame starts the
// next at once, and the report counts the frames over the budget.
#include <gtest/gtest.h>

#include <chrono>

#include "runner/frame_pacer.h"

namespace rf {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// A clock that moves only when the test works a frame or the pacer waits;
// every wait wakes `late` after the time it asked for.
struct FakeTime {
  Clock::time_point t{};
  Clock::duration late{};
  FramePacer pacer{[this] { return t; }, [this](Clock::time_point until) {
                     if (until > t) t = until + late;
                   }};
  /// One frame whose work takes `work`; the frame time the pacer measured.
  double frame(Clock::duration work, int rate = 60) {
    pacer.begin_frame();
    t += work;
    return pacer.end_frame(rate);
  }
};

TEST(FramePacer, FramesStartOnTheGridThoughEveryWaitWakesLate) {
  FakeTime ft;
  ft.late = 300us;
  const Clock::time_point first = ft.t;
  for (int i = 0; i < 120; ++i) ft.frame(5ms);
  ft.pacer.begin_frame();
  // 120 slots of 1/60 s from the first frame: the wake-ups' lateness does not
  // add up, as it would if each wait were measured from its own frame's start.
  const double elapsed_ms = std::chrono::duration<double, std::milli>(ft.t - first).count();
  EXPECT_NEAR(elapsed_ms, 2000.0 + 0.3, 0.01);
  for (float ms : ft.pacer.frame_ms()) EXPECT_NEAR(ms, 5.0, 1e-3);
  // Only the first wait is late against its frame's own start.
  EXPECT_NEAR(ft.pacer.interval_ms().front(), 1000.0 / 60.0 + 0.3, 1e-3);
  for (std::size_t i = 1; i < ft.pacer.interval_ms().size(); ++i)
    EXPECT_NEAR(ft.pacer.interval_ms()[i], 1000.0 / 60.0, 1e-3) << i;
}

TEST(FramePacer, ALateFrameStartsTheNextAtOnceAndTheGridFollowsIt) {
  FakeTime ft;
  ft.frame(5ms);
  ft.frame(40ms);  // past its slot and the next one
  const Clock::time_point after_late = ft.t;
  ft.frame(5ms);
  EXPECT_FLOAT_EQ(ft.pacer.interval_ms().back(), 40.0f) << "no wait after a late frame";
  // The next slot is a period after the late frame ended, not one of the old
  // grid's slots it ran past (which would start two frames back to back).
  ft.pacer.begin_frame();
  EXPECT_EQ(ft.t - after_late, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60)));
}

TEST(FramePacer, AFramesTimeEndsWhenItsPictureIsReadyWhereTheSwapWaitsForTheDisplay) {
  FakeTime ft;
  ft.pacer.begin_frame();
  ft.t += 4ms;
  ft.pacer.picture_ready();
  ft.t += 12ms;  // the swap waiting for the refresh
  EXPECT_NEAR(ft.pacer.end_frame(60), 4.0, 1e-6);
  // Marked for one frame only.
  EXPECT_NEAR(ft.frame(6ms), 6.0, 1e-6);
}

TEST(FramePacer, WithoutATargetRateNothingWaits) {
  FakeTime ft;
  for (int i = 0; i < 5; ++i) ft.frame(3ms, 0);
  ft.pacer.begin_frame();
  for (float ms : ft.pacer.interval_ms()) EXPECT_FLOAT_EQ(ms, 3.0f);
}

TEST(FramePacer, ReportGivesPercentilesAndTheShareOverBudget) {
  FakeTime ft;
  // 90 frames of 10 ms, 8 of 20 ms, 2 of 50 ms.
  for (int i = 0; i < 90; ++i) ft.frame(10ms);
  for (int i = 0; i < 8; ++i) ft.frame(20ms);
  for (int i = 0; i < 2; ++i) ft.frame(50ms);
  const nlohmann::json j = ft.pacer.report(60);
  EXPECT_EQ(j["frames"], 100);
  EXPECT_EQ(j["target_fps"], 60);
  EXPECT_NEAR(j["frame_ms"]["p50"].get<double>(), 10.0, 1e-3);
  EXPECT_NEAR(j["frame_ms"]["p95"].get<double>(), 20.0, 1e-3);
  EXPECT_NEAR(j["frame_ms"]["p99"].get<double>(), 50.0, 1e-3);
  EXPECT_NEAR(j["frame_ms"]["max"].get<double>(), 50.0, 1e-3);
  EXPECT_NEAR(j["missed_share"].get<double>(), 0.10, 1e-9);
  EXPECT_NEAR(j["interval_ms"]["p50"].get<double>(), 1000.0 / 60.0, 1e-3);
  EXPECT_NEAR(j["interval_ms"]["max"].get<double>(), 50.0, 1e-3);
}

}  // namespace
}  // namespace rf
