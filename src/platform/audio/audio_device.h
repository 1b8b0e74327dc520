// Where the mixer's output goes. The sound card (SDL) pulls it from its own
// thread in real time; the null device advances the mixer in step with the
// game's real-time clock and throws the output away, so sounds start, play
// and end headless just as they would on a card; the recording device does
// the same and writes the output to a WAV file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/mixer.h"

namespace rf::audio {

enum class DeviceKind { null, sdl, recording };

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Starts feeding from `mixer` (which must outlive the device, or `close`
  /// must run first); false with a logged line when the device cannot open.
  virtual bool open(Mixer& mixer) = 0;
  /// Stops pulling from the mixer; safe to call twice.
  virtual void close() = 0;
  /// Called by the game loop once per frame with the frame's real seconds.
  /// Devices with their own clock ignore it.
  virtual void advance(double real_seconds) = 0;
  /// Short label for logs ("null", "recording", "sdl:pulseaudio", ...).
  virtual std::string name() const = 0;
  virtual DeviceKind kind() const = 0;
};

/// No output; the mixer advances by the seconds passed to `advance`.
std::unique_ptr<AudioDevice> make_null_device();
/// Like the null device, and writes the mix to `wav_path` (16-bit stereo 48 kHz).
std::unique_ptr<AudioDevice> make_recording_device(const std::string& wav_path);
/// The platform's sound output through SDL. With no usable card it falls
/// back to SDL's dummy driver, which consumes the mix in real time.
std::unique_ptr<AudioDevice> make_sdl_device();
/// The sound card opened on a thread of its own, so a slow driver does not
/// hold up the start. Until the card is open (and for good when it cannot
/// open) the mixer keeps time as with the null device; the card takes over,
/// and what the opening logged is written, at the first `advance` after it
/// opened. SDL's other subsystems must be up before `open` (SDL does not
/// initialise subsystems on two threads at once).
std::unique_ptr<AudioDevice> make_background_sdl_device();

}  // namespace rf::audio
