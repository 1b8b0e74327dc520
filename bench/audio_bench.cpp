// How much of one core the mixer takes for a busy race: 32 voices playing
// at 48 kHz (engines pitched through the resampler, one-shots and music at
// their own speed, some spatial), mixed in 1024-frame blocks as the sound
// card asks for them. Prints the share of one core; the goal is <= 5 %.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "platform/audio/mixer.h"

namespace {

using namespace rf::audio;

double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

ClipRef tone(double seconds, double hz) {
  auto frames = static_cast<std::size_t>(seconds * mixer_rate);
  std::vector<float> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i)
    s[2 * i] = s[2 * i + 1] = 0.1f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / mixer_rate));
  return make_clip(std::move(s), 2, mixer_rate, "tone");
}

struct Scene {
  int voices;
  double pitched_share;  // of the voices, those with pitch != 1
  const char* label;
};

// Seconds of CPU per second of audio, best of a few runs.
double measure(const Scene& scene) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    Mixer m(64);
    ClipRef clip = tone(3.0, 110.0);
    int pitched = static_cast<int>(scene.voices * scene.pitched_share + 0.5);
    for (int i = 0; i < scene.voices; ++i) {
      SourceDef def{.clip = clip, .volume = 0.5f, .loop = true};
      if (i < pitched) def.pitch = 0.6f + 0.04f * static_cast<float>(i);
      if (i % 3 == 0) {
        def.spatial = true;
        def.position = {static_cast<float>(i) - 16.0f, 0.0f, -10.0f};
      }
      SourceId s = m.create_source(def);
      m.set_time(s, 0.07 * i);
      m.play(s);
    }
    constexpr int block = 1024;
    constexpr double audio_seconds = 20.0;
    std::vector<float> out(block * 2);
    const int blocks = static_cast<int>(audio_seconds * mixer_rate / block);
    double t0 = thread_seconds();
    for (int b = 0; b < blocks; ++b) m.render(out.data(), block);
    double used = thread_seconds() - t0;
    if (m.active_voices() != scene.voices) std::printf("  (voices dropped: %d playing)\n", m.active_voices());
    best = std::min(best, used / (blocks * static_cast<double>(block) / mixer_rate));
  }
  return best;
}

}  // namespace

int main() {
  std::printf("audio mixer, 48 kHz stereo, 1024-frame blocks, best of 5 runs of 20 s\n");
  const Scene scenes[] = {
      {32, 0.5, "32 voices, half pitched (busy race)"},
      {32, 1.0, "32 voices, all pitched (worst case)"},
      {32, 0.0, "32 voices, none pitched"},
      {64, 0.5, "64 voices, half pitched (full pool)"},
  };
  bool ok = true;
  for (const Scene& s : scenes) {
    double share = measure(s) * 100.0;
    std::printf("%-40s %6.2f %% of one core\n", s.label, share);
    if (s.voices == 32 && s.pitched_share == 0.5) ok = share <= 5.0;
  }
  std::printf("goal: busy race <= 5 %% of one core: %s\n", ok ? "met" : "NOT met");
  return 0;
}
