// Helpers for the audio tests: synthetic clips, reading back rendered
// output, counting zero crossings, capturing log lines, temporary files.
#pragma once

#include <atomic>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/log.h"

namespace rf::audio::test {

/// A clip holding the same value in every sample (level checks read it back exactly).
inline ClipRef dc_clip(double seconds, float value) {
  auto frames = static_cast<std::size_t>(seconds * mixer_rate);
  return make_clip(std::vector<float>(frames * 2, value), 2, mixer_rate, "dc");
}

/// A sine clip at the given rate and channel count.
inline ClipRef sine_clip(double seconds, double hz, float amplitude, int rate = mixer_rate, int channels = 2) {
  auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> s(frames * channels);
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[i * channels + c] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  return make_clip(std::move(s), channels, rate, "sine");
}

/// Renders `seconds` of output in 1/60 s frames, as a game loop would.
inline std::vector<float> render_seconds(Mixer& m, double seconds) {
  auto frames = static_cast<int>(seconds * mixer_rate + 0.5);
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  for (int done = 0; done < frames;) {
    int n = std::min(800, frames - done);
    m.render(out.data() + static_cast<std::ptrdiff_t>(done) * 2, n);
    done += n;
  }
  return out;
}

/// Largest absolute left-channel sample in frames [from, to).
inline float peak_left(const std::vector<float>& s, std::size_t from = 0, std::size_t to = ~std::size_t{0}) {
  float p = 0;
  for (std::size_t i = from; i < std::min(to, s.size() / 2); ++i) p = std::max(p, std::abs(s[2 * i]));
  return p;
}

/// Upward zero crossings of channel `c` over an interleaved stereo buffer.
inline int zero_crossings(const std::vector<float>& s, int c = 0) {
  int n = 0;
  for (std::size_t i = 2 + c; i < s.size(); i += 2)
    if (s[i - 2] < 0.0f && s[i] >= 0.0f) ++n;
  return n;
}

/// Collects log lines while alive.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() : id(log::add_sink([this](log::Level, std::string_view t) { lines.emplace_back(t); })) {
    log::set_quiet(true);
  }
  ~LogCapture() {
    log::remove_sink(id);
    log::set_quiet(false);
  }
  bool contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

/// A fresh path in the temporary folder, removed when the object dies.
struct TempFile {
  std::filesystem::path path;
  explicit TempFile(const std::string& stem) {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() /
           ("rf_audio_" + stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".wav");
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  std::string str() const { return path.string(); }
};

}  // namespace rf::audio::test
