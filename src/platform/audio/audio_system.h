// The audio service as the game holds it: the clip cache, the mixer and the
// output device, chosen once at start (the sound card in a window, the null
// device headless, the recording device when a run is recorded). The game
// loop calls `advance` once per frame with the frame's real seconds.
#pragma once

#include <filesystem>
#include <memory>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/mixer.h"

namespace rf::audio {

struct AudioConfig {
  DeviceKind device = DeviceKind::null;
  std::string record_path;             ///< WAV file for DeviceKind::recording
  int voices = Mixer::default_voices;  ///< size of the voice pool
  std::filesystem::path assets_root;   ///< base of relative clip paths
  /// Opens the sound card on its own thread (see make_background_sdl_device).
  bool open_in_background = false;
};

/// One clip a source started: its name (the file name without folder or
/// extension) and when, in seconds of mixed sound since the system opened.
struct StartedClip {
  std::string name;
  double at = 0.0;
};

class AudioSystem {
 public:
  /// Opens the configured device; a device that cannot open is logged and
  /// replaced by the null device, so the game always has working audio state.
  explicit AudioSystem(const AudioConfig& config);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  Mixer& mixer() { return mixer_; }
  ClipCache& clips() { return clips_; }
  const AudioDevice& device() const { return *device_; }

  /// Once per frame, real seconds since the last frame.
  void advance(double real_seconds) { device_->advance(real_seconds); }
  /// Closes the device (ends a recording's file); later `advance` calls do nothing.
  void shutdown();

  /// Notes that a source started the clip at `path` (a play or a one-shot).
  void note_started(const std::string& path);
  /// Every clip started so far, in order (the first `max_started` of a run).
  std::vector<StartedClip> started() const;
  /// Eight bytes each: a session of hours stays within a couple of megabytes.
  static constexpr std::size_t max_started = 250000;

 private:
  Mixer mixer_;
  ClipCache clips_;
  std::unique_ptr<AudioDevice> device_;
  // Each start as (index into started_names_, mixed seconds).
  std::vector<std::pair<std::uint32_t, float>> started_;
  std::vector<std::string> started_names_;
  std::unordered_map<std::string, std::uint32_t> name_index_;
};

}  // namespace rf::audio
