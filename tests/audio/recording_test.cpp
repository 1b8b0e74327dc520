// A scripted race moment recorded headless to a WAV file through the
// recording device, with the game's own sound files: the level music, a car
// whose engine starts, the event sounds the race sends and a button click.
// Read back from the samples: each sound is there at its moment, and the
// whole file is silent when both stored volumes are 0.
#include <gtest/gtest.h>

#include <functional>

#include "audio/AudioSourcesCollector.h"
#include "audio/audiopausecsharp.h"
#include "audio/car_sounds.h"
#include "audio/ingame_music.h"
#include "audio/interactive_sound_player.h"
#include "audio/play_btn_Sound.h"
#include "audio/sound_test_support.h"

namespace rf {
namespace {

using sound_test::DrivingRig;
using sound_test::Signal;
using sound_test::SoundEventSpy;
using sound_test::TempWav;

struct Cue {
  double at;  // real seconds into the recording
  const char* what;
  const char* clip;  // the sound file it must bring
};

// The moments the script sets off; every one plays its clip at full level.
constexpr Cue cues[] = {
    {2.0, "play_CheckPoint", "sounds/checkpoint_chime.ogg"}, {3.0, "play_fire", "sounds/gunfire_1.ogg"},
    {3.8, "play_hit", "sounds/bullet_hit.ogg"},              {4.6, "Click", "sounds/button_click.wav"},
    {5.4, "play_explode", "sounds/explosion.ogg"},
};

audio::ClipRef clip_file(const char* path) {
  audio::ClipRef c = audio::load_clip_file((sound_test::assets_dir() / path).string());
  EXPECT_TRUE(c) << path;
  return c;
}
constexpr double engine_start = 1.0;
constexpr double length = 7.0;

struct Scripted {
  Signal sound;
  std::vector<sound_test::SoundEvent> events;
};

Scripted record_scripted_scene(float sound_value, float music_value) {
  TempWav wav("scripted");
  Scripted out;
  {
    DrivingRig rig(wav.str());
    ingame_music::is_alarm = false;
    rig.store_volumes(sound_value, music_value);
    Engine& e = rig.engine();

    GameObject* collector = e.create("AudioCollector");
    collector->set_tag("Objects_Collector");
    collector->add<AudioSourcesCollector>();
    GameObject* music = e.create("LevelMusic");
    music->set_tag("ingame_music");
    auto* src = music->add<AudioSource>();
    src->clip = "sounds/music_race.ogg";
    src->loop = true;
    music->add<audiopausecsharp>()->isMusic = true;
    music->add<ingame_music>()->clip2 = "sounds/music_race_alarm.ogg";

    GameObject* fx = e.create("InteractiveSound");
    add_interactive_sounds(*fx);
    auto* spy = fx->add<SoundEventSpy>();

    GameObject* car = rig.car();
    add_car_sounds(*car);
    GameObject* cam = e.create("MainCamera", car);
    cam->set_tag("MainCamera");
    cam->set_local_position({0.0f, 2.5f, 6.0f});
    cam->add<AudioListener>();
    add_button_sounds(*cam);

    std::vector<std::pair<double, std::function<void()>>> script;
    script.emplace_back(engine_start, [car] { car->get<CarController>()->start_engine(); });
    for (const Cue& c : cues) {
      const std::string what = c.what;
      if (what == "Click")
        script.emplace_back(c.at, [&e, cam] { e.send(cam, msg::Click); });
      else
        script.emplace_back(c.at, [&e, fx, what] { e.send_by_name(fx, what); });
    }
    std::size_t next = 0;
    for (int f = 0; f < static_cast<int>(length * 60.0); ++f) {
      while (next < script.size() && e.time().real + 1e-9 >= script[next].first) script[next++].second();
      rig.frame();
    }
    out.events = spy->events;
    out.sound = rig.finish_recording(wav.str());
  }
  return out;
}

TEST(Recording, EverySoundIsInTheRecordingAtItsMoment) {
  const Scripted run = record_scripted_scene(1.0f, 0.4f);
  const Signal& s = run.sound;
  ASSERT_NEAR(s.seconds(), length, 0.02);

  // The music from the start, before anything else sounds.
  EXPECT_GT(s.rms(0.1, engine_start - 0.05), 0.02f);
  // The engine joins it.
  EXPECT_GT(s.rms(engine_start + 0.1, 1.9), s.rms(0.1, engine_start - 0.05) * 1.3f);

  for (const Cue& c : cues) {
    SCOPED_TRACE(c.what);
    audio::ClipRef clip = clip_file(c.clip);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(s.clip_gain(*clip, c.at), 1.0f, 0.25f);
    // Once, at its moment: not there half a second earlier.
    EXPECT_NEAR(s.clip_gain(*clip, c.at - 0.5), 0.0f, 0.3f);
  }
  // The spy saw the event sounds the race sent, when they were sent.
  for (const Cue& c : cues) {
    if (std::string_view(c.what) == "Click") continue;
    bool seen = false;
    for (const auto& ev : run.events) seen |= ev.name == c.what && std::abs(ev.at - c.at) < 0.02;
    EXPECT_TRUE(seen) << c.what;
  }
  // And the mix never clips, however the sounds pile up.
  EXPECT_LT(s.peak(0.0, length), 1.0f);
}

TEST(Recording, SilentWhenBothStoredVolumesAreZero) {
  const Scripted run = record_scripted_scene(0.0f, 0.0f);
  ASSERT_NEAR(run.sound.seconds(), length, 0.02);
  EXPECT_EQ(run.sound.peak(0.0, length), 0.0f);
  EXPECT_EQ(run.events.size(), 4u);  // asked for, and gated off
}

TEST(Recording, MusicAloneWhenOnlyTheEffectsAreOff) {
  const Scripted run = record_scripted_scene(0.0f, 0.4f);
  const Scripted loud = record_scripted_scene(1.0f, 0.4f);
  // Without effects the recording is the music alone: no engine, no events.
  EXPECT_NEAR(run.sound.rms(0.1, engine_start - 0.05), loud.sound.rms(0.1, engine_start - 0.05), 1e-3f);
  EXPECT_NEAR(run.sound.rms(engine_start + 0.1, 1.9), run.sound.rms(0.1, engine_start - 0.05), 0.02f);
  for (const Cue& c : cues) {
    audio::ClipRef clip = clip_file(c.clip);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(run.sound.clip_gain(*clip, c.at), 0.0f, 0.3f) << c.what;
  }
}

}  // namespace
}  // namespace rf
