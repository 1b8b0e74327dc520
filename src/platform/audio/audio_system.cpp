// Device selection with the null device as the safe default.
#include "platform/audio/audio_system.h"

#include "platform/core/log.h"

namespace rf::audio {

AudioSystem::AudioSystem(const AudioConfig& config) : mixer_(config.voices), clips_(config.assets_root) {
  switch (config.device) {
    case DeviceKind::sdl: device_ = config.open_in_background ? make_background_sdl_device() : make_sdl_device(); break;
    case DeviceKind::recording: device_ = make_recording_device(config.record_path); break;
    case DeviceKind::null: device_ = make_null_device(); break;
  }
  if (!device_->open(mixer_)) {
    log::warn("audio: device '" + device_->name() + "' unavailable, continuing without sound output");
    device_ = make_null_device();
    device_->open(mixer_);
  }
}

AudioSystem::~AudioSystem() { shutdown(); }

// Runs again from the destructor after an explicit call, which relies on close() being safe to
// call twice.
void AudioSystem::shutdown() { device_->close(); }

void AudioSystem::note_started(const std::string& path) {
  // Once the cap is reached, later starts are dropped and the earliest ones stay.
  if (path.empty() || started_.size() >= max_started) return;
  std::string name = std::filesystem::path(path).stem().string();
  // Each distinct stem is stored once: the first gets index 0, the next new one 1, and a repeat
  // reuses its index. "a/x.ogg" and "b/x.wav" share the stem "x".
  auto [it, added] = name_index_.try_emplace(std::move(name), static_cast<std::uint32_t>(started_names_.size()));
  if (added) started_names_.push_back(it->first);
  // Divides in double before narrowing, since a large frame count would lose precision as a float.
  started_.emplace_back(it->second, static_cast<float>(static_cast<double>(mixer_.frames_rendered()) / mixer_rate));
}

std::vector<StartedClip> AudioSystem::started() const {
  std::vector<StartedClip> out;
  out.reserve(started_.size());
  for (const auto& [name, at] : started_) out.push_back({started_names_[name], at});
  return out;
}

}  // namespace rf::audio
