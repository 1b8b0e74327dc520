// The player's input for a frame: keyboard, mouse, touches, gamepads and a
// tilt value. The runner feeds it SDL events; tests and headless runs feed it
// directly through the same setters, so game code reads one state either way.
//
// Per frame, in the runner:
//   input.begin_frame();            // last frame's edges are cleared
//   ...handle(event) for each SDL event...
//   input.end_frame(dt);            // tilt and mouse-as-touch are derived
//   events.process(engine, input.pointer_events());
//   engine.frame(dt);
// "Pressed"/"released" mean "changed during the events between begin_frame and end_frame".
#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/pointer.h"

namespace rf {

using Key = SDL_Scancode;
using PadButton = SDL_GameControllerButton;
using PadAxis = SDL_GameControllerAxis;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Touch {
  int id = 0;                  ///< the pointer id (1 up; 0 for the mouse as a touch)
  glm::vec2 position{0, 0};    ///< window px
  glm::vec2 delta{0, 0};       ///< window px moved this frame
  TouchPhase phase = TouchPhase::began;
  bool from_mouse = false;
};

enum class TiltSource { none, accelerometer, keys, gamepad };

class Input {
 public:
  /// An idle state; the runner installs its own into the engine (Engine::set_input).
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Frame.
  /// Clears the previous frame's edges, wheel and ended touches.
  void begin_frame();
  /// Derives the frame's tilt (advanced by `dt` real seconds) and the mouse's touch.
  void end_frame(float dt);
  /// Incremented by every begin_frame.
  std::uint64_t frame_serial() const { return serial_; }

  // SDL.
  /// Starts SDL's game controller and sensor subsystems and opens an
  /// accelerometer if the device has one, so pads (also ones plugged in later)
  /// and tilt arrive as events. Windowed runs call it once; headless runs never
  /// do. Returns whether game controllers are available.
  bool open_devices();
  /// Feeds one SDL event (keyboard, mouse, touch, game controller, sensor, window size).
  void handle(const SDL_Event& e);
  /// Window size in window px; touch positions (0..1 from SDL) are scaled by it.
  void set_window_size(glm::ivec2 size) { window_ = size; }
  glm::ivec2 window_size() const { return window_; }

  // Direct feeds (what handle() calls).
  void set_key(Key k, bool down);
  void set_mouse_position(glm::vec2 window_px);
  /// Button 0 left, 1 right, 2 middle.
  void set_mouse_button(int button, bool down);
  /// Wheel steps; y positive scrolls up.
  void add_wheel(glm::vec2 steps);
  /// A touch by the platform's finger id; `phase` began, moved, ended or cancelled.
  void touch(std::int64_t finger, TouchPhase phase, glm::vec2 window_px);
  /// A gamepad by instance id; an unknown id is taken as newly connected.
  void set_pad_axis(int instance, PadAxis axis, float value);
  void set_pad_button(int instance, PadButton button, bool down);
  void pad_connected(int instance);
  void pad_disconnected(int instance);
  /// Gravity in g along the screen's axes (x right, y up) from a device accelerometer.
  void set_accelerometer(glm::vec3 g);
  void clear_accelerometer() { accel_.reset(); }

  // Keyboard.
  bool key_held(Key k) const { return held_.test(k); }
  bool key_pressed(Key k) const { return pressed_.test(k); }
  bool key_released(Key k) const { return released_.test(k); }
  bool any_key_pressed() const { return pressed_.any(); }

  // Mouse.
  glm::vec2 mouse_position() const { return mouse_; }
  glm::vec2 mouse_delta() const { return mouse_ - mouse_at_begin_; }
  bool mouse_held(int button) const { return button >= 0 && button < 3 && mouse_held_[button]; }
  bool mouse_pressed(int button) const { return button >= 0 && button < 3 && mouse_pressed_[button]; }
  bool mouse_released(int button) const { return button >= 0 && button < 3 && mouse_released_[button]; }
  /// Wheel steps this frame.
  glm::vec2 wheel() const { return wheel_; }

  // Touches.
  /// The mouse's left button also shows as a touch (id 0) while held.
  bool mouse_as_touch = true;
  /// Touches of this frame, ended ones included until the next begin_frame.
  std::span<const Touch> touches() const { return touch_view_; }
  int touch_count() const { return static_cast<int>(touch_view_.size()); }

  /// The frame's pointer events in arrival order (mouse as pointer 0, touches 1 up).
  std::span<const PointerEvent> pointer_events() const { return events_; }

  // Gamepads.
  float pad_dead_zone = 0.15f;
  int pad_count() const { return static_cast<int>(pads_.size()); }
  /// An axis of the pad at `index` (connection order), -1..1 (triggers 0..1), dead zone applied.
  float pad_axis(PadAxis axis, int index = 0) const;
  bool pad_held(PadButton b, int index = 0) const;
  bool pad_pressed(PadButton b, int index = 0) const;
  bool pad_released(PadButton b, int index = 0) const;

  // Tilt.
  Key tilt_left_key = SDL_SCANCODE_Q;
  Key tilt_right_key = SDL_SCANCODE_E;
  /// How fast the keys turn the desktop tilt, full range per second.
  float tilt_key_rate = 4.0f;
  PadAxis tilt_pad_axis = SDL_CONTROLLER_AXIS_LEFTX;
  /// -1 (left) .. 1 (right): the accelerometer when there is one, else the keys, else the pad axis.
  float tilt() const { return tilt_; }
  TiltSource tilt_source() const { return tilt_source_; }

 private:
  struct Pad {
    int instance = -1;
    SDL_GameController* controller = nullptr;
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    std::bitset<SDL_CONTROLLER_BUTTON_MAX> held, pressed, released;
  };
  struct TouchRec {
    std::int64_t finger;
    Touch t;
  };
  Pad* pad(int instance, bool create);
  const Pad* pad_at(int index) const;
  int free_touch_id() const;
  void push_event(const PointerEvent& e);
  void rebuild_touch_view();

  std::uint64_t serial_ = 0;
  glm::ivec2 window_{1280, 720};
  std::bitset<SDL_NUM_SCANCODES> held_, pressed_, released_;
  glm::vec2 mouse_{0, 0}, mouse_at_begin_{0, 0};
  bool mouse_held_[3] = {}, mouse_pressed_[3] = {}, mouse_released_[3] = {};
  glm::vec2 wheel_{0, 0};
  std::vector<TouchRec> touch_recs_;
  std::vector<Touch> touch_view_;
  glm::vec2 mouse_touch_start_{0, 0};
  TouchPhase mouse_touch_phase_ = TouchPhase::ended;
  bool mouse_touch_live_ = false;
  std::vector<PointerEvent> events_;
  std::vector<Pad> pads_;
  std::optional<glm::vec3> accel_;
  SDL_Sensor* accel_sensor_ = nullptr;
  Uint32 subsystems_ = 0;  // what open_devices started
  float key_tilt_ = 0;
  float tilt_ = 0;
  TiltSource tilt_source_ = TiltSource::none;
};

}  // namespace rf
