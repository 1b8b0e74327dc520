// Streams 16-bit PCM frames into a WAV file; the header sizes are patched on
// every flush so a run cut short still leaves a readable file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace rf::audio {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { close(); }

  /// Creates (truncates) the file; false with a logged error when it cannot.
  bool open(const std::string& path, int channels, int rate);
  /// Appends interleaved float samples, clamped to -1..1.
  void write(std::span<const float> interleaved);
  /// Patches the header sizes and flushes the data written so far.
  void flush();
  /// Flushes and closes; safe to call twice.
  void close();

  bool is_open() const { return file_ != nullptr; }
  /// Frames written since `open`.
  std::uint64_t frames_written() const { return frames_; }

 private:
  std::FILE* file_ = nullptr;
  int channels_ = 2;
  int rate_ = 48000;
  std::uint64_t frames_ = 0;
};

/// Writes a whole buffer as a 16-bit PCM WAV file in one call.
bool write_wav_file(const std::string& path, std::span<const float> interleaved, int channels, int rate);

}  // namespace rf::audio
