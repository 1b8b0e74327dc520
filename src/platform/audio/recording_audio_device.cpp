// Headless output written to a WAV file, for checking what a run sounded like.
#include <cmath>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/wav_writer.h"
#include "platform/core/log.h"

namespace rf::audio {
namespace {

// Pulls the mix on the game loop's clock and stores it in a WAV file instead of playing it.
// Advance turns elapsed seconds into whole frames, has the mixer render them block by block into
// one reused buffer and hands that to the writer. Open must succeed before advance has any effect;
// close detaches the mixer and finishes the file.
class RecordingAudioDevice final : public AudioDevice {
 public:
  explicit RecordingAudioDevice(std::string path) : path_(std::move(path)) {}
  ~RecordingAudioDevice() override { close(); }

  bool open(Mixer& mixer) override {
    close();
    // A failed open leaves mixer_ null, so later advance calls do nothing.
    if (!writer_.open(path_, mixer_channels, mixer_rate)) return false;
    mixer_ = &mixer;
    carry_ = 0.0;
    log::info("audio: recording the mix to " + path_);
    return true;
  }

  void close() override {
    mixer_ = nullptr;
    writer_.close();
  }

  void advance(double real_seconds) override {
    if (!mixer_ || !std::isfinite(real_seconds) || real_seconds <= 0.0) return;
    // The fraction of a frame is kept for the next call so the file stays in step with the clock:
    // at 48000 Hz, 0.0167 s is 801.6 frames, so 801 are rendered and 0.6 is carried.
    carry_ += real_seconds * mixer_rate;
    auto frames = static_cast<long>(carry_);
    carry_ -= static_cast<double>(frames);
    while (frames > 0) {
      int n = static_cast<int>(std::min<long>(frames, block));
      buffer_.resize(static_cast<std::size_t>(n) * mixer_channels);
      mixer_->render(buffer_.data(), n);
      writer_.write(buffer_);
      frames -= n;
    }
    // Keep the file readable if the run is cut short.
    if (writer_.frames_written() - flushed_at_ >= static_cast<std::uint64_t>(mixer_rate)) {
      writer_.flush();
      flushed_at_ = writer_.frames_written();
    }
  }

  std::string name() const override { return "recording"; }
  DeviceKind kind() const override { return DeviceKind::recording; }

 private:
  static constexpr long block = 2048;
  std::string path_;
  WavWriter writer_;
  Mixer* mixer_ = nullptr;
  std::vector<float> buffer_;
  double carry_ = 0.0;
  std::uint64_t flushed_at_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> make_recording_device(const std::string& wav_path) {
  return std::make_unique<RecordingAudioDevice>(wav_path);
}

}  // namespace rf::audio
