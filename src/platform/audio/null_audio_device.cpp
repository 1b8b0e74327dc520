// Headless output: the mixer runs on the game's real-time clock, unheard.
#include "platform/audio/audio_device.h"

namespace rf::audio {
namespace {

class NullAudioDevice final : public AudioDevice {
 public:
  bool open(Mixer& mixer) override {
    mixer_ = &mixer;
    return true;
  }
  void close() override { mixer_ = nullptr; }
  void advance(double real_seconds) override {
    if (mixer_) mixer_->advance(real_seconds);
  }
  std::string name() const override { return "null"; }
  DeviceKind kind() const override { return DeviceKind::null; }

 private:
  Mixer* mixer_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> make_null_device() { return std::make_unique<NullAudioDevice>(); }

}  // namespace rf::audio
