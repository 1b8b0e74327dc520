/*
 * Drives one mixer source per component through the engine's audio system. The public fields hold
 * the wanted settings; starting a sound creates the mixer source on demand, pushes the fields to
 * it and then plays. Stopping and pausing act only on a source that already exists, and without an
 * audio system the calls return early. The listener hands its object's pose to the same mixer in
 * late_update.
 */
#include "platform/audio/audio_source.h"

namespace rf {

audio::AudioSystem* AudioSource::system() const { return engine().audio(); }

audio::SourceId AudioSource::ensure() {
  audio::AudioSystem* s = system();
  if (!s) return {};
  // Also covers an id the mixer no longer knows: a new source takes its place and receives the
  // current fields at once.
  if (!s->mixer().exists(id_)) {
    audio::SourceDef def;
    def.user_id = object().id();
    id_ = s->mixer().create_source(def);
    push_settings();
  }
  return id_;
}

// Fields written directly, such as loop, reach the mixer only at the next push. Before a source
// exists this returns, and ensure() pushes them on creation.
void AudioSource::push_settings() {
  audio::AudioSystem* s = system();
  if (!s || !s->mixer().exists(id_)) return;
  auto& m = s->mixer();
  m.set_volume(id_, volume);
  m.set_pitch(id_, pitch);
  m.set_mute(id_, mute);
  m.set_loop(id_, loop);
  // An empty path skips set_clip, so a clip set earlier is not cleared here.
  if (!clip.empty()) m.set_clip(id_, s->clips().load(clip));
}

void AudioSource::on_enabled() {
  if (!ensure()) return;
  if (paused_by_disable_) {
    system()->mixer().unpause(id_);
    paused_by_disable_ = false;
  } else if (play_on_awake) {
    play();
  }
}

void AudioSource::on_disabled() {
  audio::AudioSystem* s = system();
  if (s && s->mixer().exists(id_)) s->mixer().stop(id_);
}

void AudioSource::on_destroyed() {
  audio::AudioSystem* s = system();
  if (s && s->mixer().exists(id_)) s->mixer().destroy_source(id_);
  id_ = {};
}

void AudioSource::update() {
  // Positions only matter for spatial sources; keep it cheap otherwise.
}

void AudioSource::play() {
  if (!ensure()) return;
  push_settings();
  system()->mixer().play(id_);
  system()->note_started(clip);
}

void AudioSource::stop() {
  if (audio::AudioSystem* s = system(); s && s->mixer().exists(id_)) s->mixer().stop(id_);
}

void AudioSource::pause() {
  if (audio::AudioSystem* s = system(); s && s->mixer().exists(id_)) s->mixer().pause(id_);
}

void AudioSource::unpause() {
  if (audio::AudioSystem* s = system(); s && s->mixer().exists(id_)) s->mixer().unpause(id_);
}

void AudioSource::play_one_shot(const std::string& clip_path, float volume_scale) {
  if (!ensure()) return;
  push_settings();
  audio::ClipRef c = system()->clips().load(clip_path);
  // A clip that did not load is neither played nor noted as started.
  if (!c) return;
  system()->mixer().play_one_shot(id_, std::move(c), volume_scale);
  system()->note_started(clip_path);
}

bool AudioSource::is_playing() const {
  audio::AudioSystem* s = system();
  return s && s->mixer().is_playing(id_);  // false for a source the mixer does not know
}

float AudioSource::clip_length() const {
  audio::AudioSystem* s = system();
  if (!s || clip.empty()) return 0.0f;
  auto c = s->clips().load(clip);
  return c ? static_cast<float>(c->length_seconds()) : 0.0f;
}

void AudioSource::set_volume(float v) {
  volume = v;
  push_settings();
}

void AudioSource::set_mute(bool m) {
  mute = m;
  push_settings();
}

void AudioSource::set_pitch(float p) {
  pitch = p;
  push_settings();
}

void AudioListener::late_update() {
  if (audio::AudioSystem* s = engine().audio())
    s->mixer().set_listener_pose(object().position(), object().rotation());
}

}  // namespace rf
