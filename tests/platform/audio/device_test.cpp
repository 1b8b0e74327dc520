// The output devices: the recording's content and timing, the sound card
// path (with its fall-back to the silent driver), and the audio service's
// choice of device.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio_test_util.h"
#include "platform/audio/audio_system.h"

namespace rf::audio {
namespace {

TEST(RecordingDevice, HoldsSoundExactlyWhereSoundsPlayed) {
  test::TempFile wav("race");
  {
    AudioSystem audio({.device = DeviceKind::recording, .record_path = wav.str()});
    ASSERT_EQ(audio.device().kind(), DeviceKind::recording);
    Mixer& m = audio.mixer();
    SourceId s = m.create_source();
    // Silence, a shot at 0.5 s, silence, another at 1.5 s.
    for (int frame = 0; frame < 150; ++frame) {
      if (frame == 30 || frame == 90) m.play_one_shot(s, test::sine_clip(0.2, 600.0, 0.6f));
      audio.advance(1.0 / 60.0);
    }
  }  // the service closes the file
  ClipRef rec = load_clip_file(wav.str());
  ASSERT_TRUE(rec);
  EXPECT_NEAR(rec->length_seconds(), 2.5, 1e-3);
  struct Window {
    double from, to;
    bool loud;
  };
  for (Window w : {Window{0.0, 0.49, false}, Window{0.51, 0.69, true}, Window{0.71, 1.49, false},
                   Window{1.51, 1.69, true}, Window{1.71, 2.5, false}}) {
    float r = rms(*rec, w.from, w.to);
    if (w.loud) {
      EXPECT_NEAR(r, 0.6f / std::sqrt(2.0f), 0.01f) << w.from;
    } else {
      EXPECT_EQ(r, 0.0f) << w.from;
    }
  }
}

TEST(RecordingDevice, AnUnwritablePathLeavesTheGameWithWorkingSilentAudio) {
  test::LogCapture logs;
  AudioSystem audio({.device = DeviceKind::recording, .record_path = "/nonexistent-dir/x/rec.wav"});
  EXPECT_EQ(audio.device().kind(), DeviceKind::null);
  EXPECT_TRUE(logs.contains("cannot create recording"));
  SourceId s = audio.mixer().create_source({.clip = test::dc_clip(0.5, 0.1f)});
  audio.mixer().play(s);
  for (int i = 0; i < 20; ++i) audio.advance(1.0 / 60.0);
  EXPECT_TRUE(audio.mixer().is_playing(s));
  for (int i = 0; i < 20; ++i) audio.advance(1.0 / 60.0);
  EXPECT_FALSE(audio.mixer().is_playing(s)) << "the null device kept time";
}

TEST(SdlDevice, OpensOnTheCardOrTheSilentDriverAndPullsTheMix) {
  test::LogCapture logs;
  Mixer m;
  auto dev = make_sdl_device();
  ASSERT_TRUE(dev->open(m)) << (logs.lines.empty() ? "" : logs.lines.back());
  EXPECT_EQ(dev->name().rfind("sdl:", 0), 0u) << dev->name();
  SourceId s = m.create_source({.clip = test::dc_clip(0.05, 0.0f)});
  m.play(s);
  // The card's thread drives the mixer on its own; the game loop's call does nothing.
  dev->advance(10.0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (m.is_playing(s) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(m.is_playing(s)) << "no audio pulled through " << dev->name();
  EXPECT_GT(m.frames_rendered(), 0u);
  dev->close();
  dev->close();
}

TEST(SdlDevice, FallsBackToTheSilentDriverWhenTheChosenOneCannotOpen) {
  // A driver that does not exist stands in for a machine with no sound card.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  test::LogCapture logs;
  Mixer m;
  auto dev = make_sdl_device();
  bool opened = dev->open(m);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(opened);
  EXPECT_EQ(dev->name(), "sdl:dummy");
  EXPECT_TRUE(logs.contains("using the silent driver"));
  dev->close();
}

TEST(BackgroundSdlDevice, KeepsTimeWhileOpeningThenHandsTheMixToTheCard) {
  test::LogCapture logs;
  Mixer m;
  auto dev = make_background_sdl_device();
  ASSERT_TRUE(dev->open(m));
  EXPECT_EQ(dev->kind(), DeviceKind::sdl);
  // A sound started before the card is up still plays and ends.
  SourceId s = m.create_source({.clip = test::dc_clip(0.05, 0.0f)});
  m.play(s);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (dev->name() == "sdl:opening" && std::chrono::steady_clock::now() < deadline) {
    dev->advance(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(dev->name().rfind("sdl:", 0), 0u) << dev->name();
  ASSERT_NE(dev->name(), "sdl:opening");
  // What the opening found was logged from this thread once it was taken over.
  EXPECT_TRUE(logs.contains("audio: output on SDL driver")) << (logs.lines.empty() ? "" : logs.lines.back());
  // From now on the card's thread pulls the mix; the loop's call does nothing.
  SourceId t = m.create_source({.clip = test::dc_clip(0.05, 0.0f)});
  m.play(t);
  const auto rendered = m.frames_rendered();
  dev->advance(10.0);
  while (m.is_playing(t) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(m.is_playing(s));
  EXPECT_FALSE(m.is_playing(t)) << "no audio pulled through " << dev->name();
  EXPECT_LT(m.frames_rendered() - rendered, 48000u * 5) << "the ten seconds given to advance were rendered";
  dev->close();
  dev->close();
}

TEST(BackgroundSdlDevice, ClosingWhileStillOpeningWaitsForTheOpener) {
  Mixer m;
  auto dev = make_background_sdl_device();
  ASSERT_TRUE(dev->open(m));
  dev->close();  // must not leave the opener running against a dead mixer
  EXPECT_EQ(dev->kind(), DeviceKind::null);
}

}  // namespace
}  // namespace rf::audio
