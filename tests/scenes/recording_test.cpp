// A short real race of level 1, played headless in the race scene with the
// game's own sound files and recorded to a WAV file through the recording
// device: the idling engine and the countdown under the level music, the
// roof gun's shots and hits and the opponent it blows up, a pause and resume
// from the pause button, an air strike's radio call and bomb, the bot
// driving to the first checkpoint. Read back from the samples: each sound is
// found by its timing (the moments the race sent it), the pause silences the
// car sounds and the resume brings them back, the recording is the music
// alone with the effects off and silent when both stored volumes are 0.
// Then a race started on a fresh data folder, heard at the first-run
// volumes, and a whole race of level 2 with the bot, narrated: its
// countdown, lines, alarm music and win sting each found at its event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "audio/AudioSourcesCollector.h"
#include "audio/sound_test_support.h"
#include "support/race_run.h"

namespace rf {
namespace {

using sound_test::Signal;
using sound_test::SoundEventSpy;
using sound_test::TempWav;

/// Hears the countdown display's counts (3, 2, 1, then 4 for the start
/// signal) into a list it does not own: the display goes with the countdown.
class CountSpy : public Component {
 public:
  void PlaySFX(int num) {
    if (counts) counts->emplace_back(num, engine().time().real);
  }
  RF_MESSAGES(on<&CountSpy::PlaySFX>(Message<int>{"PlaySFX"}))
  std::vector<std::pair<int, double>>* counts = nullptr;
};

struct RaceRecording {
  Signal sound;
  std::vector<sound_test::SoundEvent> events;
  std::vector<std::pair<int, double>> counts;
  // Real seconds into the recording at which the script acted or saw something.
  double start_pressed = 0, race_began = 0, pause_pressed = 0, resume_pressed = 0, strike_pressed = 0, bomb_blast = 0,
         bot_driving = 0;
  bool began = false, quiet_before_pause = false, bombed = false, checkpoint = false;
  int live_cars = 0;                  // cars with their sounds when the pause came
  std::size_t live_car_sounds = 0;    // sound objects registered with the collector and still there
  std::size_t silenced_car_sounds = 0;  // of those, switched off by the pause
  std::size_t paused_objects = 0;     // everything the pause switched off
  std::size_t active_again = 0;       // of those, on again after the resume

  std::optional<double> first(std::string_view name, double from = 0.0) const {
    for (const auto& e : events)
      if (e.name == name && e.at >= from) return e.at;
    return std::nullopt;
  }
};

constexpr double record_seconds = 40.0;

bool object_named(Engine& e, std::string_view name) {
  for (GameObject* o : e.all_objects())
    if (o->name() == name && !o->destroyed()) return true;
  return false;
}

// The script of the race: the same for every volume setting (what the cars
// do after the pause may differ, the timings it is checked by are noted).
RaceRecording record_race(float sound_value, float music_value) {
  TempWav wav("race");
  RaceRecording out;
  RunConfig config;
  config.record = wav.str();
  test::RaceRun r(1,
                  [&](prefs::Store& s) {
                    s.set_int("levels_unlocked", 1);
                    s.set_int("air_strike_count", 3);
                    keys::set(s, keys::sound_value, sound_value);
                    keys::set(s, keys::music_value, music_value);
                  },
                  config);
  EXPECT_TRUE(r.started);
  if (!r.started) return out;
  Engine& e = r.engine();
  auto now = [&] { return e.time().real; };
  GameObject* fx_obj = e.find_with_tag("interactive_sound");
  auto* spy = fx_obj->add<SoundEventSpy>();
  GameObject* display = r.starter().level_start_countdown_text.get();
  EXPECT_NE(display, nullptr);
  if (display) display->add<CountSpy>()->counts = &out.counts;

  // The music and the idling engine, then the player presses START and the countdown runs.
  r.seconds(1.0);
  out.start_pressed = now();
  EXPECT_TRUE(r.click("Start"));
  out.began = r.until([] { return game_starter::is_Race_Begin; }, 8.0);
  out.race_began = now();
  if (!out.began) return out;

  // The roof gun opens up on the opponent ahead; once the event sounds have
  // died away, the player pauses and resumes.
  AudioSource* fx_source = fx_obj->get<AudioSource>();
  out.quiet_before_pause = r.until(
      [&] { return now() > out.race_began + 2.0 && !fx_source->is_playing() && (spy->events.empty() || now() - spy->events.back().at > 0.5); },
      12.0);
  AudioSourcesCollector* collector = r.gui().audio_Collector.get();
  out.live_cars = static_cast<int>(r.opponents().size()) + (r.player() ? 1 : 0);
  out.pause_pressed = now();
  EXPECT_TRUE(r.click("Pause"));
  if (collector) {
    for (auto& h : collector->objects)
      if (GameObject* o = h.get()) {
        ++out.live_car_sounds;
        out.silenced_car_sounds += !o->active_self();
      }
    out.paused_objects = collector->all.size();
  }
  r.seconds(1.2);
  out.resume_pressed = now();
  EXPECT_TRUE(r.click("Resume"));
  if (collector)
    for (auto& h : collector->all) out.active_again += h && h->active_self();
  r.seconds(1.0);

  // An air strike: the radio call, and the bombs fall on the road ahead (or
  // on an opponent in reach); the first one to land blows up.
  out.strike_pressed = now();
  EXPECT_TRUE(r.click("Item0"));
  out.bombed = r.until([&] { return object_named(e, "ItemBlast"); }, 8.0);
  out.bomb_blast = now();
  r.seconds(0.5);

  // The bot drives on to the first checkpoint, and a moment past it.
  r.run->enable_autopilot(false, std::nullopt);
  out.bot_driving = now();
  out.checkpoint = r.until([&] { return !spy->times("play_CheckPoint").empty(); }, record_seconds - 3.0 - now());
  // Every recording is as long, so they can be compared sample for sample.
  r.until([&] { return now() >= record_seconds - 1e-6; }, record_seconds);

  out.events = spy->events;
  r.run->audio().shutdown();
  out.sound = sound_test::load_recording(wav.str());
  return out;
}

audio::ClipRef clip_file(const char* path) {
  audio::ClipRef c = audio::load_clip_file((sound_test::assets_dir() / path).string());
  EXPECT_TRUE(c) << path;
  return c;
}

// The effects alone: the recording minus a recording of the same script
// with the effects off. The music starts on the scene's first frame in both
// and follows nothing the race does, so it cancels sample for sample.
Signal effects_only(const Signal& with, const Signal& without) {
  const std::size_t n = std::min(with.samples().size(), without.samples().size());
  std::vector<float> d(n);
  for (std::size_t i = 0; i < n; ++i) d[i] = with.samples()[i] - without.samples()[i];
  return Signal(std::move(d));
}

// What the level music alone sounds like: its clip from the scene's first
// frame, looped, at `gain`.
Signal music_alone(const audio::Clip& clip, float gain, std::size_t frames) {
  std::vector<float> m(frames * 2);
  const std::size_t n = clip.frames();
  for (std::size_t i = 0; i < frames && n > 0; ++i) {
    m[2 * i] = gain * clip.samples[2 * (i % n)];
    m[2 * i + 1] = gain * clip.samples[2 * (i % n) + 1];
  }
  return Signal(std::move(m));
}

constexpr float fx = 0.6f, music = 0.4f;

const RaceRecording& loud_race() {
  static const RaceRecording r = record_race(fx, music);
  return r;
}
const RaceRecording& music_only_race() {
  static const RaceRecording r = record_race(0.0f, music);
  return r;
}

// Whether any event the race sent falls in [t0, t1).
bool events_in(const RaceRecording& r, double t0, double t1) {
  for (const auto& ev : r.events)
    if (ev.at >= t0 && ev.at < t1) return true;
  return false;
}

TEST(RaceRecording, EverySoundIsThereAtTheMomentTheRaceSentIt) {
  const RaceRecording& a = loud_race();
  const RaceRecording& b = music_only_race();
  ASSERT_TRUE(a.began && b.began);
  ASSERT_TRUE(a.quiet_before_pause) << "the event sounds never died away";
  ASSERT_TRUE(a.bombed) << "no bomb of the air strike landed";
  ASSERT_TRUE(a.checkpoint) << "the bot reached no checkpoint";
  ASSERT_GT(a.sound.seconds(), 10.0);
  const Signal d = effects_only(a.sound, b.sound);
  const double end = d.seconds();

  // The music from the scene's first moment, at the music volume.
  audio::ClipRef music_clip = clip_file("sounds/music_race.ogg");
  ASSERT_TRUE(music_clip);
  EXPECT_NEAR(a.sound.clip_gain(*music_clip, 0.0, 0.05, 0.5), music, 0.05f);
  EXPECT_NEAR(b.sound.clip_gain(*music_clip, 0.0, 0.05, 0.5), music, 0.05f);

  // The player's engine idles on the grid from the start, alone among the
  // effects until START, low in pitch.
  const float idle = d.rms(0.1, a.start_pressed);
  const double idle_pitch = d.crossings(0.1, a.start_pressed);
  EXPECT_GT(idle, 0.02f);

  // The countdown: three, two, one, go, a second apart, each spoken when counted.
  ASSERT_EQ(a.counts.size(), 4u);
  const char* voices[] = {"", "sounds/voice_one.ogg", "sounds/voice_two.ogg", "sounds/voice_three.ogg", "sounds/voice_go.ogg"};
  for (std::size_t i = 0; i < a.counts.size(); ++i) {
    const auto [num, at] = a.counts[i];
    SCOPED_TRACE("count " + std::to_string(num));
    EXPECT_EQ(num, i < 3 ? 3 - static_cast<int>(i) : 4);
    if (i > 0) {
      EXPECT_NEAR(at - a.counts[i - 1].second, 1.0, 0.05);
    }
    audio::ClipRef c = clip_file(voices[num]);
    ASSERT_TRUE(c);
    EXPECT_NEAR(d.clip_gain(*c, at, 0.03), fx, 0.12f);
    EXPECT_LT(d.clip_gain(*c, at - 0.5, 0.03), 0.1f);
  }

  // The roof gun's first shot as the race begins, the first hit, and the
  // opponent it destroys. Shots follow each other closely, so only the
  // start of each clip is compared.
  const auto shot = a.first("play_fire", a.race_began - 0.1);
  ASSERT_TRUE(shot) << "the gun never fired";
  audio::ClipRef gun = clip_file("sounds/gunfire_1.ogg");
  ASSERT_TRUE(gun);
  EXPECT_NEAR(d.clip_gain(*gun, *shot, 0.03, 0.04), fx, 0.12f);
  EXPECT_LT(d.clip_gain(*gun, *shot - 0.3, 0.03, 0.04), 0.1f);
  const auto hit = a.first("play_hit");
  ASSERT_TRUE(hit) << "no bullet hit";
  audio::ClipRef hit_clip = clip_file("sounds/bullet_hit.ogg");
  ASSERT_TRUE(hit_clip);
  EXPECT_NEAR(d.clip_gain(*hit_clip, *hit, 0.03, 0.04), fx, 0.2f);
  const auto boom = a.first("play_explode");
  ASSERT_TRUE(boom) << "the gun destroyed no opponent";
  audio::ClipRef explosion = clip_file("sounds/explosion.ogg");
  ASSERT_TRUE(explosion);
  // The event sound and the wreck's own blast, together.
  const float boom_gain = d.clip_gain(*explosion, *boom, 0.03);
  EXPECT_GT(boom_gain, fx * 1.5f);
  EXPECT_LT(d.clip_gain(*explosion, *boom - 0.5, 0.03), 0.1f);

  // The engines under way: louder than the idle, between the countdown and the pause.
  audio::ClipRef go = clip_file("sounds/voice_go.ogg");
  ASSERT_TRUE(go);
  const float engines = d.rms(a.counts.back().second + go->length_seconds() + 0.1, a.pause_pressed - 0.02);
  EXPECT_GT(engines, idle);

  // The pause: its click, then nothing of the race until the resume's
  // click, then the car sounds again.
  audio::ClipRef click = clip_file("sounds/button_click.wav");
  ASSERT_TRUE(click);
  EXPECT_NEAR(d.clip_gain(*click, a.pause_pressed, 0.03), fx, 0.12f);
  EXPECT_NEAR(d.clip_gain(*click, a.resume_pressed, 0.03), fx, 0.12f);
  const double click_len = click->length_seconds();
  const float paused = d.rms(a.pause_pressed + click_len + 0.05, a.resume_pressed - 0.02);
  const float before = d.rms(a.pause_pressed - 0.6, a.pause_pressed - 0.02);
  const float after = d.rms(a.resume_pressed + click_len + 0.05, a.resume_pressed + 0.9);
  EXPECT_LT(paused, before * 0.02f);
  EXPECT_GT(after, before * 0.5f);

  // The air strike: the radio call when it is pressed, then the first bomb's blast.
  const auto call = a.first("play_request_air_support");
  ASSERT_TRUE(call);
  EXPECT_NEAR(*call, a.strike_pressed, 0.05);
  audio::ClipRef radio = clip_file("sounds/voice_request_air_support.ogg");
  ASSERT_TRUE(radio);
  EXPECT_NEAR(d.clip_gain(*radio, *call, 0.03), fx, 0.15f);
  EXPECT_NEAR(d.clip_gain(*explosion, a.bomb_blast, 0.03), fx, 0.15f);
  EXPECT_LT(d.clip_gain(*explosion, a.bomb_blast - 0.5, 0.03), 0.1f);

  // The checkpoint chime.
  const auto cp = a.first("play_CheckPoint");
  ASSERT_TRUE(cp);
  ASSERT_LT(*cp + 1.0, end);
  audio::ClipRef chime = clip_file("sounds/checkpoint_chime.ogg");
  ASSERT_TRUE(chime);
  EXPECT_NEAR(d.clip_gain(*chime, *cp, 0.03), fx, 0.15f);
  EXPECT_LT(d.clip_gain(*chime, *cp - 0.6, 0.03), 0.1f);

  // Driving to it, in a stretch with no event sound (and the bombs' blasts
  // long gone): the engines rev higher than the idle on the grid.
  std::optional<double> quiet;
  for (double t = std::max(a.bot_driving + 1.0, a.bomb_blast + 5.0); !quiet && t + 1.5 < *cp; t += 0.25)
    if (!events_in(a, t - explosion->length_seconds(), t + 1.5)) quiet = t;
  ASSERT_TRUE(quiet) << "no quiet stretch of driving";
  EXPECT_GT(d.rms(*quiet, *quiet + 1.5), idle * 0.7f);
  EXPECT_GT(d.crossings(*quiet, *quiet + 1.5), idle_pitch * 1.5);

  // However the sounds pile up, the mix never clips.
  EXPECT_LT(a.sound.peak(0.0, end), 1.0f);
  std::printf("race recording: %.1f s; engines %.3f rms idle, %.3f under way; paused %.5f; explosion gain %.2f\n", end,
              idle, engines, paused, boom_gain);
}

TEST(RaceRecording, PauseSilencesTheRealCarSoundsAndResumeBringsEveryOneBack) {
  const RaceRecording& a = loud_race();
  ASSERT_TRUE(a.began);
  // The cars on the road at the pause (the player's and the opponents')
  // made their five sound objects each through the factory; the pause found
  // every one by its tag and the resume switched every one back on.
  EXPECT_GE(a.live_cars, 2);
  EXPECT_GE(a.live_car_sounds, 5u * static_cast<std::size_t>(a.live_cars));
  EXPECT_EQ(a.silenced_car_sounds, a.live_car_sounds);
  EXPECT_GE(a.paused_objects, a.live_car_sounds);
  EXPECT_EQ(a.active_again, a.paused_objects);
}

TEST(RaceRecording, MusicAloneWhenOnlyTheEffectsAreOff) {
  const RaceRecording& b = music_only_race();
  ASSERT_TRUE(b.began && b.bombed && b.checkpoint);
  // The race asked for its sounds, and the gate kept them out.
  ASSERT_TRUE(b.first("play_fire") && b.first("play_explode") && b.first("play_CheckPoint"));
  audio::ClipRef music_clip = clip_file("sounds/music_race.ogg");
  ASSERT_TRUE(music_clip);
  // The recording is the level music and nothing else, from start to end.
  const Signal expected = music_alone(*music_clip, music, b.sound.frames());
  const Signal rest = effects_only(b.sound, expected);
  EXPECT_NEAR(b.sound.seconds(), record_seconds, 0.02);
  EXPECT_GT(b.sound.rms(0.0, b.sound.seconds()), 0.02f);
  EXPECT_LT(rest.peak(0.0, rest.seconds()), 1e-4f);
}

TEST(RaceRecording, SilentWhenBothStoredVolumesAreZero) {
  const RaceRecording c = record_race(0.0f, 0.0f);
  ASSERT_TRUE(c.began && c.bombed && c.checkpoint) << "the script did not reach its sounds";
  ASSERT_TRUE(c.first("play_fire") && c.first("play_explode"));
  ASSERT_GT(c.sound.seconds(), 10.0);
  EXPECT_EQ(c.sound.peak(0.0, c.sound.seconds()), 0.0f);
}


// A run that starts straight in the race on a fresh data folder, where no
// volume was ever stored: heard at the first-run volumes, which are stored;
// the run report lists what was started, the level music and the player's
// engine first, then the countdown once START is pressed.
TEST(RaceRecording, ARaceStartedDirectlyOnAFreshDataFolderIsHeard) {
  TempWav wav("fresh");
  RunConfig config;
  config.record = wav.str();
  Signal sound;
  {
    test::RaceRun r(1, {}, config);
    ASSERT_TRUE(r.started);
    EXPECT_FLOAT_EQ(r.store().get_float("music_value"), 0.5f);
    EXPECT_FLOAT_EQ(r.store().get_float("sound_value"), 0.5f);
    r.seconds(2.0);
    EXPECT_TRUE(r.start_race());
    nlohmann::json j = nlohmann::json::object();
    r.engine().own<report::Report>().fill(j);
    ASSERT_TRUE(j.contains("audio"));
    const auto& started = j["audio"]["clips_started"];
    ASSERT_TRUE(started.is_array());
    ASSERT_GE(started.size(), 3u);
    EXPECT_EQ(started[0], "music_race");
    const auto has = [&](const char* clip) { return std::find(started.begin(), started.end(), clip) != started.end(); };
    EXPECT_TRUE(has("engine_loop"));
    EXPECT_TRUE(has("countdown_beep") && has("voice_three") && has("voice_go"));
    r.run->audio().shutdown();
    sound = sound_test::load_recording(wav.str());
  }
  ASSERT_GT(sound.seconds(), 1.5);
  audio::ClipRef music_clip = clip_file("sounds/music_race.ogg");
  ASSERT_TRUE(music_clip);
  EXPECT_NEAR(sound.clip_gain(*music_clip, 0.0, 0.05, 0.5), 0.5f, 0.05f);
  EXPECT_GT(sound.rms(0.5, 2.0), 0.02f);
}

// A whole race of level 2, the bot at the wheel, recorded: the narrated
// race a player hears. Each sound is looked for in the recording at the
// moment the race had its event: the countdown's beeps and numbers, the
// radio and announcer lines (one at a time, each after the event that
// called it), the alarm music from the helicopter's arrival and the win
// sting at the finish.
struct NarratedRace {
  Signal sound;
  std::vector<sound_test::SoundEvent> events;        // sent to the event-sound player
  std::vector<sound_test::SoundEvent> music_events;  // sent to the level music
  std::vector<std::pair<int, double>> counts;
  std::vector<audio::StartedClip> started;
  bool won = false;

  std::optional<double> first(const std::vector<sound_test::SoundEvent>& list, std::string_view name) const {
    for (const auto& e : list)
      if (e.name == name) return e.at;
    return std::nullopt;
  }
  std::optional<double> started_at(std::string_view clip) const {
    for (const auto& c : started)
      if (c.name == clip) return c.at;
    return std::nullopt;
  }
};

const NarratedRace& narrated_race() {
  static const NarratedRace out = [] {
    NarratedRace n;
    TempWav wav("narrated");
    RunConfig config;
    config.record = wav.str();
    test::RaceRun r(2,
                    [&](prefs::Store& s) {
                      s.set_int("levels_unlocked", 2);
                      keys::set(s, keys::sound_value, fx);
                      keys::set(s, keys::music_value, music);
                    },
                    config);
    EXPECT_TRUE(r.started);
    if (!r.started) return n;
    Engine& e = r.engine();
    auto* spy = e.find_with_tag("interactive_sound")->add<SoundEventSpy>();
    auto* music_spy = e.find_with_tag("ingame_music")->add<SoundEventSpy>();
    if (GameObject* display = r.starter().level_start_countdown_text.get()) display->add<CountSpy>()->counts = &n.counts;
    r.run->enable_autopilot(false, std::nullopt);
    n.won = r.until([&] { return r.shown(r.gui().level_success_panel); }, 150.0);
    r.seconds(4.0);  // the sting and the line after it
    n.events = spy->events;
    n.music_events = music_spy->events;
    n.started = r.run->audio().started();
    r.run->audio().shutdown();
    n.sound = sound_test::load_recording(wav.str());
    return n;
  }();
  return out;
}

bool is_voice(const std::string& clip) { return clip.rfind("voice_", 0) == 0; }
bool is_count(const std::string& clip) {
  return clip == "voice_three" || clip == "voice_two" || clip == "voice_one" || clip == "voice_go";
}

TEST(RaceRecording, ANarratedRaceHoldsItsCountdownLinesAlarmAndWinStingEachAtItsEvent) {
  const NarratedRace& n = narrated_race();
  ASSERT_TRUE(n.won) << "the bot did not win level 2";
  const Signal& a = n.sound;
  ASSERT_GT(a.seconds(), 30.0);

  // The countdown: a beep and the spoken number at each count, a higher
  // beep under "Go!", nothing of them half a second before.
  ASSERT_EQ(n.counts.size(), 4u);
  const char* numbers[] = {"", "sounds/voice_one.ogg", "sounds/voice_two.ogg", "sounds/voice_three.ogg", "sounds/voice_go.ogg"};
  audio::ClipRef beep = clip_file("sounds/countdown_beep.ogg"), go_beep = clip_file("sounds/countdown_go.ogg");
  ASSERT_TRUE(beep && go_beep);
  for (const auto& [num, at] : n.counts) {
    SCOPED_TRACE("count " + std::to_string(num));
    audio::ClipRef voice = clip_file(numbers[num]);
    ASSERT_TRUE(voice);
    const audio::Clip& b = num == 4 ? *go_beep : *beep;
    EXPECT_NEAR(a.clip_gain(b, at, 0.03, 0.15), fx, 0.12f);
    EXPECT_NEAR(a.clip_gain(*voice, at, 0.03), fx, 0.12f);
    EXPECT_LT(a.clip_gain(b, at - 0.5, 0.03, 0.15), 0.1f);
  }

  // The lines: at least six different ones besides the countdown's, each
  // started after the event that asked for it (at once, or once the line
  // before it was over: the queue waits a line's length of game time, which
  // the win's slow motion stretches), heard where it started at its own
  // scale, and never over the line before it.
  struct Line {
    std::string_view asked_by;
    float scale;
  };
  const std::map<std::string, Line> lines_of_the_race = {
      {"voice_open_fire", {"play_open_fire", 0.8f}},
      {"voice_enemy_down", {"enemy_death_sound", 1.0f}},
      {"voice_you_are_spotted", {"play_you_spotted", 0.8f}},
      {"voice_they_see_you", {"play_you_spotted", 0.8f}},
      {"voice_checkpoint", {"play_CheckPoint", 0.8f}},
      {"voice_move_move_move", {"play_random_military_sound", 1.0f}},
      {"voice_head_shot", {"play_head_shot", 1.0f}},
      {"voice_mission_accomplished", {"play_mission_accomplished", 0.8f}}};
  std::set<std::string> lines;
  double spoken_until = 0.0;
  for (const auto& c : n.started) {
    if (!is_voice(c.name) || is_count(c.name)) continue;
    SCOPED_TRACE(c.name + " started at " + std::to_string(c.at));
    lines.insert(c.name);
    auto line = lines_of_the_race.find(c.name);
    ASSERT_NE(line, lines_of_the_race.end()) << "a line no event of this race asks for";
    std::optional<double> asked;
    for (const auto& ev : n.events)
      if (ev.name == line->second.asked_by && ev.at <= c.at + 0.03) asked = ev.at;
    ASSERT_TRUE(asked) << "started before its event";
    EXPECT_LT(c.at - *asked, 4.0);
    audio::ClipRef clip = clip_file(("sounds/" + c.name + ".ogg").c_str());
    ASSERT_TRUE(clip);
    // Where the mix reaches the output limiter (an explosion under the
    // line), everything there is turned down together: the line is then
    // only checked to be there.
    if (a.peak(c.at, c.at + 0.3) < 0.9f) {
      EXPECT_NEAR(a.clip_gain(*clip, c.at, 0.03), fx * line->second.scale, 0.15f);
    } else {
      EXPECT_GT(a.clip_gain(*clip, c.at, 0.03), 0.25f * fx * line->second.scale);
    }
    EXPECT_GE(c.at, spoken_until - 0.03) << "spoken over the line before it";
    spoken_until = c.at + clip->length_seconds();
  }
  EXPECT_GE(lines.size(), 6u);

  // The alarm music from the moment the helicopter opened fire, at the music
  // volume, in place of the race music heard until then.
  const auto alarm = n.first(n.music_events, "change_music");
  ASSERT_TRUE(alarm);
  const auto spotted = n.first(n.events, "play_you_spotted");
  ASSERT_TRUE(spotted);
  EXPECT_NEAR(*alarm, *spotted, 1e-6);
  const auto alarm_start = n.started_at("music_race_alarm");
  ASSERT_TRUE(alarm_start);
  EXPECT_NEAR(*alarm_start, *alarm, 0.05);
  audio::ClipRef alarm_clip = clip_file("sounds/music_race_alarm.ogg");
  audio::ClipRef race_clip = clip_file("sounds/music_race.ogg");
  ASSERT_TRUE(alarm_clip && race_clip);
  EXPECT_NEAR(a.clip_gain(*race_clip, 0.0, 0.03, 1.0), music, 0.08f);
  const float alarm_gain = a.clip_gain(*alarm_clip, *alarm_start, 0.03, 1.0);
  EXPECT_NEAR(alarm_gain, music, 0.08f);
  EXPECT_LT(a.clip_gain(*alarm_clip, *alarm_start - 1.5, 0.03, 1.0), 0.1f);

  // The win sting as the car crosses the finish, over music turned down.
  const auto win = n.first(n.events, "play_mission_accomplished");
  ASSERT_TRUE(win);
  const auto sting_start = n.started_at("win_jingle");
  ASSERT_TRUE(sting_start);
  EXPECT_NEAR(*sting_start, *win, 0.05);
  audio::ClipRef sting = clip_file("sounds/win_jingle.ogg");
  ASSERT_TRUE(sting);
  const float sting_gain = a.clip_gain(*sting, *sting_start, 0.03);
  EXPECT_NEAR(sting_gain, fx, 0.15f);
  EXPECT_LT(a.clip_gain(*sting, *sting_start - 1.0, 0.03), 0.1f);
  EXPECT_LT(a.peak(0.0, a.seconds()), 1.0f);
  std::printf("narrated race: %.1f s, %zu lines, alarm at %.1f s (gain %.2f), win sting at %.1f s (gain %.2f)\n",
              a.seconds(), lines.size(), *alarm_start, alarm_gain, *sting_start, sting_gain);
}

}  // namespace
}  // namespace rf
