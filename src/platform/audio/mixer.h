// The software mixer: audio sources held by id, a fixed pool of voices that
// play their clips, and the listener. Output is interleaved float stereo at
// `mixer_rate`. A device pulls the output with `render` (from its own thread
// for the sound card, from the game loop for the null and recording devices);
// every call is guarded by one lock, so the game may change sources while the
// card's thread mixes.
//
// A source plays its own clip on one voice (play/stop/pause, loop, time) and
// any number of one-shots on extra voices that overlap whatever it plays.
// Volume, mute, pitch and pause of a source apply to all of its voices.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/audio/clip.h"

namespace rf::audio {

/// Checked id of a source; a destroyed source's id never matches again.
struct SourceId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  ///< 0 means "no source"
  explicit operator bool() const { return generation != 0; }
  bool operator==(const SourceId&) const = default;
};

/// Starting values of a source.
struct SourceDef {
  ClipRef clip;
  float volume = 1.0f;  ///< 0..1
  bool mute = false;
  bool loop = false;
  float pitch = 1.0f;  ///< playback speed factor; 2 plays an octave up and twice as fast
  bool spatial = false;  ///< attenuated by distance and panned around the listener
  glm::vec3 position{0.0f};  ///< world position, metres (spatial sources)
  float min_distance = 5.0f;  ///< metres within which a spatial source is at full volume
  float max_distance = 150.0f;  ///< metres beyond which a spatial source is silent
  std::uint64_t user_id = 0;  ///< free for the caller (e.g. the owning component)
};

class Mixer {
 public:
  static constexpr int default_voices = 64;
  static constexpr float min_pitch = 0.01f;
  static constexpr float max_pitch = 8.0f;

  explicit Mixer(int voices = default_voices);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Sources --------------------------------------------------------------
  /// Creates a stopped source.
  SourceId create_source(const SourceDef& def = {});
  /// Stops the source's voices (with a short fade) and frees its id.
  void destroy_source(SourceId id);
  bool exists(SourceId id) const;

  /// Sets the clip `play` uses; the clip already playing keeps playing.
  void set_clip(SourceId id, ClipRef clip);
  ClipRef clip(SourceId id) const;
  /// Volume 0..1 (clamped); applies at once to every voice of the source.
  void set_volume(SourceId id, float volume);
  float volume(SourceId id) const;
  /// A muted source keeps playing (its time advances) but is not heard.
  void set_mute(SourceId id, bool mute);
  bool mute(SourceId id) const;
  /// Whether the source's own clip starts over at its end.
  void set_loop(SourceId id, bool loop);
  bool loop(SourceId id) const;
  /// Playback speed factor, clamped to [min_pitch, max_pitch].
  void set_pitch(SourceId id, float pitch);
  float pitch(SourceId id) const;
  void set_spatial(SourceId id, bool spatial);
  /// World position in metres (used when the source is spatial).
  void set_position(SourceId id, glm::vec3 position);
  /// Distances in metres for spatial attenuation.
  void set_distances(SourceId id, float min_distance, float max_distance);
  std::uint64_t user_id(SourceId id) const;

  /// Starts the source's clip from its start (or from the time set while
  /// stopped); restarts it when it is already playing; clears a pause.
  void play(SourceId id);
  /// Stops the clip and every one-shot of the source; time returns to 0.
  void stop(SourceId id);
  /// Holds every voice of the source where it is.
  void pause(SourceId id);
  /// Resumes what `pause` held.
  void unpause(SourceId id);
  /// Plays `clip` once on a new voice at the source's volume times
  /// `volume_scale` (0..n), overlapping whatever the source plays. Follows
  /// the source's mute, pitch and pause; ended by `stop`.
  void play_one_shot(SourceId id, ClipRef clip, float volume_scale = 1.0f);
  /// True while the clip or any one-shot of the source is sounding (a
  /// paused source is not playing; a muted one is).
  bool is_playing(SourceId id) const;
  bool is_paused(SourceId id) const;
  /// Position of the source's own clip in seconds; 0 when stopped.
  double time(SourceId id) const;
  /// Seeks the source's own clip, seconds (clamped to its length).
  void set_time(SourceId id, double seconds);

  // Listener -------------------------------------------------------------
  /// Master volume 0..1 applied to everything.
  void set_listener_volume(float volume);
  float listener_volume() const;
  /// Pose of the listener (metres; forward is local -Z, right +X).
  void set_listener_pose(glm::vec3 position, glm::quat rotation);

  // Output ---------------------------------------------------------------
  /// Mixes `frames` stereo frames into `out` (2 * frames floats, overwritten)
  /// and advances every playing voice by that much.
  void render(float* out, int frames);
  /// Plays `seconds` unheard, keeping fractions of a frame for the next call:
  /// the null device's way of letting sounds play out in step with the game's
  /// real-time clock. Voices move and fade exactly as `render` would move
  /// them, but no samples are made (so streamed clips are not decoded).
  void advance(double seconds);

  /// Voices sounding or fading out now.
  int active_voices() const;
  int voice_capacity() const { return static_cast<int>(voices_.size()); }
  /// Frames produced by `render` and `advance` since construction.
  std::uint64_t frames_rendered() const;
  /// Sounds that found no free voice (each took a fading or the oldest
  /// one-shot's voice, or was dropped when only looping clips held voices).
  std::uint64_t voices_stolen() const;

 private:
  struct Source {
    std::uint32_t generation = 1;
    bool alive = false;
    SourceDef def;
    int main_voice = -1;
    bool paused = false;
    double start_frame = 0.0;  // where `play` begins, frames
  };
  struct Voice {
    ClipRef clip;
    std::uint32_t source = 0;  // index into sources_
    bool active = false;
    bool one_shot = false;
    bool releasing = false;  // fading out after stop; no longer counts as playing
    bool fresh = true;  // no gain applied yet: start at the target, no ramp
    bool orphan = false;  // its source was destroyed; it only fades out
    float pitch = 1.0f;  // pitch kept for an orphan's fade
    double position = 0.0;  // frames into the clip
    float scale = 1.0f;
    float gain_l = 0.0f, gain_r = 0.0f;  // last applied gains
    std::uint64_t serial = 0;  // start order, for stealing the oldest
  };

  Source* find(SourceId id);
  const Source* find(SourceId id) const;
  int allocate_voice();
  void release_voice(int v);
  void start_voice(int v, std::uint32_t source, ClipRef clip, bool one_shot, float scale, double position);
  void target_gains(const Voice& v, const Source& s, float& l, float& r) const;
  // Adds one voice's next `frames` frames to `out`; false once the clip ended.
  bool mix_voice(Voice& v, const Source& s, float* out, int frames);
  void limit(float* out, int frames);
  void render_locked(float* out, int frames);

  mutable std::mutex lock_;
  std::vector<Source> sources_;
  std::vector<std::uint32_t> free_sources_;
  std::vector<Voice> voices_;
  float listener_volume_ = 1.0f;
  glm::vec3 listener_position_{0.0f};
  glm::quat listener_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float limiter_gain_ = 1.0f;
  double advance_carry_ = 0.0;
  std::uint64_t frames_rendered_ = 0;
  std::uint64_t next_serial_ = 1;
  std::uint64_t stolen_ = 0;
};

}  // namespace rf::audio
