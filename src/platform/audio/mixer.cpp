// The mixer's voices, gain ramps, resampling for pitch and the output limiter.
//
// Gains never jump: every change (volume, mute, pause, stop, a restart)
// slews over at most `ramp_frames`, which keeps edits free of clicks. Pitch
// reads the clip with 4-point cubic interpolation. The sum goes through a
// peak limiter with instant attack, so the output stays below full scale
// however many voices pile up, while anything quieter passes unchanged.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace rf::audio {
namespace {

constexpr int ramp_frames = 256;  // a full 0..1 gain change takes about 5 ms
constexpr float limiter_threshold = 0.95f;
constexpr float limiter_release_seconds = 0.12f;
constexpr int advance_block = 1024;

// The finite check comes first because std::clamp would hand a NaN straight back; here NaN and
// infinities become silence.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// At least one voice exists even for a zero or negative request. Sources refer to voices by index,
// and the pool is not resized while playing.
Mixer::Mixer(int voices) : voices_(static_cast<std::size_t>(std::max(1, voices))) {}

// --- Sources -----------------------------------------------------------------

Mixer::Source* Mixer::find(SourceId id) {
  // An id is good only while its slot is alive and the generations match, so an id kept after
  // destroy_source finds nothing even once the slot is reused. Call it with lock_ held.
  if (id.index >= sources_.size()) return nullptr;
  Source& s = sources_[id.index];
  return s.alive && s.generation == id.generation ? &s : nullptr;
}

const Mixer::Source* Mixer::find(SourceId id) const {
  if (id.index >= sources_.size()) return nullptr;
  const Source& s = sources_[id.index];
  return s.alive && s.generation == id.generation ? &s : nullptr;
}

// Reuses a freed slot before growing the list. The generation is left as destroy_source set it,
// which is what tells the new id from older ones of the same slot.
SourceId Mixer::create_source(const SourceDef& def) {
  std::lock_guard guard(lock_);
  std::uint32_t index;
  if (!free_sources_.empty()) {
    index = free_sources_.back();
    free_sources_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(sources_.size());
    sources_.emplace_back();
  }
  Source& s = sources_[index];
  s.alive = true;
  s.def = def;
  s.def.volume = clamp01(def.volume);
  // mix_voice divides by the pitch, so what is stored must be finite and within the limits; a NaN
  // or infinity falls back to normal speed.
  s.def.pitch = std::isfinite(def.pitch) ? std::clamp(def.pitch, min_pitch, max_pitch) : 1.0f;
  s.main_voice = -1;
  s.paused = false;
  s.start_frame = 0.0;
  return SourceId{index, s.generation};
}

// Playing voices outlive their source for the length of their fade. They become orphans: they
// still carry the slot's index, but mixing stops taking pitch, loop and pause from the slot, which
// may soon belong to another source.
void Mixer::destroy_source(SourceId id) {
  std::lock_guard guard(lock_);
  Source* s = find(id);
  if (!s) return;
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    Voice& voice = voices_[v];
    if (!voice.active || voice.source != id.index) continue;
    voice.orphan = true;
    // Copied now because the definition is reset below, and the fade should run on at the speed it
    // had.
    voice.pitch = s->def.pitch;
    // A held voice has nothing left to fade.
    if (s->paused) voice.active = false;
    else voice.releasing = true;
  }
  s->alive = false;
  s->def = {};
  s->main_voice = -1;
  ++s->generation;
  // On wrap-around the count skips 0 and goes on from 1.
  if (s->generation == 0) s->generation = 1;
  free_sources_.push_back(id.index);
}

bool Mixer::exists(SourceId id) const {
  std::lock_guard guard(lock_);
  return find(id) != nullptr;
}

// Changes only what the next play() starts. A voice already sounding holds its own reference to
// the old clip and finishes with it.
void Mixer::set_clip(SourceId id, ClipRef clip) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->def.clip = std::move(clip);
}

ClipRef Mixer::clip(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  return s ? s->def.clip : nullptr;
}

void Mixer::set_volume(SourceId id, float volume) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->def.volume = clamp01(volume);
}

float Mixer::volume(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  return s ? s->def.volume : 0.0f;
}

// A muted source's voices fade to zero but keep moving through their clips, so unmuting comes back
// further on, unlike unpausing.
void Mixer::set_mute(SourceId id, bool mute) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->def.mute = mute;
}

bool Mixer::mute(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  return s && s->def.mute;
}

// Read again on each mixing call, so switching it off lets the current pass run to the clip's end.
// One-shots ignore it.
void Mixer::set_loop(SourceId id, bool loop) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->def.loop = loop;
}

bool Mixer::loop(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  return s && s->def.loop;
}

// Applies from the next mixing call to the source's one-shots as well as to its own clip. Unlike
// gains, pitch is not ramped.
void Mixer::set_pitch(SourceId id, float pitch) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->def.pitch = std::isfinite(pitch) ? std::clamp(pitch, min_pitch, max_pitch) : 1.0f;
}

float Mixer::pitch(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  return s ? s->def.pitch : 1.0f;
}

void Mixer::set_spatial(SourceId id, bool spatial) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->def.spatial = spatial;
}

void Mixer::set_position(SourceId id, glm::vec3 position) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->def.position = position;
}

// Keeps 0.01 <= min <= max: target_gains divides the minimum by the distance and expects the range
// not to be inverted.
void Mixer::set_distances(SourceId id, float min_distance, float max_distance) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) {
    s->def.min_distance = std::max(0.01f, min_distance);
    s->def.max_distance = std::max(s->def.min_distance, max_distance);
  }
}

std::uint64_t Mixer::user_id(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  return s ? s->def.user_id : 0;
}

// --- Playback ------------------------------------------------------------------

int Mixer::allocate_voice() {
  // Returns a free voice, or one still active that the caller must take over, or -1 when no voice
  // is fading and none is a one-shot. Callers unlink a taken voice from its owner before
  // start_voice overwrites it.
  for (std::size_t v = 0; v < voices_.size(); ++v)
    if (!voices_[v].active) return static_cast<int>(v);
  // Full: take a voice that is fading out anyway, else the oldest one-shot.
  // Sources' own clips (engines, music) are never taken.
  int best = -1;
  // The first fading voice ends the search and replaces a one-shot picked earlier in the loop;
  // among one-shots the lowest serial, the one started first, wins.
  for (std::size_t v = 0; v < voices_.size(); ++v) {
    const Voice& voice = voices_[v];
    if (voice.releasing) {
      best = static_cast<int>(v);
      break;
    }
    if (voice.one_shot && (best < 0 || voice.serial < voices_[static_cast<std::size_t>(best)].serial))
      best = static_cast<int>(v);
  }
  if (best >= 0) {
    // The counter is tested before it goes up, so the 1st, 101st and 201st event are logged and a
    // crowded scene does not flood the log.
    if (stolen_++ % 100 == 0)
      log::warn("audio: all " + std::to_string(voices_.size()) + " voices busy, cutting the oldest sound");
  } else if (stolen_++ % 100 == 0) {
    log::warn("audio: all voices hold looping clips, a sound was dropped");
  }
  return best;
}

// Unlinks the voice from its source at once, so the source can start another while this one fades.
// Negative and inactive indices are ignored, which lets play() pass main_voice unchecked.
void Mixer::release_voice(int v) {
  if (v < 0) return;
  Voice& voice = voices_[static_cast<std::size_t>(v)];
  if (!voice.active) return;
  Source& s = sources_[voice.source];
  if (s.main_voice == v) s.main_voice = -1;
  // A voice that was never heard, or is held silent by a pause, has nothing to fade.
  if (voice.fresh || (s.paused && voice.gain_l == 0.0f && voice.gain_r == 0.0f)) {
    voice.active = false;
    voice.clip.reset();
    return;
  }
  // From here target_gains returns zero for it, and render_locked frees the slot once mix_voice
  // reports the fade done.
  voice.releasing = true;
}

// Resets the whole voice first so no gain, fade or orphan mark of the slot's last user carries
// over. Serials only go up, which is how allocate_voice finds the oldest one-shot.
void Mixer::start_voice(int v, std::uint32_t source, ClipRef clip, bool one_shot, float scale, double position) {
  Voice& voice = voices_[static_cast<std::size_t>(v)];
  voice = Voice{};
  voice.clip = std::move(clip);
  voice.source = source;
  voice.active = true;
  voice.one_shot = one_shot;
  voice.scale = scale;
  voice.position = position;
  voice.serial = next_serial_++;
}

void Mixer::play(SourceId id) {
  std::lock_guard guard(lock_);
  Source* s = find(id);
  if (!s || !s->def.clip || s->def.clip->frames() == 0) return;
  // Must come before the pause is cleared, since release_voice reads the pause flag to see whether
  // the old voice is held silent. It also leaves a free or fading voice for allocate_voice when
  // the pool is full, so restarting a source that was playing does not fail.
  release_voice(s->main_voice);
  s->paused = false;
  int v = allocate_voice();
  if (v < 0) return;
  // The stolen voice may have been this source's fading one: look up again.
  if (voices_[static_cast<std::size_t>(v)].active) {
    Source& owner = sources_[voices_[static_cast<std::size_t>(v)].source];
    if (owner.main_voice == v) owner.main_voice = -1;
  }
  // The clip may have been changed since set_time stored the start, so it is clamped again. Empty
  // clips were turned away above, so the subtraction cannot wrap below zero.
  double start = std::min(s->start_frame, static_cast<double>(s->def.clip->frames() - 1));
  start_voice(v, id.index, s->def.clip, false, 1.0f, start);
  s->main_voice = v;
  // A stored start serves one play(); the next begins at the first frame unless set_time is called
  // again.
  s->start_frame = 0.0;
}

void Mixer::stop(SourceId id) {
  std::lock_guard guard(lock_);
  Source* s = find(id);
  if (!s) return;
  // Takes one-shots along with the source's own clip. Orphans are passed over, since they belong
  // to an earlier source of the same slot. The pause flag is cleared only afterwards, because
  // release_voice reads it.
  for (std::size_t v = 0; v < voices_.size(); ++v)
    if (voices_[v].active && !voices_[v].orphan && voices_[v].source == id.index) release_voice(static_cast<int>(v));
  s->main_voice = -1;
  s->paused = false;
  s->start_frame = 0.0;
}

// Only sets a flag: mixing fades the voices out and then skips them, so their positions stand
// still. After unpause the same voices fade back in from there.
void Mixer::pause(SourceId id) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->paused = true;
}

void Mixer::unpause(SourceId id) {
  std::lock_guard guard(lock_);
  if (Source* s = find(id)) s->paused = false;
}

// Leaves main_voice alone, so time() and set_time() do not see one-shots, and several can overlap.
// Started on a paused source, a one-shot waits unheard until unpause. The scale may go up to 16,
// beyond the 0..1 of a source's volume, and a non-finite one gives silence.
void Mixer::play_one_shot(SourceId id, ClipRef clip, float volume_scale) {
  std::lock_guard guard(lock_);
  Source* s = find(id);
  if (!s || !clip || clip->frames() == 0) return;
  float scale = std::isfinite(volume_scale) ? std::clamp(volume_scale, 0.0f, 16.0f) : 0.0f;
  int v = allocate_voice();
  if (v < 0) return;
  if (voices_[static_cast<std::size_t>(v)].active) {
    Source& owner = sources_[voices_[static_cast<std::size_t>(v)].source];
    if (owner.main_voice == v) owner.main_voice = -1;
  }
  start_voice(v, id.index, std::move(clip), true, scale, 0.0);
}

// Fading voices do not count, so this turns false right after stop(). One-shots do count, which is
// why the full search follows when the source's own voice is not sounding.
bool Mixer::is_playing(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  if (!s || s->paused) return false;
  // Asked every frame of every looping car sound: its own voice answers
  // without a look through all of them.
  auto sounding = [&](const Voice& voice) {
    return voice.active && !voice.releasing && !voice.orphan && voice.source == id.index;
  };
  if (s->main_voice >= 0 && sounding(voices_[static_cast<std::size_t>(s->main_voice)])) return true;
  return std::any_of(voices_.begin(), voices_.end(), sounding);
}

bool Mixer::is_paused(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  return s && s->paused;
}

// Seconds within the clip, not seconds elapsed: at frame 72000 it gives 1.5 whatever the pitch.
// With no voice it gives the start stored for the next play().
double Mixer::time(SourceId id) const {
  std::lock_guard guard(lock_);
  const Source* s = find(id);
  if (!s) return 0.0;
  if (s->main_voice >= 0) return voices_[static_cast<std::size_t>(s->main_voice)].position / mixer_rate;
  return s->start_frame / mixer_rate;
}

void Mixer::set_time(SourceId id, double seconds) {
  std::lock_guard guard(lock_);
  Source* s = find(id);
  if (!s || !std::isfinite(seconds)) return;
  double frame = std::max(0.0, seconds * mixer_rate);
  if (s->main_voice >= 0) {
    Voice& voice = voices_[static_cast<std::size_t>(s->main_voice)];
    // Clamped to the last frame of the clip this voice holds, which may differ from the source's
    // current one: asking for 2 s in a clip of 48000 frames lands on 47999.
    voice.position = std::min(frame, static_cast<double>(voice.clip->frames()) - 1.0);
  } else {
    std::size_t frames = s->def.clip ? s->def.clip->frames() : 0;
    s->start_frame = frames ? std::min(frame, static_cast<double>(frames) - 1.0) : 0.0;
  }
}

// --- Listener --------------------------------------------------------------------

void Mixer::set_listener_volume(float volume) {
  std::lock_guard guard(lock_);
  listener_volume_ = clamp01(volume);
}

float Mixer::listener_volume() const {
  std::lock_guard guard(lock_);
  return listener_volume_;
}

void Mixer::set_listener_pose(glm::vec3 position, glm::quat rotation) {
  std::lock_guard guard(lock_);
  listener_position_ = position;
  listener_rotation_ = rotation;
}

// --- Mixing ------------------------------------------------------------------------

void Mixer::target_gains(const Voice& v, const Source& s, float& l, float& r) const {
  if (v.releasing || v.orphan || s.paused || s.def.mute) {
    l = r = 0.0f;
    return;
  }
  float g = listener_volume_ * s.def.volume * v.scale;
  // Non-spatial sources stay at 0, which leaves both sides at g. At 1 (fully right) the left side
  // drops to 0.2 g and the right stays at g; at -0.5 the right side is 0.6 g.
  float pan = 0.0f;
  if (s.def.spatial) {
    glm::vec3 rel = s.def.position - listener_position_;
    float d = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    float lo = s.def.min_distance, hi = s.def.max_distance;
    float att = d <= lo ? 1.0f : lo / d;
    // Fade the last fifth of the range out so a source leaving it makes no step.
    float taper_start = lo + (hi - lo) * 0.8f;
    // With a range of 2 to 12 the fade begins at 10, so at distance 11 the attenuation is 2/11
    // times 1/2, about 0.09. Testing d >= hi first also avoids dividing by zero when both
    // distances are equal.
    if (d >= hi) att = 0.0f;
    else if (d > taper_start) att *= (hi - d) / (hi - taper_start);
    g *= att;
    // With the listener practically on top of the source the direction means nothing and the
    // division would blow up, so the sound stays centred.
    if (d > 1e-3f) {
      glm::vec3 right = listener_rotation_ * glm::vec3(1.0f, 0.0f, 0.0f);
      pan = std::clamp((rel.x * right.x + rel.y * right.y + rel.z * right.z) / d, -1.0f, 1.0f);
    }
  }
  // Balance rather than full panning: a source to one side still reaches both ears.
  l = g * (1.0f - std::max(0.0f, pan) * 0.8f);
  r = g * (1.0f + std::min(0.0f, pan) * 0.8f);
}

// Adds the voice to `out`, which the caller has cleared, and moves its position and gains on by up
// to `frames`. Returns false when the voice is finished and its slot can be freed.
bool Mixer::mix_voice(Voice& v, const Source& s, float* out, int frames) {
  const Clip& clip = *v.clip;
  const long n = static_cast<long>(clip.frames());
  const bool loop = !v.one_shot && !v.orphan && s.def.loop;
  const double step = v.orphan ? v.pitch : s.def.pitch;

  float tl, tr;
  target_gains(v, s, tl, tr);
  // A new voice takes its target gains at once, without a ramp, so the onset of a sound is not
  // softened.
  if (v.fresh) {
    v.gain_l = tl;
    v.gain_r = tr;
    v.fresh = false;
  }
  float gl = v.gain_l, gr = v.gain_r;
  float dl = tl - gl, dr = tr - gr;
  // The larger of the two changes sets the length, so left and right arrive on the same frame.
  int ramp = static_cast<int>(std::ceil(std::max(std::abs(dl), std::abs(dr)) * ramp_frames));
  float sl = ramp ? dl / static_cast<float>(ramp) : 0.0f;
  float sr = ramp ? dr / static_cast<float>(ramp) : 0.0f;
  const bool silent = ramp == 0 && gl == 0.0f && gr == 0.0f;
  // A pausing voice runs only as far as its fade, then holds its place.
  if (!v.orphan && !v.releasing && s.paused) frames = std::min(frames, ramp);

  // Unheard (no output) voices keep their place and fades exactly as heard
  // ones do, without reading the clip: a streamed clip is not decoded for
  // them. Heard ones make sure the frames this call reads are decoded: from
  // the one before their place to as far as they reach; a looping voice
  // about to wrap reads the clip's start too, and one starting between
  // frames its last frame.
  const bool heard = out != nullptr;
  const float* data = nullptr;
  if (heard && !silent) {
    // Interpolation at frame i reads i-1 to i+2, hence the margin ahead here and the one frame
    // behind below.
    const double reach = v.position + static_cast<double>(frames) * step + 3.0;
    const double end = static_cast<double>(n);
    const auto first = static_cast<std::size_t>(std::clamp(std::floor(v.position) - 1.0, 0.0, end - 1.0));
    const bool wraps = loop && reach >= end;
    // Near the start of a loop, the frame before frame 0 is the clip's last one. Playing whole
    // frames at pitch 1 from exactly 0 uses no neighbours, so the end need not be decoded for
    // that.
    const bool reads_last = loop && v.position < 1.0 && !(step == 1.0 && v.position == 0.0);
    if (wraps || reads_last) {
      // How far into the start this call reads. With 48000 frames, position 47900, pitch 1 and 512
      // frames to mix, reach is 48415 and the start is needed through frame 416.
      const double start_through = reads_last ? reach + 1.0 : reach + 1.0 - end;
      clip.data(0, static_cast<std::size_t>(std::clamp(std::ceil(start_through), 0.0, end)));
      // The clip indexes from its first frame in both calls, so this one pointer serves the start
      // and the end.
      data = clip.data(reads_last ? static_cast<std::size_t>(n - 1) : first, static_cast<std::size_t>(n));
    } else {
      data = clip.data(first, static_cast<std::size_t>(std::min(reach + 1.0, end)));
    }
  }

  auto frame_at = [&](long i, int c) -> float {
    if (i < 0 || i >= n) {
      if (!loop) return 0.0f;
      // Adding n before the second remainder handles negative indices: with 100 frames, -1 becomes
      // 99 and 101 becomes 1.
      i = ((i % n) + n) % n;
    }
    return data[i * 2 + c];
  };

  double pos = v.position;
  int done = 0;
  bool alive = true;
  while (done < frames) {
    if (pos >= static_cast<double>(n)) {
      if (!loop) {
        alive = false;
        break;
      }
      // Keeps the overshoot, so a loop stays in time at any pitch: with 1000 frames, 1001.5
      // continues at 1.5 instead of 0.
      pos = std::fmod(pos, static_cast<double>(n));
    }
    // Output frames until the clip's end, mixed in one stretch.
    long left = static_cast<long>(std::ceil((static_cast<double>(n) - pos) / step));
    // At least one frame, so the loop always moves on. With 1000 frames, position 990 and pitch
    // 1.5, seven frames fit, the last read at 999, and the next pass starts from 1000.5.
    int count = static_cast<int>(std::clamp<long>(left, 1, frames - done));
    if (silent) {
      pos += count * step;
    } else if (!heard) {
      for (int k = 0; k < count && ramp > 0; ++k) {
        gl += sl;
        gr += sr;
        // Lands exactly on the target rather than near it through rounding; the tests for a
        // finished fade compare the gains with exactly zero.
        if (--ramp == 0) gl = tl, gr = tr;
      }
      // Adds the step one frame at a time, as the heard path does, because a single multiplication
      // could round to a slightly different position.
      if (step == 1.0 && pos == std::floor(pos))
        pos += count;
      else
        for (int k = 0; k < count; ++k) pos += step;
    } else if (step == 1.0 && pos == std::floor(pos)) {
      // At pitch 1 on a whole frame the samples are used as they are, without interpolation. The
      // stretch ends at the clip's end, so these reads stay inside it.
      float* o = out + static_cast<std::ptrdiff_t>(done) * 2;
      const float* in = data + static_cast<long>(pos) * 2;
      for (int k = 0; k < count; ++k) {
        if (ramp > 0) {
          gl += sl;
          gr += sr;
          if (--ramp == 0) gl = tl, gr = tr;
        }
        o[2 * k] += in[2 * k] * gl;
        o[2 * k + 1] += in[2 * k + 1] * gr;
      }
      pos += count;
    } else {
      float* o = out + static_cast<std::ptrdiff_t>(done) * 2;
      for (int k = 0; k < count; ++k) {
        if (ramp > 0) {
          gl += sl;
          gr += sr;
          if (--ramp == 0) gl = tl, gr = tr;
        }
        long i = static_cast<long>(pos);
        float t = static_cast<float>(pos - static_cast<double>(i));
        float a0, a1, a2, a3, b0, b1, b2, b3;
        // Away from the edges the four frames lie side by side and are read directly; near them
        // frame_at supplies silence or, for a loop, the frames from the other end.
        if (i >= 1 && i + 2 < n) {
          const float* p = data + (i - 1) * 2;
          a0 = p[0], b0 = p[1], a1 = p[2], b1 = p[3], a2 = p[4], b2 = p[5], a3 = p[6], b3 = p[7];
        } else {
          a0 = frame_at(i - 1, 0), a1 = frame_at(i, 0), a2 = frame_at(i + 1, 0), a3 = frame_at(i + 2, 0);
          b0 = frame_at(i - 1, 1), b1 = frame_at(i, 1), b2 = frame_at(i + 1, 1), b3 = frame_at(i + 2, 1);
        }
        // Catmull-Rom cubic: gives a1 at t = 0 and a2 at t = 1. It can overshoot its inputs: 0, 1,
        // 1, 0 at t = 0.5 gives 1.125.
        float left_s = a1 + 0.5f * t * (a2 - a0 + t * (2.0f * a0 - 5.0f * a1 + 4.0f * a2 - a3 + t * (3.0f * (a1 - a2) + a3 - a0)));
        float right_s = b1 + 0.5f * t * (b2 - b0 + t * (2.0f * b0 - 5.0f * b1 + 4.0f * b2 - b3 + t * (3.0f * (b1 - b2) + b3 - b0)));
        o[2 * k] += left_s * gl;
        o[2 * k + 1] += right_s * gr;
        pos += step;
      }
    }
    done += count;
  }
  // An unfinished ramp stores where it got to, and the next call works out the rest from there:
  // 100 frames into a fade from 0 to 1 the gain is 0.390625, leaving 156 frames.
  if (ramp > 0 && !silent) {
    v.gain_l = gl;
    v.gain_r = gr;
  } else {
    v.gain_l = tl;
    v.gain_r = tr;
  }
  // May be left at or past the clip's end; the next call then wraps it or reports the voice
  // finished.
  v.position = pos;
  if (v.releasing && v.gain_l == 0.0f && v.gain_r == 0.0f) return false;
  return alive;
}

void Mixer::limit(float* out, int frames) {
  // The share of the missing gain regained per frame. 0.12 s is 5760 frames, after which about 37%
  // of a reduction is left.
  static const float release = 1.0f - std::exp(-1.0f / (limiter_release_seconds * mixer_rate));
  float g = limiter_gain_;
  for (int k = 0; k < frames; ++k) {
    float& l = out[2 * k];
    float& r = out[2 * k + 1];
    // One peak and one gain serve both channels, so limiting does not shift the sound to one side.
    float p = std::max(std::abs(l), std::abs(r));
    if (!std::isfinite(p)) {
      l = r = 0.0f;
      continue;
    }
    // The gain drops on the very sample that needs it: a peak of 1.9 at gain 1 sets it to 0.5, and
    // the sample leaves at 0.95.
    if (p * g > limiter_threshold) g = limiter_threshold / p;
    l *= g;
    r *= g;
    g += (1.0f - g) * release;
  }
  // Kept between calls so that recovery goes on smoothly across buffers.
  limiter_gain_ = g;
}

// The caller must hold lock_. A null `out` moves voices and fades on without sound and leaves the
// limiter's gain as it was.
void Mixer::render_locked(float* out, int frames) {
  if (out) std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active) continue;
    Source& s = sources_[v.source];
    // A paused voice plays on only until its fade to silence is done.
    if (!v.orphan && s.paused && (v.fresh || (v.gain_l == 0.0f && v.gain_r == 0.0f))) continue;
    if (!mix_voice(v, s, out, frames)) {
      // Lets the source forget a voice that ended by itself, so time() and set_time() do not reach
      // into a slot that may be given to another sound.
      if (!v.orphan && s.main_voice == static_cast<int>(i)) s.main_voice = -1;
      v.active = false;
      v.clip.reset();
    }
  }
  if (out) limit(out, frames);
  frames_rendered_ += static_cast<std::uint64_t>(frames);
}

// `out` must hold two floats per frame; what it held before is overwritten, not added to.
void Mixer::render(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard guard(lock_);
  render_locked(out, frames);
}

void Mixer::advance(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0) return;
  std::lock_guard guard(lock_);
  // Carries the fraction of a frame over to the next call so short steps do not lose time: two
  // steps of 1/256 s, 187.5 frames each, advance 187 and then 188.
  advance_carry_ += seconds * mixer_rate;
  auto frames = static_cast<long>(advance_carry_);
  advance_carry_ -= static_cast<double>(frames);
  while (frames > 0) {
    int n = static_cast<int>(std::min<long>(frames, advance_block));
    render_locked(nullptr, n);
    frames -= n;
  }
}

// Counts voices that are fading or held by a pause too, since they still occupy a slot.
int Mixer::active_voices() const {
  std::lock_guard guard(lock_);
  int n = 0;
  for (const Voice& v : voices_) n += v.active ? 1 : 0;
  return n;
}

std::uint64_t Mixer::frames_rendered() const {
  std::lock_guard guard(lock_);
  return frames_rendered_;
}

// Includes sounds dropped for want of a voice as well as those cut short.
std::uint64_t Mixer::voices_stolen() const {
  std::lock_guard guard(lock_);
  return stolen_;
}

}  // namespace rf::audio
