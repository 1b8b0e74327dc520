// The render scale chosen from frame times, driven by a frame whose time is a
// fixed part (logic, the interface) plus a part that grows with the pixels the
// scene draws, with a little jitter: it must come down to the largest step
// whose frames fit, stay there, come back up when the cost falls, and never
// go below its floor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/render/auto_render_scale.h"

namespace rf::render {
namespace {

constexpr double kBudget = 1000.0 / 60.0;

// Runs `frames` frames costing fixed_ms + pixels_ms * scale^2 (plus up to
// +-0.3 ms of repeatable jitter); returns how often the scale changed.
int drive(AutoRenderScale& a, int frames, double fixed_ms, double pixels_ms) {
  int changes = 0;
  float last = a.scale();
  unsigned seed = 12345;
  for (int i = 0; i < frames; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double jitter = (static_cast<double>((seed >> 16) % 601) - 300.0) / 1000.0;
    const double s = a.scale();
    const float next = a.add_frame(fixed_ms + pixels_ms * s * s + jitter);
    if (next != last) ++changes;
    last = next;
  }
  return changes;
}

TEST(AutoRenderScale, SettlesOnTheLargestStepWhoseFramesFit) {
  struct Case {
    double fixed_ms, pixels_ms;
    float settles_at;
  };
  const Case cases[] = {
      {3.0, 10.0, 1.0f},    // 13 ms at full resolution: nothing to do
      {4.0, 16.0, 0.875f},  // 20 ms at 1, 16.25 at 0.875
      {4.0, 20.0, 0.75f},   // 19.3 at 0.875, 15.3 at 0.75
      {6.0, 30.0, 0.5f},    // fits only at the floor
      {18.0, 5.0, 0.5f},    // the fixed part alone is over: the floor, no lower
  };
  for (const Case& c : cases) {
    AutoRenderScale a;
    drive(a, 60 * 20, c.fixed_ms, c.pixels_ms);
    EXPECT_FLOAT_EQ(a.scale(), c.settles_at) << c.fixed_ms << " + " << c.pixels_ms;
    // Settled: another minute of the same frames changes nothing.
    EXPECT_EQ(drive(a, 60 * 60, c.fixed_ms, c.pixels_ms), 0) << c.fixed_ms << " + " << c.pixels_ms;
    EXPECT_GE(a.lowest(), kAutoRenderScaleFloor);
  }
}

TEST(AutoRenderScale, ComesBackUpWhenFramesGetCheaper) {
  struct Case {
    double busy_fixed, busy_pixels, calm_fixed, calm_pixels;
  };
  const Case cases[] = {
      {6.0, 24.0, 3.0, 8.0},    // drawing dominates
      // Logic and the interface dominate: each step saved about a millisecond
      // on the way down, so about a millisecond is what it costs on the way
      // up, far less than its pixels (from 0.625 a step up draws 44 % more
      // pixels: 11.2 ms would be guessed at 16.1 and never tried).
      {13.8, 6.0, 10.0, 3.0},
  };
  for (const Case& c : cases) {
    AutoRenderScale a;
    drive(a, 60 * 10, c.busy_fixed, c.busy_pixels);
    EXPECT_LT(a.scale(), 0.8f) << c.busy_fixed;
    const int downs = a.steps_down();
    drive(a, 60 * 20, c.calm_fixed, c.calm_pixels);
    EXPECT_FLOAT_EQ(a.scale(), 1.0f) << c.busy_fixed;
    EXPECT_EQ(a.steps_down(), downs) << "no step down on the way back";
    EXPECT_EQ(a.steps_up(), downs);
    EXPECT_LT(a.lowest(), 0.8f);
  }
}

TEST(AutoRenderScale, AFewSlowFramesInAWindowDoNotStepDown) {
  AutoRenderScale a;
  for (int w = 0; w < 20; ++w)
    for (int i = 0; i < AutoRenderScale::kWindow; ++i)
      a.add_frame(i < AutoRenderScale::kOverToStepDown - 1 ? 40.0 : 10.0);
  EXPECT_FLOAT_EQ(a.scale(), 1.0f);
  for (int i = 0; i < AutoRenderScale::kWindow; ++i) a.add_frame(i < AutoRenderScale::kOverToStepDown ? 40.0 : 10.0);
  EXPECT_FLOAT_EQ(a.scale(), 0.875f);
}

TEST(AutoRenderScale, AStepUpTakenBackMakesTheNextWaitLonger) {
  // Frames that fit at 0.875 look as if they would fit at 1 but do not: the
  // jump at full resolution is sharper than the pixels alone would make it.
  // Each attempt at 1 is taken back, and the attempts come further apart.
  AutoRenderScale a;
  std::vector<int> ups_at;
  int at_full = 0;
  const int frames = 60 * 60;
  for (int frame = 0; frame < frames; ++frame) {
    const int ups = a.steps_up();
    if (a.scale() >= 1.0f) ++at_full;
    a.add_frame(a.scale() >= 1.0f ? 20.0 : 10.5);
    if (a.steps_up() != ups) ups_at.push_back(frame);
  }
  ASSERT_GE(ups_at.size(), 3u);
  for (std::size_t i = 2; i < ups_at.size(); ++i)
    EXPECT_GT(ups_at[i] - ups_at[i - 1], ups_at[i - 1] - ups_at[i - 2]) << "attempt " << i;
  // The minute is spent almost all at the scale that fits.
  EXPECT_LT(at_full, frames / 20);
}

TEST(AutoRenderScale, FramesRightAfterASceneChangeAreNotCounted) {
  AutoRenderScale a;
  a.settle();
  for (int i = 0; i < 20; ++i) a.add_frame(80.0);  // shaders being built
  for (int i = 0; i < 60 * 5; ++i) a.add_frame(10.0);
  EXPECT_FLOAT_EQ(a.scale(), 1.0f);
  EXPECT_EQ(a.steps_down(), 0);
}

TEST(AutoRenderScale, LadderStartsAtTheBuildsOwnScale) {
  struct Case {
    float ceiling, first_step_down;
  };
  const Case cases[] = {
      {1.0f, 0.875f},
      {0.75f, 0.625f},  // the browser's own
      {0.8f, 0.75f},
      {0.3f, kAutoRenderScaleFloor},  // below the floor: the floor
      {std::numeric_limits<float>::quiet_NaN(), 0.875f},
  };
  for (const Case& c : cases) {
    AutoRenderScale a(c.ceiling);
    const float top = a.scale();
    EXPECT_LE(top, 1.0f);
    EXPECT_GE(top, kAutoRenderScaleFloor);
    for (int i = 0; i < AutoRenderScale::kWindow; ++i) a.add_frame(30.0);
    EXPECT_FLOAT_EQ(a.scale(), top == kAutoRenderScaleFloor ? top : c.first_step_down) << c.ceiling;
  }
}

}  // namespace
}  // namespace rf::render
