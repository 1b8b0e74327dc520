// Input state: SDL event translation, per-frame edges, touches, gamepads, tilt.
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace rf {
namespace {

// SDL numbers mouse buttons 1 left, 2 middle, 3 right; the game uses 0 left, 1 right, 2 middle.
int game_button(Uint8 sdl_button) {
  // Side buttons have no number in the game and give -1, which handle() drops.
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Stops at the target instead of passing it: from 0.95 toward 1 with a step of 0.1 gives 1.
float move_toward(float v, float target, float step) {
  if (v < target) return std::min(target, v + step);
  return std::max(target, v - step);
}

}  // namespace

Input::Input() = default;

// Devices are closed before the subsystems they belong to. An Input that never opened devices has
// subsystems_ at 0 and quits nothing in SDL.
Input::~Input() {
  for (auto& p : pads_)
    if (p.controller) SDL_GameControllerClose(p.controller);
  if (accel_sensor_) SDL_SensorClose(accel_sensor_);
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

// A repeated call starts only what is not yet running, because each started subsystem leaves its
// bit in subsystems_. A missing sensor subsystem is not logged and does not change the result,
// which speaks for gamepads alone.
bool Input::open_devices() {
  if (!(subsystems_ & SDL_INIT_GAMECONTROLLER)) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      subsystems_ |= SDL_INIT_GAMECONTROLLER;
    else
      log::warn(std::string("input: no gamepad support: ") + SDL_GetError());
  }
  if (!(subsystems_ & SDL_INIT_SENSOR) && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    subsystems_ |= SDL_INIT_SENSOR;
    // Takes the first accelerometer that opens; one that fails to open leaves the pointer null, so
    // the search goes on.
    for (int i = 0; i < SDL_NumSensors() && !accel_sensor_; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_sensor_ = SDL_SensorOpen(i);
    if (accel_sensor_) log::info("input: accelerometer opened for tilt steering");
  }
  // Pads already plugged in announce themselves with device-added events.
  return (subsystems_ & SDL_INIT_GAMECONTROLLER) != 0;
}

// Frame ----------------------------------------------------------------------

void Input::begin_frame() {
  // Only the edges and per-frame sums are reset. Held keys, buttons and live touches carry over,
  // since SDL reports changes and not the full state each frame.
  ++serial_;
  pressed_.reset();
  released_.reset();
  for (int i = 0; i < 3; ++i) mouse_pressed_[i] = mouse_released_[i] = false;
  // mouse_delta() and the mouse's touch measure from this point, so it has to be taken before the
  // frame's events move the mouse.
  mouse_at_begin_ = mouse_;
  wheel_ = glm::vec2(0);
  events_.clear();
  // Ended touches are dropped here and not at the lift, so game code has a whole frame to see
  // them. Their ids become free at the same moment.
  std::erase_if(touch_recs_, [](const TouchRec& r) {
    return r.t.phase == TouchPhase::ended || r.t.phase == TouchPhase::cancelled;
  });
  for (auto& r : touch_recs_) {
    r.t.phase = TouchPhase::stationary;
    r.t.delta = glm::vec2(0);
  }
  for (auto& p : pads_) {
    p.pressed.reset();
    p.released.reset();
  }
}

void Input::end_frame(float dt) {
  // Tilt: a real accelerometer wins; on the desktop the keys turn it like a
  // device being tilted (ramping in and back), else a gamepad stick.
  if (accel_) {
    // The input is in g, so a screen-right component of 0.5 gives a tilt of 0.5; a shake beyond 1
    // g is cut to the range.
    tilt_ = std::clamp(accel_->x, -1.0f, 1.0f);
    tilt_source_ = TiltSource::accelerometer;
  } else {
    float target = (key_held(tilt_right_key) ? 1.0f : 0.0f) - (key_held(tilt_left_key) ? 1.0f : 0.0f);
    // With the default rate of 4 and a frame of 1/60 s the step is about 0.067, so full tilt takes
    // a quarter of a second and a swing from -1 to 1 half a second. A negative dt counts as 0.
    key_tilt_ = move_toward(key_tilt_, target, tilt_key_rate * std::max(0.0f, dt));
    float stick = 0.0f;
    // The first pad, in connection order, whose axis is outside the dead zone supplies the value.
    for (int i = 0; i < pad_count() && stick == 0.0f; ++i) stick = pad_axis(tilt_pad_axis, i);
    // The second test keeps the keys in charge after release until their ramp is back at 0;
    // otherwise the tilt would jump to the stick or to 0.
    if (target != 0.0f || key_tilt_ != 0.0f) {
      tilt_ = key_tilt_;
      tilt_source_ = TiltSource::keys;
    } else if (stick != 0.0f) {
      tilt_ = std::clamp(stick, -1.0f, 1.0f);
      tilt_source_ = TiltSource::gamepad;
    } else {
      tilt_ = 0.0f;
      tilt_source_ = TiltSource::none;
    }
  }
  // begin_frame() changes the records without touching the view, and mouse changes do not rebuild
  // it either, so the frame's final list is made here.
  rebuild_touch_view();
}

// Refills the list behind touches(), the mouse first and then the fingers in order of arrival. A
// span taken earlier must not be used after this runs.
void Input::rebuild_touch_view() {
  touch_view_.clear();
  if (mouse_as_touch && (mouse_held_[0] || mouse_pressed_[0] || mouse_released_[0])) {
    Touch t;
    t.id = kMousePointer;
    t.position = mouse_;
    t.delta = mouse_ - mouse_at_begin_;
    t.from_mouse = true;
    // A press and release inside one frame shows as ended, while a release followed by a new press
    // shows as began, because the button is held again.
    if (mouse_released_[0] && !mouse_held_[0])
      t.phase = TouchPhase::ended;
    else if (mouse_pressed_[0])
      t.phase = TouchPhase::began;
    else
      t.phase = t.delta != glm::vec2(0) ? TouchPhase::moved : TouchPhase::stationary;
    touch_view_.push_back(t);
  }
  for (auto& r : touch_recs_) touch_view_.push_back(r.t);
}

// Only the newest event is compared, so a button change or another pointer's event between two
// moves keeps both moves and their order.
void Input::push_event(const PointerEvent& e) {
  // Consecutive moves of one pointer collapse into the last position.
  if (e.phase == PointerPhase::move && !events_.empty() && events_.back().phase == PointerPhase::move &&
      events_.back().id == e.id) {
    events_.back().position = e.position;
    return;
  }
  events_.push_back(e);
}

// SDL ------------------------------------------------------------------------

void Input::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      set_key(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
      set_mouse_position({float(e.motion.x), float(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = game_button(e.button.button);
      if (b < 0) break;
      // The position goes first so that the button event, which takes its place from mouse_, lands
      // where the click happened.
      set_mouse_position({float(e.button.x), float(e.button.y)});
      set_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // SDL reports reversed values when the system's scroll direction is flipped; the sign is
      // turned back so that positive y means up on either setting.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      add_wheel(glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // In a 1280x720 window a finger at (0.5, 0.25) lands on pixel (640, 180), so the window size
      // must be current before touches arrive.
      glm::vec2 pos(e.tfinger.x * float(window_.x), e.tfinger.y * float(window_.y));
      TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::began
                      : e.type == SDL_FINGERUP ? TouchPhase::ended
                                               : TouchPhase::moved;
      touch(std::int64_t(e.tfinger.fingerId), ph, pos);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
      // For the added event `which` is a device index, but for the removed, axis and button events
      // it is an instance id, so the instance is asked from the opened pad.
      SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
      if (!gc) {
        log::warn(std::string("input: a gamepad could not be opened: ") + SDL_GetError());
        break;
      }
      int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
      Pad* p = pad(instance, true);
      if (p->controller && p->controller != gc) SDL_GameControllerClose(p->controller);
      p->controller = gc;
      const char* name = SDL_GameControllerName(gc);
      log::info(std::string("input: gamepad connected: ") + (name ? name : "unnamed"));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: pad_disconnected(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION:
      // The lowest raw value, -32768, comes out slightly under -1 and is clamped by
      // set_pad_axis().
      set_pad_axis(e.caxis.which, PadAxis(e.caxis.axis), float(e.caxis.value) / 32767.0f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      set_pad_button(e.cbutton.which, PadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_SENSORUPDATE: {
      SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
      if (!s || SDL_SensorGetType(s) != SDL_SENSOR_ACCEL) break;
      // Device axes are those of the portrait screen; the game runs landscape-left,
      // where the screen's right is the device's -y and its up the device's +x.
      const float* d = e.sensor.data;
      // SDL gives metres per second squared; the division turns that into g, which end_frame()
      // expects.
      set_accelerometer(glm::vec3(-d[1], d[0], d[2]) / SDL_STANDARD_GRAVITY);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        set_window_size({e.window.data1, e.window.data2});
      break;
    default: break;
  }
}

// Feeds ----------------------------------------------------------------------

void Input::set_key(Key k, bool down) {
  // The bound comes first because testing a bitset outside its size throws.
  if (k <= SDL_SCANCODE_UNKNOWN || k >= SDL_NUM_SCANCODES) return;
  // An edge is set only when the state changes. A key tapped within one frame ends with both edges
  // set and held false, so the tap is not lost.
  if (down && !held_.test(k)) pressed_.set(k);
  if (!down && held_.test(k)) released_.set(k);
  held_.set(k, down);
}

void Input::set_mouse_position(glm::vec2 p) {
  if (p == mouse_) return;
  mouse_ = p;
  push_event({kMousePointer, PointerPhase::move, p});
}

void Input::set_mouse_button(int b, bool down) {
  // Repeating the current state is ignored, so each down event is followed by an up before the
  // next down of that button.
  if (b < 0 || b > 2 || mouse_held_[b] == down) return;
  mouse_held_[b] = down;
  (down ? mouse_pressed_ : mouse_released_)[b] = true;
  push_event({kMousePointer, down ? PointerPhase::down : PointerPhase::up, mouse_, b});
}

// The frame's total grows in wheel_, while each event carries only its own steps.
void Input::add_wheel(glm::vec2 steps) {
  wheel_ += steps;
  PointerEvent e{kMousePointer, PointerPhase::scroll, mouse_};
  e.scroll = steps;
  push_event(e);
}

// Gives the lowest free id. With touches 1 and 2 on record, a new one gets 3, even if 1 was lifted
// this frame; a frame later it would get 1.
int Input::free_touch_id() const {
  // Ids of touches that ended this frame stay taken until the next frame, so
  // readers of touches() never see two touches with one id.
  for (int id = 1;; ++id)
    if (std::none_of(touch_recs_.begin(), touch_recs_.end(), [&](const TouchRec& r) { return r.t.id == id; }))
      return id;
}

void Input::touch(std::int64_t finger, TouchPhase phase, glm::vec2 pos) {
  // Finished records are skipped, so a platform finger id reused within the same frame starts a
  // new touch instead of reviving the old one.
  auto it = std::find_if(touch_recs_.begin(), touch_recs_.end(), [&](const TouchRec& r) {
    return r.finger == finger && r.t.phase != TouchPhase::ended && r.t.phase != TouchPhase::cancelled;
  });
  switch (phase) {
    case TouchPhase::began: {
      if (it != touch_recs_.end()) {  // a lost lift: end the old touch first
        it->t.phase = TouchPhase::cancelled;
        push_event({it->t.id, PointerPhase::cancel, it->t.position});
      }
      TouchRec r{finger, {}};
      // A touch cancelled just above is still on record, so the new one gets a different id. The
      // push_back below may move the records, after which `it` is no longer valid.
      r.t.id = free_touch_id();
      r.t.position = pos;
      r.t.phase = TouchPhase::began;
      touch_recs_.push_back(r);
      push_event({r.t.id, PointerPhase::down, pos});
      break;
    }
    case TouchPhase::moved:
    case TouchPhase::stationary:
      if (it == touch_recs_.end()) break;
      // Several moves add up: from x 100 to 110 and then 115 the frame's delta is 15. A move for a
      // finger without a live touch is dropped above.
      it->t.delta += pos - it->t.position;
      it->t.position = pos;
      // A touch that starts and moves in one frame stays began, so its start is not hidden from
      // readers of touches().
      if (it->t.phase != TouchPhase::began) it->t.phase = TouchPhase::moved;
      push_event({it->t.id, PointerPhase::move, pos});
      break;
    case TouchPhase::ended:
    case TouchPhase::cancelled:
      if (it == touch_recs_.end()) break;
      it->t.delta += pos - it->t.position;
      it->t.position = pos;
      // The end replaces began as well. A tap shorter than a frame shows in touches() only as
      // ended, while pointer_events() holds both down and up.
      it->t.phase = phase;
      push_event({it->t.id, phase == TouchPhase::ended ? PointerPhase::up : PointerPhase::cancel, pos});
      break;
  }
  rebuild_touch_view();
}

// Finds a pad by SDL's instance id, which differs from its index in the list. The pointer lasts
// only until pads_ grows or shrinks.
Input::Pad* Input::pad(int instance, bool create) {
  for (auto& p : pads_)
    if (p.instance == instance) return &p;
  if (!create) return nullptr;
  Pad& p = pads_.emplace_back();
  p.instance = instance;
  return &p;
}

const Input::Pad* Input::pad_at(int index) const {
  return index >= 0 && index < pad_count() ? &pads_[std::size_t(index)] : nullptr;
}

void Input::pad_connected(int instance) { pad(instance, true); }

// Erasing moves later pads down one index: when pad 0 of three leaves, the former pad 1 is read as
// pad 0.
void Input::pad_disconnected(int instance) {
  for (auto it = pads_.begin(); it != pads_.end(); ++it)
    if (it->instance == instance) {
      if (it->controller) SDL_GameControllerClose(it->controller);
      pads_.erase(it);
      log::info("input: gamepad disconnected");
      return;
    }
}

void Input::set_pad_axis(int instance, PadAxis axis, float value) {
  if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
  pad(instance, true)->axes[axis] = std::clamp(value, -1.0f, 1.0f);
}

void Input::set_pad_button(int instance, PadButton b, bool down) {
  if (b < 0 || b >= SDL_CONTROLLER_BUTTON_MAX) return;
  Pad* p = pad(instance, true);
  if (down && !p->held.test(b)) p->pressed.set(b);
  if (!down && p->held.test(b)) p->released.set(b);
  p->held.set(b, down);
}

// Once a reading is stored it decides the tilt in every later end_frame(), ahead of keys and pads,
// until clear_accelerometer().
void Input::set_accelerometer(glm::vec3 g) { accel_ = g; }

float Input::pad_axis(PadAxis axis, int index) const {
  const Pad* p = pad_at(index);
  if (!p || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return 0.0f;
  float v = p->axes[axis];
  float a = std::abs(v);
  // The upper bound keeps the divisor below at 0.05 or more.
  float dz = std::clamp(pad_dead_zone, 0.0f, 0.95f);
  if (a <= dz) return 0.0f;
  // The rest of the range is stretched so the value starts at 0 at the zone's edge: with a zone of
  // 0.15, 0.575 gives 0.5 and 1 still gives 1.
  return std::copysign((a - dz) / (1.0f - dz), v);
}

bool Input::pad_held(PadButton b, int index) const {
  const Pad* p = pad_at(index);
  return p && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && p->held.test(b);
}

bool Input::pad_pressed(PadButton b, int index) const {
  const Pad* p = pad_at(index);
  return p && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && p->pressed.test(b);
}

bool Input::pad_released(PadButton b, int index) const {
  const Pad* p = pad_at(index);
  return p && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && p->released.test(b);
}

}  // namespace rf
