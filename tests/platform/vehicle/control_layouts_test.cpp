// The four control layouts, sensitivity, and keyboard and gamepad on top.
#include "platform/vehicle/control_layouts.h"

#include <gtest/gtest.h>

#include "platform/vehicle/vehicle_components.h"
#include "support/harness.h"

namespace rf::vehicle {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

CarInput run(ControlLayouts& c, const TouchControls& t, float seconds, const KeyboardControls& k = {},
             const GamepadControls& g = {}) {
  CarInput last;
  for (float s = 0.0f; s < seconds - 1e-6f; s += kFrame) last = c.update(t, k, g, kFrame);
  return last;
}

TEST(ControlLayouts, SelectingTakesIndicesZeroToThreeOnly) {
  ControlLayouts c;
  EXPECT_EQ(c.layout(), ControlLayout::buttons);
  for (int i : {0, 1, 2, 3}) {
    EXPECT_TRUE(c.select(i));
    EXPECT_EQ(c.layout_index(), i);
  }
  EXPECT_FALSE(c.select(4));
  EXPECT_FALSE(c.select(-1));
  EXPECT_EQ(c.layout_index(), 3) << "an unknown index changes nothing";
}

// What each layout makes of the same controls: its own steering source only.
TEST(ControlLayouts, EachLayoutSteersFromItsOwnControl) {
  TouchControls t;
  t.right = true;                // a steering button (layout 0)
  t.tilt = 0.4f;                 // the device tilt (layout 1)
  t.wheel_angle = -67.5f;        // half left on the wheel (layout 2)
  t.joystick = {0.56f, 0.0f};    // half right on the stick past its dead zone (layout 3)
  struct Case {
    int layout;
    float steer;
  };
  const Case cases[] = {{0, 1.0f}, {1, 0.4f}, {2, -0.5f}, {3, 0.5f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.layout);
    ControlLayouts c;
    c.select(k.layout);
    // A full second is needed for layout 0 only, whose button steering builds up over time. All
    // four sources are set at once, so a layout that read a neighbour's control would miss its
    // expected value.
    EXPECT_NEAR(run(c, t, 1.0f).steer, k.steer, 0.01f);
  }
}

TEST(ControlLayouts, PedalButtonsWorkInEveryLayoutAndTheJoystickAddsItsOwn) {
  for (int layout = 0; layout < 4; ++layout) {
    SCOPED_TRACE(layout);
    ControlLayouts c;
    c.select(layout);
    TouchControls t;
    t.gas = true;
    t.handbrake = true;
    t.nitro = true;
    CarInput in = c.update(t, {}, {}, kFrame);
    EXPECT_EQ(in.gas, 1.0f);
    EXPECT_EQ(in.brake, 0.0f);
    EXPECT_EQ(in.handbrake, 1.0f);
    EXPECT_EQ(in.nitro, 1.0f);
    // Clears the held gas, so the brake is checked alone. A single frame must then bring gas from
    // 1 to 0, which means pedals have no ramp.
    t = {};
    t.brake = true;
    in = c.update(t, {}, {}, kFrame);
    EXPECT_EQ(in.gas, 0.0f);
    EXPECT_EQ(in.brake, 1.0f);
  }
  ControlLayouts c;
  c.select(3);
  TouchControls t;
  t.joystick = {0.0f, -1.0f};
  EXPECT_EQ(c.update(t, {}, {}, kFrame).brake, 1.0f);
  t.joystick = {0.0f, 0.05f};  // inside the dead zone
  const CarInput idle = c.update(t, {}, {}, kFrame);
  EXPECT_EQ(idle.gas, 0.0f);
  EXPECT_EQ(idle.brake, 0.0f);
}

TEST(ControlLayouts, SensitivityScalesTiltAndWheelButNotTheJoystick) {
  struct Case {
    float sensitivity;
    float expect_tilt;  // for a tilt of 0.3
  };
  // The expected steer is 0.3 * 2 * sensitivity, with sensitivity held to 0.1..1: 0.5 gives 0.3, 1
  // gives 0.6, and 0 counts as 0.1 and gives 0.06.
  const Case cases[] = {{0.5f, 0.3f}, {1.0f, 0.6f}, {0.1f, 0.06f}, {0.0f, 0.06f} /* clamped to 0.1 */,
                        {3.0f, 0.6f} /* clamped to 1 */};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sensitivity);
    ControlLayouts c;
    c.set_sensitivity(k.sensitivity);
    TouchControls t;
    t.tilt = 0.3f;
    // 135 degrees is full lock, so 40.5 degrees is the same 0.3 share as the tilt and one expected
    // value serves both layouts.
    t.wheel_angle = 0.3f * 135.0f;
    t.joystick = {0.56f, 0.0f};
    // One object changes layout between single updates, so each result must come from the current
    // control, with nothing carried over from the layout before.
    c.select(1);
    EXPECT_NEAR(c.update(t, {}, {}, kFrame).steer, k.expect_tilt, 1e-4f);
    c.select(2);
    EXPECT_NEAR(c.update(t, {}, {}, kFrame).steer, k.expect_tilt, 1e-4f);
    c.select(3);
    EXPECT_NEAR(c.update(t, {}, {}, kFrame).steer, 0.5f, 0.01f);
  }
  ControlLayouts c;
  c.set_sensitivity(1.0f);
  c.select(1);
  TouchControls t;
  t.tilt = -0.9f;
  // Unclamped this would be -0.9 * 2 = -1.8.
  EXPECT_FLOAT_EQ(c.update(t, {}, {}, kFrame).steer, -1.0f) << "never past full lock";
}

TEST(ControlLayouts, HeldButtonsSteerGraduallyAndCentreWhenReleased) {
  ControlLayouts c;  // 4 locks/s in, 6 locks/s back
  TouchControls t;
  t.left = true;
  // Six frames at 4/60 of a lock make 0.4. The tolerance is below one frame's step of 0.067, so a
  // ramp one frame off fails.
  EXPECT_NEAR(run(c, t, 0.1f).steer, -0.4f, 0.03f);
  EXPECT_FLOAT_EQ(run(c, t, 0.5f).steer, -1.0f);
  t.left = false;
  // Starts from the full lock reached above: 1 - 6 * 0.1 = 0.4 still left. The next 0.2 s is more
  // than the return needs, so it also checks that steering stops at the centre without crossing
  // it.
  EXPECT_NEAR(run(c, t, 0.1f).steer, -0.4f, 0.03f);
  EXPECT_FLOAT_EQ(run(c, t, 0.2f).steer, 0.0f);
  // Left and right together cancel out.
  t.left = t.right = true;
  EXPECT_FLOAT_EQ(run(c, t, 0.5f).steer, 0.0f);
  // Steering buttons belong to layout 0 only.
  t.left = false;
  // The right button is still held here, while the tilt is zero, so any steering would have come
  // from the button.
  c.select(1);
  EXPECT_FLOAT_EQ(run(c, t, 0.5f).steer, 0.0f);
}

TEST(ControlLayouts, SensitivityScalesHowFastButtonsAndKeysSteerIn) {
  // 0.5 is the settings' 4 locks/s; the centring stays quick at any setting.
  for (const auto& [sensitivity, after_tenth] : {std::pair{0.25f, 0.2f}, {0.5f, 0.4f}, {1.0f, 0.8f}}) {
    SCOPED_TRACE(sensitivity);
    ControlLayouts c;
    c.set_sensitivity(sensitivity);
    KeyboardControls k;
    k.right = true;
    EXPECT_NEAR(run(c, {}, 0.1f, k).steer, after_tenth, 0.03f);
    EXPECT_FLOAT_EQ(run(c, {}, 2.0f, k).steer, 1.0f) << "held long enough, full lock";
    EXPECT_FLOAT_EQ(run(c, {}, 0.2f).steer, 0.0f);
  }
}

TEST(ControlLayouts, KeyboardAndGamepadDriveInAnyLayout) {
  for (int layout = 0; layout < 4; ++layout) {
    SCOPED_TRACE(layout);
    ControlLayouts c;
    c.select(layout);
    KeyboardControls k;
    k.up = true;
    k.right = true;
    k.nitro = true;
    CarInput in = run(c, {}, 0.5f, k);
    EXPECT_EQ(in.gas, 1.0f);
    EXPECT_FLOAT_EQ(in.steer, 1.0f);
    EXPECT_EQ(in.nitro, 1.0f);

    // The keyboard part ended at full right lock. The pad is checked after one frame, so that
    // steering has to be cleared first.
    c.reset();
    GamepadControls pad;
    pad.connected = true;
    pad.steer = -0.575f;  // half left past the dead zone
    pad.gas = 0.3f;
    pad.brake = 0.8f;
    pad.handbrake = true;
    in = c.update({}, {}, pad, kFrame);
    EXPECT_NEAR(in.steer, -0.5f, 0.01f);
    EXPECT_FLOAT_EQ(in.gas, 0.3f);
    EXPECT_FLOAT_EQ(in.brake, 0.8f);
    EXPECT_EQ(in.handbrake, 1.0f);
    // Only the flag changes. The pad keeps its gas and handbrake values, so the zeros below show
    // that the flag alone shuts it out.
    pad.connected = false;
    in = c.update({}, {}, pad, kFrame);
    EXPECT_EQ(in.gas, 0.0f) << "a disconnected pad is ignored";
    EXPECT_EQ(in.handbrake, 0.0f);
  }
}

TEST(ControlLayouts, TheStrongerSteeringSourceWins) {
  ControlLayouts c;
  c.select(1);
  TouchControls t;
  t.tilt = 0.2f;
  GamepadControls pad;
  pad.connected = true;
  pad.steer = -0.9f;
  // Adding the two sources would give about -0.7, so a value below -0.8 shows that the larger
  // deflection is taken alone.
  EXPECT_LT(c.update(t, {}, pad, kFrame).steer, -0.8f);
  pad.steer = 0.0f;
  EXPECT_NEAR(c.update(t, {}, pad, kFrame).steer, 0.2f, 1e-4f);
}

// Two engines side by side (a run beside a tool's, one run beside the next)
// each keep their own on-screen controls and layout: what one's HUD holds
// drives only its own player's car.
TEST(TwoEngines, EachPlayerDrivesFromItsOwnOnScreenControlsAndLayout) {
  test::Harness a, b;
  auto* pa = a.engine.create("Player")->add<PlayerControls>();
  auto* pb = b.engine.create("Player")->add<PlayerControls>();
  ASSERT_TRUE(PlayerControls::layouts(a.engine).select(2));
  TouchControls& held = PlayerControls::touch(a.engine);
  held.gas = true;
  held.wheel_angle = 90.0f;
  const CarInput ia = pa->current_input(kFrame), ib = pb->current_input(kFrame);
  EXPECT_GT(ia.gas, 0.5f);
  EXPECT_GT(ia.steer, 0.0f);
  EXPECT_EQ(ib.gas, 0.0f);
  EXPECT_EQ(ib.steer, 0.0f);
  EXPECT_EQ(PlayerControls::layouts(b.engine).layout(), ControlLayout::buttons);
}

}  // namespace
}  // namespace rf::vehicle
