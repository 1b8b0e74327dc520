// Sound card output through SDL: a float stereo 48 kHz stream that SDL's
// audio thread fills by calling the mixer. Without a usable card SDL's
// default driver (ALSA here) initialises but fails to open, so the device
// retries on the dummy driver, which keeps time like a card does.
#include <SDL.h>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"

namespace rf::audio {
namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  ~SdlAudioDevice() override { close(); }

  bool open(Mixer& mixer) override {
    close();
    mixer_ = &mixer;
    if (try_open(nullptr)) return true;
    log::warn("audio: no sound output (" + std::string(SDL_GetError()) + "), using the silent driver");
    if (try_open("dummy")) return true;
    log::error("audio: cannot open even the silent driver: " + std::string(SDL_GetError()));
    mixer_ = nullptr;
    return false;
  }

  void close() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (subsystem_up_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_up_ = false;
    }
    mixer_ = nullptr;
  }

  void advance(double) override {}

  std::string name() const override { return "sdl:" + driver_; }
  DeviceKind kind() const override { return DeviceKind::sdl; }

 private:
  static void SDLCALL fill(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    int frames = len / static_cast<int>(sizeof(float) * mixer_channels);
    self->mixer_->render(reinterpret_cast<float*>(stream), frames);
  }

  // Opens on `driver` (null: SDL's choice); on failure leaves the audio
  // subsystem shut so the next attempt starts clean.
  bool try_open(const char* driver) {
    // Override priority so that a driver named in the environment cannot
    // block the fallback; the hint is dropped again once the driver is up.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (init != 0) return false;
    subsystem_up_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_rate;
    want.format = AUDIO_F32SYS;
    want.channels = mixer_channels;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the card wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_up_ = false;
      return false;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    driver_ = current ? current : "?";
    log::info("audio: output on SDL driver '" + driver_ + "'");
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  Mixer* mixer_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_up_ = false;
  std::string driver_ = "closed";
};

}  // namespace

std::unique_ptr<AudioDevice> make_sdl_device() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace rf::audio
