// Sound as components: an AudioSource plays clips through the run's audio
// system; the AudioListener on the active camera sets where the mix is heard.
#pragma once

#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace rf {

class AudioSource : public Component {
 public:
  std::string clip;  ///< path under assets/, e.g. "sounds/voice_three.ogg"
  float volume = 1.0f;
  float pitch = 1.0f;
  bool mute = false;
  bool loop = false;
  bool play_on_awake = false;

  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;
  void update() override;

  void play();
  void stop();
  void pause();
  void unpause();
  /// Plays `clip_path` over whatever this source plays, at volume × scale.
  void play_one_shot(const std::string& clip_path, float volume_scale = 1.0f);
  bool is_playing() const;
  /// Length of the source's clip in seconds (0 when it has none).
  float clip_length() const;
  void set_volume(float v);
  void set_mute(bool m);
  void set_pitch(float p);

  /// The audio system of this source's engine (null where the run plays no sound).
  audio::AudioSystem* system() const;

 private:
  audio::SourceId ensure();
  void push_settings();
  audio::SourceId id_;
  bool paused_by_disable_ = false;
};

/// Marks the object whose pose the mix is heard from (the main camera).
class AudioListener : public Component {
 public:
  void late_update() override;
};

}  // namespace rf
