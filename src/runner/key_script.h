// The scripted keyboard player (--keys FILE): a timeline of key presses and
// releases played into the input as a person at the keyboard would make
// them. One event a line, "2.0 down Right" or "2.4 up Right", the time in
// race seconds from GO (game time, so slow motion stretches it as it does a
// player's sense of the race); '#' starts a comment. Key names are the
// keyboard's own ("Right", "Up", "Space", "Left Shift", "A" ...). Before GO
// it presses the start panel's START, as a player with the mouse would.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/core/engine.h"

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

  /// Plays the events that are due into `input`, before the frame runs.
  void before_frame(Engine& engine, Input& input);
  /// Race seconds since GO as the script sees them (negative before GO).
  double race_seconds() const { return began_ ? race_time_ : -1.0; }
  bool done() const { return next_ >= events_.size(); }

 private:
  std::vector<KeyEvent> events_;  // in time order (a stable sort keeps a line's order)
  std::size_t next_ = 0;
  bool began_ = false;
  double go_game_time_ = 0.0;
  double race_time_ = 0.0;
  double last_press_real_ = -10.0;
};

}  // namespace rf
