// The scripted keyboard player (--keys FILE): a timeline of key presses and
// releases played into the input as a person at the keyboard would make
// them. One event a line, "2.0 down Right" or "2.4 up Right", the time in
// race seconds from GO; '#' starts a comment. Key names are the keyboard's
// own ("Right", "Up", "Space", "Left Shift", "A" ...). Before GO it presses
// the start panel's START, as a player with the mouse would.
//
// Race seconds are the car's own clock, its physics steps since GO: a key
// goes down or up in the step nearest its time whatever the frame rate, and
// slow motion or a frame too late for the physics to keep up stretches the
// timeline with the race instead of pressing keys early.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace rf {

class Input;

struct KeyEvent {
  double at = 0.0;  ///< race seconds from GO
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
  bool down = false;
};

class KeyScript {
 public:
  /// Parses a script's text; nullopt with `error` ("line 3: ...") on a bad line.
  static std::optional<KeyScript> parse(const std::string& text, std::string& error);
  /// Reads and parses a file; nullopt with `error` naming the file.
  static std::optional<KeyScript> load(const std::filesystem::path& file, std::string& error);

  const std::vector<KeyEvent>& events() const { return events_; }

  /// Before the frame runs: presses START on the start panel.
  void before_frame(Engine& engine, Input& input);
  /// At the start of each physics step: plays the events that are due into `input`.
  void before_physics_step(Input& input);
  /// Race seconds the car has driven since GO, physics steps times their
  /// length (negative before GO).
  double race_seconds() const { return began_ ? double(steps_) * double(Time::physics_step) : -1.0; }
  bool done() const { return next_ >= events_.size(); }
  /// Events played so far.
  std::size_t played() const { return next_; }

 private:
  std::vector<KeyEvent> events_;  // in time order (a stable sort keeps a line's order)
  std::size_t next_ = 0;
  bool began_ = false;
  std::uint64_t steps_ = 0;  // physics steps begun since GO
  double last_press_real_ = -10.0;
};

}  // namespace rf
