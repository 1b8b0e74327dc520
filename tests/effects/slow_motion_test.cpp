// Slow motion: a request slows time to 0.3 until its allowance is used up; a
// second request ends a running one at once; a pause holds it without using
// any of it.
#include <gtest/gtest.h>

#include "effects/SlowMotion.h"
#include "support/harness.h"

namespace rf {
namespace {

class SlowMo : public ::testing::Test {
 protected:
  void SetUp() override {
    slow = h.engine.create("SceneEffects")->add<SlowMotion>();
    h.frames(1);
  }
  test::Harness h;
  SlowMotion* slow = nullptr;
};

TEST_F(SlowMo, ARequestSlowsTimeUntilTheAllowanceIsUsedUp) {
  EXPECT_FLOAT_EQ(slow->speed, 5.0f);
  slow->StartSlowMo(5.0f);
  h.frames(1);
  EXPECT_FLOAT_EQ(h.engine.time_scale(), SlowMotion::slow_time_scale);
  EXPECT_TRUE(SlowMotion::is_slowmo_in_process);
  EXPECT_FALSE(SlowMotion::is_slowmo);
  // 1 of allowance at 5 per scaled second: 0.2 s of game time, 2/3 s of real time.
  const double start = h.engine.time().real;
  while (h.engine.time_scale() != 1.0f && h.engine.time().real - start < 5.0) h.frames(1);
  EXPECT_NEAR(h.engine.time().real - start, 0.2 / 0.3, 0.05);
  EXPECT_FALSE(SlowMotion::is_slowmo_in_process);
  EXPECT_FLOAT_EQ(slow->currentBulletTimer, 0.0f);
}

TEST_F(SlowMo, ASlowerSpeedMakesItLast) {
  slow->StartSlowMo(2.5f);
  h.frames(1);
  h.seconds(1.0);  // half of the 1.33 s it lasts at this speed
  EXPECT_FLOAT_EQ(h.engine.time_scale(), SlowMotion::slow_time_scale);
  h.seconds(0.5);
  EXPECT_FLOAT_EQ(h.engine.time_scale(), 1.0f);
}

TEST_F(SlowMo, ASecondRequestEndsTheFirst) {
  slow->StartSlowMo(5.0f);
  h.frames(1);
  ASSERT_FLOAT_EQ(h.engine.time_scale(), SlowMotion::slow_time_scale);
  slow->StartSlowMo(5.0f);
  h.frames(1);
  EXPECT_FLOAT_EQ(h.engine.time_scale(), 1.0f);
  EXPECT_FALSE(SlowMotion::is_slowmo_in_process);
  h.seconds(1.0);
  EXPECT_FLOAT_EQ(h.engine.time_scale(), 1.0f) << "ending it asks for nothing more";
}

TEST_F(SlowMo, APauseHoldsItWithoutUsingTheAllowance) {
  slow->StartSlowMo(5.0f);
  h.frames(3);
  const float used = slow->currentBulletTimer;
  ASSERT_GT(used, 0.0f);
  h.engine.set_time_scale(0.0f);  // the pause menu
  h.seconds(3.0);
  EXPECT_FLOAT_EQ(slow->currentBulletTimer, used);
  EXPECT_FLOAT_EQ(h.engine.time_scale(), 0.0f);
  EXPECT_TRUE(SlowMotion::is_slowmo_in_process);
  // Back in slow motion it goes on from where it was.
  h.engine.set_time_scale(SlowMotion::slow_time_scale);
  h.frames(1);
  EXPECT_GT(slow->currentBulletTimer, used);
  // A resume to normal time ends it.
  h.engine.set_time_scale(1.0f);
  h.frames(1);
  EXPECT_FALSE(SlowMotion::is_slowmo_in_process);
}

TEST_F(SlowMo, ARequestWhileTimeRunsFastOnlyPutsItBackToNormal) {
  h.engine.set_time_scale(1.8f);  // a "time2" zone
  slow->StartSlowMo(5.0f);
  h.frames(1);
  EXPECT_FLOAT_EQ(h.engine.time_scale(), 1.0f);
  EXPECT_FALSE(SlowMotion::is_slowmo_in_process);
}

}  // namespace
}  // namespace rf
