/*
 * Feeds hand-built SDL events and direct setter calls into Input and checks what it reports for
 * keys, mouse, touches, gamepads and tilt. Input works in frames: begin_frame, then events or
 * setters, then end_frame with the frame's length, after which presses, releases, deltas and
 * pointer events describe that frame. Held state carries over to the next one. The last test
 * covers the engine side, namely which Input an engine hands out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input.h"
#include "support/harness.h"

namespace rf {
namespace {

// The event starts zeroed, so a test sets just the fields it cares about. SDL marks auto-repeat in
// the same key-down event, which is why repeat is a flag here and not a type of its own.
SDL_Event key_event(SDL_Scancode sc, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// x and y are fractions of the window, as SDL reports fingers, not pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class InputTest : public ::testing::Test {
 protected:
  // Runs one whole frame of 1/60 s. Called without events it still matters: it is what ends the
  // one-frame states such as pressed and released.
  void frame(std::vector<SDL_Event> events = {}) {
    in.begin_frame();
    for (auto& e : events) in.handle(e);
    in.end_frame(1 / 60.0f);
  }
  rf::test::LogCapture quiet;
  Input in;
};

TEST_F(InputTest, KeysArePressedForOneFrameHeldUntilReleased) {
  frame({key_event(SDL_SCANCODE_SPACE, true)});
  EXPECT_TRUE(in.key_pressed(SDL_SCANCODE_SPACE));
  EXPECT_TRUE(in.key_held(SDL_SCANCODE_SPACE));
  EXPECT_TRUE(in.any_key_pressed());
  frame({key_event(SDL_SCANCODE_SPACE, true, true)});  // auto-repeat is no new press
  EXPECT_FALSE(in.key_pressed(SDL_SCANCODE_SPACE));
  EXPECT_TRUE(in.key_held(SDL_SCANCODE_SPACE));
  frame({key_event(SDL_SCANCODE_SPACE, false)});
  EXPECT_TRUE(in.key_released(SDL_SCANCODE_SPACE));
  EXPECT_FALSE(in.key_held(SDL_SCANCODE_SPACE));
  frame();
  EXPECT_FALSE(in.key_released(SDL_SCANCODE_SPACE));
  // A tap inside one frame still counts as pressed and released.
  frame({key_event(SDL_SCANCODE_A, true), key_event(SDL_SCANCODE_A, false)});
  EXPECT_TRUE(in.key_pressed(SDL_SCANCODE_A));
  EXPECT_TRUE(in.key_released(SDL_SCANCODE_A));
  EXPECT_FALSE(in.key_held(SDL_SCANCODE_A));
}

TEST_F(InputTest, TheMouseIsPointerZeroAndTouchEmulatedMouseEventsAreDropped) {
  SDL_Event move{}, down{}, fake{}, up{}, wheel{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 200;
  down.type = SDL_MOUSEBUTTONDOWN;
  // SDL's right button comes out of Input as button 1, and its left one as button 0.
  down.button.button = SDL_BUTTON_RIGHT;
  down.button.x = 110;
  down.button.y = 200;
  // Differs from the real press in its source and button. Had it been let through, button 0 would
  // read as held below.
  fake = down;
  fake.button.which = SDL_TOUCH_MOUSEID;
  fake.button.button = SDL_BUTTON_LEFT;
  up = down;
  up.type = SDL_MOUSEBUTTONUP;
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = -1.5f;
  frame({move, down, fake, wheel});
  EXPECT_EQ(in.mouse_position(), glm::vec2(110, 200));
  EXPECT_TRUE(in.mouse_pressed(1));
  EXPECT_FALSE(in.mouse_held(0));
  EXPECT_EQ(in.wheel(), glm::vec2(0, -1.5f));
  auto ev = in.pointer_events();
  ASSERT_EQ(ev.size(), 3u);  // the two moves collapse into one
  EXPECT_EQ(ev[0].phase, PointerPhase::move);
  EXPECT_EQ(ev[0].position, glm::vec2(110, 200));
  EXPECT_EQ(ev[1].phase, PointerPhase::down);
  EXPECT_EQ(ev[1].button, 1);
  EXPECT_EQ(ev[1].id, kMousePointer);
  EXPECT_EQ(ev[2].phase, PointerPhase::scroll);
  frame({up});
  EXPECT_TRUE(in.mouse_released(1));
  // The wheel is a per-frame amount, so a frame without a wheel event reads zero.
  EXPECT_EQ(in.wheel(), glm::vec2(0));
}

TEST_F(InputTest, TouchesGetSmallIdsAndWalkThroughTheirPhases) {
  in.set_window_size({1000, 500});
  // Keeps the mouse out of the touch list, so the counts below are fingers alone.
  in.mouse_as_touch = false;
  frame({finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 42, 0.1f, 0.2f)});
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touches()[0].id, 1);
  // Fractions times window size: 0.5 * 1000 = 500 and 0.5 * 500 = 250.
  EXPECT_EQ(in.touches()[0].position, glm::vec2(500, 250));
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::began);
  EXPECT_EQ(in.touches()[1].id, 2);
  frame({finger(SDL_FINGERMOTION, 9001, 0.6f, 0.5f)});
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::moved);
  // The finger went from 0.5 to 0.6 of a 1000 pixel width; the tolerance absorbs float rounding.
  EXPECT_NEAR(in.touches()[0].delta.x, 100, 1e-3f);
  EXPECT_EQ(in.touches()[1].phase, TouchPhase::stationary);
  frame({finger(SDL_FINGERUP, 9001, 0.6f, 0.5f)});
  // A lifted finger stays in the list for the frame it ends in, so readers get to see the ended
  // phase.
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::ended);
  auto ev = in.pointer_events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].id, 1);
  EXPECT_EQ(ev[0].phase, PointerPhase::up);
  frame({finger(SDL_FINGERDOWN, 7, 0.9f, 0.9f)});  // the freed id is handed out again
  ASSERT_EQ(in.touch_count(), 2);
  // The list is in order of arrival, not of id: the older touch 2 has moved to the front and the
  // new touch follows with id 1.
  EXPECT_EQ(in.touches()[0].id, 2);
  EXPECT_EQ(in.touches()[1].id, 1);
}

TEST_F(InputTest, TheLeftMouseButtonAlsoShowsAsATouch) {
  in.begin_frame();
  in.set_mouse_position({30, 40});
  in.set_mouse_button(0, true);
  in.end_frame(1 / 60.0f);
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_TRUE(in.touches()[0].from_mouse);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::began);
  in.begin_frame();
  in.set_mouse_position({50, 40});
  in.end_frame(1 / 60.0f);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::moved);
  EXPECT_EQ(in.touches()[0].delta, glm::vec2(20, 0));
  in.begin_frame();
  in.set_mouse_button(0, false);
  in.end_frame(1 / 60.0f);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::ended);
  // One more frame is needed before the ended touch leaves the list.
  frame();
  EXPECT_EQ(in.touch_count(), 0);
}

TEST_F(InputTest, GamepadsComeAndGoWithTheirAxesAndButtons) {
  SDL_Event axis{}, button{}, removed{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.which = 3;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  axis.caxis.value = -32767;
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.which = 3;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  // No device-added event comes first: the pad is known from its first axis or button event.
  frame({axis, button});
  ASSERT_EQ(in.pad_count(), 1);
  EXPECT_FLOAT_EQ(in.pad_axis(SDL_CONTROLLER_AXIS_LEFTX), -1.0f);
  EXPECT_TRUE(in.pad_pressed(SDL_CONTROLLER_BUTTON_A));
  frame();
  EXPECT_FALSE(in.pad_pressed(SDL_CONTROLLER_BUTTON_A));
  EXPECT_TRUE(in.pad_held(SDL_CONTROLLER_BUTTON_A));

  // Small stick movements fall in the dead zone; beyond it the range is rescaled.
  in.set_pad_axis(3, SDL_CONTROLLER_AXIS_LEFTX, 0.1f);
  EXPECT_EQ(in.pad_axis(SDL_CONTROLLER_AXIS_LEFTX), 0.0f);
  in.set_pad_axis(3, SDL_CONTROLLER_AXIS_LEFTX, 0.575f);
  // A dead zone of 0.15 gives (0.575 - 0.15) / (1 - 0.15) = 0.5, so the output grows from zero at
  // the edge instead of jumping.
  EXPECT_NEAR(in.pad_axis(SDL_CONTROLLER_AXIS_LEFTX), 0.5f, 1e-5f);

  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 3;
  frame({removed});
  EXPECT_EQ(in.pad_count(), 0);
  EXPECT_EQ(in.pad_axis(SDL_CONTROLLER_AXIS_LEFTX), 0.0f);
  // The button was never released by an event; removing the pad has to clear it, or it would stay
  // held for good.
  EXPECT_FALSE(in.pad_held(SDL_CONTROLLER_BUTTON_A));
}

TEST_F(InputTest, TiltComesFromTheAccelerometerElseTheKeysElseAStick) {
  frame();
  EXPECT_EQ(in.tilt(), 0.0f);
  EXPECT_EQ(in.tilt_source(), TiltSource::none);

  // Q turns left, ramping at the key rate (4 per second: a quarter after 1/16 s).
  in.begin_frame();
  in.set_key(SDL_SCANCODE_Q, true);
  in.end_frame(1 / 16.0f);
  EXPECT_NEAR(in.tilt(), -0.25f, 1e-5f);
  EXPECT_EQ(in.tilt_source(), TiltSource::keys);
  // 30 frames at 4 per second would add 2, so this also checks that the ramp stops at -1.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FLOAT_EQ(in.tilt(), -1.0f);
  in.begin_frame();
  in.set_key(SDL_SCANCODE_Q, false);
  // 1/8 s at 4 per second moves the tilt back by 0.5, from -1 to -0.5.
  in.end_frame(1 / 8.0f);
  EXPECT_NEAR(in.tilt(), -0.5f, 1e-5f);  // springs back the same way
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(in.tilt(), 0.0f);

  in.set_pad_axis(0, SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  frame();
  EXPECT_FLOAT_EQ(in.tilt(), 1.0f);
  EXPECT_EQ(in.tilt_source(), TiltSource::gamepad);

  // A device held with its right side 30 degrees down.
  in.set_accelerometer({0.5f, -0.866f, 0});
  frame();
  // The x part of gravity is the sine of the angle, and sin 30° = 0.5. The stick is still fully
  // over, so this also shows that the accelerometer comes first.
  EXPECT_FLOAT_EQ(in.tilt(), 0.5f);
  EXPECT_EQ(in.tilt_source(), TiltSource::accelerometer);
}

TEST(EngineInput, AnEngineReadsTheInstalledStateAndAnIdleOneOtherwise) {
  Engine engine;
  // Kept to compare addresses later: the engine must return to this same object once the installed
  // one is taken away.
  Input& idle = engine.input();
  EXPECT_FALSE(idle.mouse_held(0));
  Input a;
  engine.set_input(&a);
  a.begin_frame();
  a.set_mouse_button(0, true);
  a.end_frame(1 / 60.0f);
  EXPECT_EQ(&engine.input(), &a);
  EXPECT_TRUE(engine.input().mouse_held(0));
  {
    Engine other;  // a second engine has its own input: nothing of the first one's shows
    EXPECT_NE(&other.input(), &a);
    EXPECT_FALSE(other.input().mouse_held(0));
  }
  EXPECT_EQ(&engine.input(), &a) << "another engine coming and going changes nothing here";
  // Done while a still exists, since the engine was given just a pointer to it.
  engine.set_input(nullptr);
  EXPECT_EQ(&engine.input(), &idle);
  EXPECT_FALSE(engine.input().mouse_held(0));
}

}  // namespace
}  // namespace rf
