// Audio clips: sound files decoded into float stereo frames at the mixer
// rate, so the mixer never converts while it plays. A clip is decoded whole
// when loaded, or (Ogg Vorbis at the mixer rate) streamed: its length read
// from the file's pages, the decoder set up when playback first needs
// samples, blocks decoded as playback first reaches them; a short clip keeps
// them, a long one (music) only those near where it is being played. A clip
// nobody hears is never decoded, and loading one costs next to nothing.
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

struct ClipStream;

struct Clip {
  std::string name;              ///< path or label it was loaded from (for logs)
  std::vector<float> samples;    ///< interleaved stereo at `mixer_rate`, nominally -1..1 (empty when streamed)
  int source_rate = mixer_rate;  ///< rate of the file before resampling, Hz
  int source_channels = 2;       ///< channels of the file (1 or 2)
  std::shared_ptr<ClipStream> stream;  ///< decoder of a streamed clip, else null

  /// Number of stereo frames.
  std::size_t frames() const;
  /// Length in seconds at the mixer rate.
  double length_seconds() const { return static_cast<double>(frames()) / mixer_rate; }
  /// The interleaved samples, indexed from the clip's first frame, with at
  /// least frames [from, through) decoded (all of them for a clip decoded when
  /// loaded); the pointer stays valid as long as the clip. A long streamed
  /// clip holds only what recent calls asked for: frames outside the range
  /// asked for may have been let go (they read as silence) until asked for
  /// again. Safe to call from the mixer's and the game's threads.
  const float* data(std::size_t from, std::size_t through) const;
  /// The same from the first frame: frames [0, through).
  const float* data(std::size_t through) const { return data(0, through); }
  /// Frames decoded so far (all of them unless streamed); for a long streamed
  /// clip, where its decoder stands.
  std::size_t decoded_frames() const;
};

using ClipRef = std::shared_ptr<const Clip>;

/// Decodes a WAV or Ogg Vorbis file held in memory (format found from its
/// first bytes); null with a logged problem when the data is not usable.
ClipRef decode_clip(std::span<const std::uint8_t> bytes, const std::string& name);
/// Reads and decodes a file; null with a logged problem when it is missing or bad.
ClipRef load_clip_file(const std::string& path);
/// Like `decode_clip`, but an Ogg Vorbis file at the mixer rate lasting at
/// least `stream_from_seconds` comes back streamed (see the file comment);
/// the bytes are copied.
ClipRef open_clip(std::span<const std::uint8_t> bytes, const std::string& name, double stream_from_seconds);
/// Reads a file and opens it with `open_clip`.
ClipRef open_clip_file(const std::string& path, double stream_from_seconds);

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
