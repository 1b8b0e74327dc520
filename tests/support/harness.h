// A headless test harness: an engine stepped with fixed 1/60 s frames.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace rf::test {

class Harness {
 public:
  Harness() { log::set_quiet(true); }
  ~Harness() { log::set_quiet(false); }
  Engine engine;

  /// Runs `n` frames of 1/60 s real time each.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
  }
  /// Runs frames until `seconds` of real time have passed.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
};

/// Frames until `done`, at most `limit`; the count it took (limit + 1 when never).
template <class F>
int frames_until(Harness& h, F done, int limit = 400) {
  for (int i = 1; i <= limit; ++i) {
    h.frames(1);
    if (done()) return i;
  }
  return limit + 1;
}

/// Collects log lines while alive.
class LogCapture {
 public:
  LogCapture() {
    id_ = log::add_sink([this](log::Level l, std::string_view t) { lines.push_back({l, std::string(t)}); });
  }
  ~LogCapture() { log::remove_sink(id_); }
  struct Line {
    log::Level level;
    std::string text;
  };
  std::vector<Line> lines;
  bool contains(std::string_view s) const {
    for (auto& l : lines)
      if (l.text.find(s) != std::string::npos) return true;
    return false;
  }
  int errors() const {
    int n = 0;
    for (auto& l : lines) n += l.level == log::Level::error;
    return n;
  }

 private:
  int id_;
};

}  // namespace rf::test
