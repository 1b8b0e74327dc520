// Helpers for the sound tests, meant to be shared by every test that listens
// to the game: a rig that runs an engine frame by frame with the audio
// system beside it and keeps what the mixer produced, clips of known level
// and length planted under asset paths, a spy that notes when event sounds
// were asked for, and measurements on recorded WAV files (levels over time
// windows, onsets, silence), all read from the samples.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "persistence/GameManager1.h"
#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/car.h"
#include "platform/vehicle/vehicle_components.h"
#include "platform/prefs/memory_store.h"
#include "support/harness.h"

namespace rf::sound_test {

inline std::filesystem::path assets_dir() { return std::filesystem::path(RF_SOURCE_DIR) / "assets"; }

/// A clip holding `level` in every sample for `seconds`: in the mix it reads
/// back as level x source volume x one-shot scale, so a test can tell which
/// clip sounds, how loud, and when it ends.
inline audio::ClipRef level_clip(double seconds, float level, const std::string& name = "level") {
  auto frames = static_cast<std::size_t>(std::max(1.0, seconds * audio::mixer_rate));
  return audio::make_clip(std::vector<float>(frames * 2, level), 2, audio::mixer_rate, name);
}

/// Interleaved stereo at the mixer rate with time-window measurements.
class Signal {
 public:
  Signal() = default;
  explicit Signal(std::vector<float> interleaved) : s_(std::move(interleaved)) {}

  std::vector<float>& samples() { return s_; }
  const std::vector<float>& samples() const { return s_; }
  double seconds() const { return static_cast<double>(frames()) / audio::mixer_rate; }
  std::size_t frames() const { return s_.size() / 2; }

  /// Root mean square of both channels over [t0, t1) seconds.
  float rms(double t0, double t1) const {
    auto [a, b] = range(t0, t1);
    if (a >= b) return 0.0f;
    double sum = 0.0;
    for (std::size_t i = 2 * a; i < 2 * b; ++i) sum += double(s_[i]) * s_[i];
    return static_cast<float>(std::sqrt(sum / double(2 * (b - a))));
  }
  /// Largest absolute sample over [t0, t1).
  float peak(double t0, double t1) const {
    auto [a, b] = range(t0, t1);
    float p = 0.0f;
    for (std::size_t i = 2 * a; i < 2 * b; ++i) p = std::max(p, std::abs(s_[i]));
    return p;
  }
  /// Mean of the left channel over [t0, t1) (the level of planted level clips).
  float mean(double t0, double t1) const {
    auto [a, b] = range(t0, t1);
    if (a >= b) return 0.0f;
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += s_[2 * i];
    return static_cast<float>(sum / double(b - a));
  }
  /// The loudest `window`-long stretch in [t0, t1), as RMS: short sounds show
  /// up against a steady background even when they are brief.
  float loudest(double t0, double t1, double window = 0.01) const {
    float best = 0.0f;
    for (double t = t0; t + window <= t1 + 1e-9; t += window) best = std::max(best, rms(t, t + window));
    return best;
  }
  /// How much louder [t, t + after) is than [t - before, t - gap): the loudest
  /// short stretch after the moment over the loudest before it.
  float onset(double t, double after = 0.15, double before = 0.3, double gap = 0.03) const {
    const float pre = loudest(std::max(0.0, t - before), std::max(0.0, t - gap));
    const float post = loudest(t, t + after);
    return post / std::max(pre, 1e-6f);
  }
  /// How loud `clip` is in the signal when it started near `at`: the best
  /// match of the clip's first `max_len` seconds against the signal, for
  /// starts within `search` seconds of `at`, as the gain the clip carries
  /// (1 is the clip at full level, 0 not there). Other sounds around it do
  /// not count: they are not shaped like the clip. The way to find one
  /// sound among music and engines.
  float clip_gain(const audio::Clip& clip, double at, double search = 0.02, double max_len = 0.3) const {
    const auto n = static_cast<long>(std::min<double>(clip.frames(), max_len * audio::mixer_rate));
    if (n <= 0) return 0.0f;
    const float* c = clip.samples.data();
    double cc = 0.0;
    for (long i = 0; i < 2 * n; ++i) cc += double(c[i]) * c[i];
    if (cc <= 0.0) return 0.0f;
    const long centre = static_cast<long>(at * audio::mixer_rate);
    const long reach = static_cast<long>(search * audio::mixer_rate);
    double best_score = -1.0, best_gain = 0.0;
    for (long start = std::max(0L, centre - reach); start <= centre + reach; ++start) {
      if (static_cast<std::size_t>(start + n) > frames()) break;
      const float* r = s_.data() + 2 * start;
      double rc = 0.0, rr = 0.0;
      for (long i = 0; i < 2 * n; ++i) {
        rc += double(r[i]) * c[i];
        rr += double(r[i]) * r[i];
      }
      // Pick the start by correlation, report the gain there.
      const double score = rr > 0.0 ? rc / std::sqrt(rr * cc) : 0.0;
      if (score > best_score) {
        best_score = score;
        best_gain = rc / cc;
      }
    }
    return static_cast<float>(best_gain);
  }
  /// Sign changes of the left channel per second over [t0, t1): rises with
  /// the pitch of what sounds there (an engine loop's revs).
  double crossings(double t0, double t1) const {
    auto [a, b] = range(t0, t1);
    if (b <= a + 1) return 0.0;
    int n = 0;
    for (std::size_t i = a + 1; i < b; ++i) n += (s_[2 * i] >= 0.0f) != (s_[2 * (i - 1)] >= 0.0f);
    return n / (static_cast<double>(b - a) / audio::mixer_rate);
  }
  /// True when no sample in [t0, t1) reaches `threshold`.
  bool silent(double t0, double t1, float threshold = 1e-4f) const { return peak(t0, t1) < threshold; }

 private:
  std::pair<std::size_t, std::size_t> range(double t0, double t1) const {
    auto clampf = [&](double t) {
      const double f = std::max(0.0, t) * audio::mixer_rate;
      return std::min(frames(), static_cast<std::size_t>(f));
    };
    return {clampf(t0), clampf(t1)};
  }
  std::vector<float> s_;
};

/// Reads a recorded WAV file (as the recording device writes it); empty when unreadable.
inline Signal load_recording(const std::string& path) {
  audio::ClipRef c = audio::load_clip_file(path);
  if (!c) return Signal{};
  return Signal(c->samples);
}

/// A fresh WAV path in the temporary folder, removed when the object dies
/// (kept when RF_KEEP_RECORDINGS is set, for listening to a failed run).
struct TempWav {
  std::filesystem::path path;
  explicit TempWav(const std::string& stem) {
    static int counter = 0;
    path = std::filesystem::temp_directory_path() /
           ("rf_sound_" + stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".wav");
  }
  ~TempWav() {
    if (std::getenv("RF_KEEP_RECORDINGS")) return;
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  std::string str() const { return path.string(); }
};

/// An engine with an audio system, run frame by frame as the game runs:
/// each frame is the engine's frame, then the mixer produces that frame's
/// real time of sound. With `record_to` set the sound goes through the
/// recording device into that WAV file; otherwise it is kept in `mix`.
/// The preference store is the engine's own, fresh and in memory.
class SoundRig {
 public:
  explicit SoundRig(const std::string& record_to = {}) {
    GameManager1::sound_volume = 0.0f;
    GameManager1::music_volume = 0.0f;
    audio::AudioConfig c;
    c.device = record_to.empty() ? audio::DeviceKind::null : audio::DeviceKind::recording;
    c.record_path = record_to;
    c.assets_root = assets_dir();
    sys_ = std::make_unique<audio::AudioSystem>(c);
    recording_ = !record_to.empty();
    h.engine.set_audio(sys_.get());
  }
  ~SoundRig() {
    h.engine.destroy_all();
    h.engine.set_audio(nullptr);
    sys_.reset();
  }
  SoundRig(const SoundRig&) = delete;
  SoundRig& operator=(const SoundRig&) = delete;

  // The scene goes in ~SoundRig while the audio system still exists; the
  // engine itself last.
  test::Harness h;

  Engine& engine() { return h.engine; }
  audio::AudioSystem& audio() { return *sys_; }
  audio::Mixer& mixer() { return sys_->mixer(); }
  /// Plants a clip under an asset path, so sources asking for that path get it.
  void plant(const std::string& path, double seconds, float level) { sys_->clips().put(path, level_clip(seconds, level, path)); }

  /// Stores both volumes as the settings screens do ("sound_value", "music_value").
  void store_volumes(float sound, float music) {
    keys::set(h.engine.player_prefs(), keys::sound_value, sound);
    keys::set(h.engine.player_prefs(), keys::music_value, music);
  }

  /// One game frame of `dt` real seconds, then its sound.
  void frame(double dt = 1.0 / 60.0) {
    h.engine.frame(dt);
    if (recording_) {
      sys_->advance(dt);
      return;
    }
    carry_ += dt * audio::mixer_rate;
    const auto n = static_cast<int>(carry_);
    carry_ -= n;
    auto& s = mix.samples();
    const std::size_t at = s.size();
    s.resize(at + static_cast<std::size_t>(n) * 2);
    sys_->mixer().render(s.data() + at, n);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  /// Seconds of sound produced so far (the time of the next frame's start).
  double now() const { return static_cast<double>(mix.frames()) / audio::mixer_rate; }
  /// Mean level of the left channel over the last `n` frames' sound.
  float last_frames_mean(int n = 1) const {
    const double t1 = now();
    return mix.mean(t1 - n / 60.0 + 1e-6, t1);
  }
  /// Ends a recording (closes the WAV file) and reads it back.
  Signal finish_recording(const std::string& path) {
    sys_->shutdown();
    return load_recording(path);
  }

  Signal mix;  ///< everything mixed so far (when not recording)

 private:
  std::unique_ptr<audio::AudioSystem> sys_;
  bool recording_ = false;
  double carry_ = 0.0;
};

/// A SoundRig with physics: flat ground (top at y = 0) and cars to drive on it.
class DrivingRig : public SoundRig {
 public:
  explicit DrivingRig(const std::string& record_to = {}) : SoundRig(record_to) {
    GameObject* ground = engine().create("Ground");
    ground->set_position({0.0f, -0.5f, -1000.0f});
    ground->add<BoxCollider>()->size = {400.0f, 1.0f, 2400.0f};
    physics.sync_now();
  }
  // Cars go while their physics world still exists.
  ~DrivingRig() { engine().destroy_all(); }

  PhysicsSystem physics{engine()};

  /// A car root with a controller (default tuning) at `position`, facing -Z.
  GameObject* car(glm::vec3 position = {0.0f, 0.8f, 0.0f}) {
    GameObject* root = engine().create("Car");
    root->set_position(position);
    root->add<CarController>();
    return root;
  }
  /// A static box (a wall) centred at `position`.
  GameObject* wall(glm::vec3 position, glm::vec3 size) {
    GameObject* w = engine().create("Wall");
    w->set_position(position);
    w->add<BoxCollider>()->size = size;
    physics.sync_now();
    return w;
  }
};

/// One noted request of an event sound: the message and when it arrived
/// (real seconds since the run started).
struct SoundEvent {
  std::string_view name;
  double at = 0.0;
};

/// Sits beside the event-sound player on the object tagged
/// "interactive_sound" and notes every event-sound message the race sends,
/// so a test of a recording knows when to listen for each sound.
class SoundEventSpy : public Component {
 public:
  std::vector<SoundEvent> events;
  /// Times at which `name` was asked for.
  std::vector<double> times(std::string_view name) const {
    std::vector<double> out;
    for (const SoundEvent& e : events)
      if (e.name == name) out.push_back(e.at);
    return out;
  }

  static constexpr std::string_view names[] = {
      "play_CheckPoint", "play_update", "play_explode", "play_hit", "play_fire", "barrel_shot_sound",
      "play_mission_accomplished", "play_generic_mission_fail", "play_fire_sound", "player_hit",
      "play_request_air_support", "play_open_fire", "enemy_death_sound", "play_you_spotted",
      "play_random_military_sound", "play_head_shot", "play_try_again", "play_PickUpItem_Sound",
      // Not an event sound: the level music's switch, when the spy sits on the music.
      "change_music"};

  template <std::size_t I>
  void note() {
    events.push_back({names[I], engine().time().real});
  }
  template <std::size_t... I>
  static constexpr auto table(std::index_sequence<I...>) {
    return std::array<MessageBinding, sizeof...(I)>{on<&SoundEventSpy::note<I>>(Message<>{names[I]})...};
  }
  std::span<const MessageBinding> message_table() const override {
    static constexpr auto t = table(std::make_index_sequence<std::size(names)>{});
    return t;
  }
};

}  // namespace rf::sound_test
