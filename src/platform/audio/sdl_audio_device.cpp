// Sound card output through SDL: a float stereo 48 kHz stream that SDL's
// audio thread fills by calling the mixer. Without a usable card SDL's
// default driver (ALSA here) initialises but fails to open, so the device
// retries on the dummy driver, which keeps time like a card does. The
// background flavour opens it on a thread of its own: giving up on a driver
// that cannot open waits for that driver's device-watch thread (about 100 ms
// with ALSA and no card), which would otherwise hold up the first frame.
#include <SDL.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"

namespace rf::audio {
namespace {

// A log line held back until the game's thread can write it (the log is not
// shared between threads).
using Note = std::pair<log::Level, std::string>;

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  /// Opens paused and keeps its log lines in `notes` (for opening on another thread).
  explicit SdlAudioDevice(std::vector<Note>* notes) : notes_(notes) {}
  ~SdlAudioDevice() override { close(); }

  bool open(Mixer& mixer) override {
    close();
    mixer_ = &mixer;
    if (try_open(nullptr)) return true;
    note(log::Level::warning, "audio: no sound output (" + std::string(SDL_GetError()) + "), using the silent driver");
    if (try_open("dummy")) return true;
    note(log::Level::error, "audio: cannot open even the silent driver: " + std::string(SDL_GetError()));
    mixer_ = nullptr;
    return false;
  }

  /// Starts pulling a device that was opened paused.
  void resume() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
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
    note(log::Level::info, "audio: output on SDL driver '" + driver_ + "'");
    if (!notes_) SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void note(log::Level level, std::string text) {
    if (notes_) {
      notes_->emplace_back(level, std::move(text));
      return;
    }
    switch (level) {
      case log::Level::info: log::info(text); break;
      case log::Level::warning: log::warn(text); break;
      default: log::error(text); break;
    }
  }

  std::vector<Note>* notes_ = nullptr;
  Mixer* mixer_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_up_ = false;
  std::string driver_ = "closed";
};

// Keeps time as the null device does until the card is open (or for good if
// it never opens), then hands the mix to the card. Everything but the opening
// happens on the game's thread, in `advance`.
class BackgroundSdlAudioDevice final : public AudioDevice {
 public:
  ~BackgroundSdlAudioDevice() override { close(); }

  bool open(Mixer& mixer) override {
    close();
    mixer_ = &mixer;
    fallback_ = make_null_device();
    fallback_->open(mixer);
    card_ = std::make_unique<SdlAudioDevice>(&notes_);
    done_ = false;
    opener_ = std::thread([this] {
      card_ok_ = card_->open(*mixer_);
      // SDL keeps a per-thread error text; a thread it did not start must free it.
      SDL_TLSCleanup();
      done_ = true;
    });
    return true;
  }

  void close() override {
    if (opener_.joinable()) opener_.join();
    if (card_) card_->close();
    card_.reset();
    fallback_.reset();
    live_ = false;
    mixer_ = nullptr;
  }

  void advance(double real_seconds) override {
    if (opener_.joinable() && done_) adopt();
    if (!live_ && fallback_) fallback_->advance(real_seconds);
  }

  std::string name() const override {
    if (live_) return card_->name();
    return opener_.joinable() ? "sdl:opening" : "null";
  }
  DeviceKind kind() const override { return live_ || opener_.joinable() ? DeviceKind::sdl : DeviceKind::null; }

 private:
  void adopt() {
    opener_.join();
    for (const Note& n : notes_) {
      switch (n.first) {
        case log::Level::info: log::info(n.second); break;
        case log::Level::warning: log::warn(n.second); break;
        default: log::error(n.second); break;
      }
    }
    notes_.clear();
    if (!card_ok_) {
      log::warn("audio: no sound card could be opened, continuing without sound output");
      card_.reset();
      return;
    }
    card_->resume();
    live_ = true;
  }

  Mixer* mixer_ = nullptr;
  std::unique_ptr<AudioDevice> fallback_;
  std::unique_ptr<SdlAudioDevice> card_;
  std::vector<Note> notes_;  // written by the opener until done_
  std::thread opener_;
  std::atomic<bool> done_{false};
  bool card_ok_ = false;  // written by the opener before done_
  bool live_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> make_sdl_device() { return std::make_unique<SdlAudioDevice>(); }
std::unique_ptr<AudioDevice> make_background_sdl_device() { return std::make_unique<BackgroundSdlAudioDevice>(); }

}  // namespace rf::audio
