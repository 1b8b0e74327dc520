// Audio clips: sound files decoded once into float stereo frames at the
// mixer rate, so the mixer never decodes or converts while it plays.
// WAV (16-bit PCM or 32-bit float, mono or stereo) and Ogg Vorbis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rf::audio {

inline constexpr int mixer_rate = 48000;  ///< frames per second of every clip and of the mixer
inline constexpr int mixer_channels = 2;  ///< interleaved left, right

struct Clip {
  std::string name;              ///< path or label it was loaded from (for logs)
  std::vector<float> samples;    ///< interleaved stereo at `mixer_rate`, nominally -1..1
  int source_rate = mixer_rate;  ///< rate of the file before resampling, Hz
  int source_channels = 2;       ///< channels of the file (1 or 2)

  /// Number of stereo frames.
  std::size_t frames() const { return samples.size() / mixer_channels; }
  /// Length in seconds at the mixer rate.
  double length_seconds() const { return static_cast<double>(frames()) / mixer_rate; }
};

using ClipRef = std::shared_ptr<const Clip>;

/// Decodes a WAV or Ogg Vorbis file held in memory (format found from its
/// first bytes); null with a logged problem when the data is not usable.
ClipRef decode_clip(std::span<const std::uint8_t> bytes, const std::string& name);
/// Reads and decodes a file; null with a logged problem when it is missing or bad.
ClipRef load_clip_file(const std::string& path);

/// Builds a clip from interleaved samples at any rate (1 or 2 channels),
/// resampling to the mixer rate. Used by the decoders and by code that
/// synthesises sounds.
ClipRef make_clip(std::vector<float> interleaved, int channels, int rate, const std::string& name);

/// Converts interleaved audio between rates with a windowed-sinc filter
/// (band-limited, so neither up- nor down-sampling adds audible images).
std::vector<float> resample(std::span<const float> interleaved, int channels, int from_rate, int to_rate);

/// Loudest absolute sample in [from_s, to_s) of the clip, 0 when empty.
float peak(const Clip& clip, double from_s = 0.0, double to_s = 1e30);
/// Root mean square over [from_s, to_s) of the clip, 0 when empty.
float rms(const Clip& clip, double from_s = 0.0, double to_s = 1e30);

}  // namespace rf::audio
