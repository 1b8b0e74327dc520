// The mixer's observable behaviour: timing on the game clock, one-shots,
// levels, pause, loop, pitch, voice limits, the limiter and click-free edits.
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/audio/audio_device.h"

namespace rf::audio {
namespace {

using test::dc_clip;
using test::peak_left;
using test::render_seconds;
using test::sine_clip;

// Drives a Mixer through its public calls and judges it by the samples it renders and the state it
// reports. Time moves only when a test renders, through render_seconds, or advances a device,
// through run, so results do not depend on the wall clock. Constant-value clips make levels
// readable as plain sums, while sine clips serve for pitch, peaks and limiting. Output is
// interleaved stereo, so `out[2 * n]` is the left sample of frame n. Checks made after a change
// skip some frames to let its short fade finish.
constexpr double frame_s = 1.0 / 60.0;

// Advances a device in 1/60 s steps, as the headless loop does.
void run(AudioDevice& d, double seconds) {
  // The small slack absorbs rounding in the repeated sum. Without it 0.9 s could take a 55th step
  // instead of 54.
  for (double t = 0; t < seconds - 1e-9; t += frame_s) d.advance(frame_s);
}

TEST(MixerTiming, AClipPlaysForItsLengthOfAdvancedRealTime) {
  Mixer m;
  auto dev = make_null_device();
  ASSERT_TRUE(dev->open(m));
  SourceId s = m.create_source({.clip = dc_clip(1.0, 0.1f)});
  m.play(s);
  EXPECT_TRUE(m.is_playing(s));
  run(*dev, 0.9);
  EXPECT_TRUE(m.is_playing(s));
  EXPECT_NEAR(m.time(s), 0.9, 1e-3);
  // Brings the total to 1.1 s, past the end of the 1 s clip.
  run(*dev, 0.2);
  EXPECT_FALSE(m.is_playing(s));
  // A clip that has run out reports time zero, not its length.
  EXPECT_EQ(m.time(s), 0.0);
  EXPECT_EQ(m.active_voices(), 0);
}

TEST(MixerTiming, FractionsOfAFrameAreCarriedAcrossAdvances) {
  Mixer m;
  // 1/60 s is 800 frames exactly; 1/7 s is not a whole number of frames.
  for (int i = 0; i < 700; ++i) m.advance(1.0 / 7.0);
  // 1/7 s is 6857.14 frames. Dropping the fraction each time would lose about 100 frames over the
  // 700 calls, far outside the tolerance of one.
  EXPECT_NEAR(static_cast<double>(m.frames_rendered()), 100.0 * mixer_rate, 1.0);
}

TEST(MixerOneShot, OverlapsTheSourcesClipAndOtherOneShots) {
  Mixer m;
  SourceId s = m.create_source({.clip = dc_clip(2.0, 0.2f)});
  m.play(s);
  render_seconds(m, 0.5);
  m.play_one_shot(s, dc_clip(0.5, 0.1f));
  // The last argument scales this one-shot alone, so it adds 0.05 to the mix: 0.2 + 0.1 + 0.05 =
  // 0.35.
  m.play_one_shot(s, dc_clip(0.25, 0.1f), 0.5f);
  auto out = render_seconds(m, 1.0);
  // First quarter second: all three; then the clip and the long one-shot; then the clip alone.
  EXPECT_NEAR(out[2 * 100], 0.35f, 1e-4);
  // Frame 18000 is 0.375 s in, after the quarter-second one-shot; frame 30000 is 0.625 s in, after
  // the half-second one too.
  EXPECT_NEAR(out[2 * 18000], 0.3f, 1e-4);
  EXPECT_NEAR(out[2 * 30000], 0.2f, 1e-4);
  EXPECT_NEAR(m.time(s), 1.5, 1e-3) << "one-shots leave the clip's time alone";
}

TEST(MixerOneShot, KeepsASourceWithoutItsOwnClipPlayingUntilTheLastEnds) {
  Mixer m;
  // With no clip of its own, the source counts as playing only through its one-shots.
  SourceId s = m.create_source();
  m.play_one_shot(s, dc_clip(0.3, 0.1f));
  m.play_one_shot(s, dc_clip(0.6, 0.1f));
  EXPECT_TRUE(m.is_playing(s));
  // At 0.5 s the first one-shot is over and the second has 0.1 s left, so the source must still
  // report playing.
  render_seconds(m, 0.5);
  EXPECT_TRUE(m.is_playing(s));
  render_seconds(m, 0.2);
  EXPECT_FALSE(m.is_playing(s));
}

TEST(MixerOneShot, StopEndsOneShotsTooAndPlayRestartsTheClip) {
  Mixer m;
  SourceId s = m.create_source({.clip = dc_clip(1.0, 0.2f)});
  m.play(s);
  m.play_one_shot(s, dc_clip(1.0, 0.1f));
  render_seconds(m, 0.3);
  m.stop(s);
  EXPECT_FALSE(m.is_playing(s));
  auto out = render_seconds(m, 0.1);
  EXPECT_EQ(peak_left(out, 1000), 0.0f) << "silent once the stop fade is over";
  m.play(s);
  render_seconds(m, 0.25);
  // Play after stop begins at zero; going on from the old place would give about 0.55.
  EXPECT_NEAR(m.time(s), 0.25, 1e-3);
}

// Levels as they come out of a recording, read back from the WAV file.
TEST(MixerLevels, RecordedAmplitudeFollowsTheSourceVolume) {
  struct Case {
    float volume;
    float listener;
    bool mute;
    float expect;  // of a 0.5 sine
  };
  // The expected peak is 0.5 times source volume times listener volume, or zero when muted. A
  // volume of 1.7 counts as 1, so that case stays at 0.5.
  for (Case c : {Case{1.0f, 1.0f, false, 0.5f}, Case{0.3f, 1.0f, false, 0.15f}, Case{0.0f, 1.0f, false, 0.0f},
                 Case{1.0f, 0.5f, false, 0.25f}, Case{0.8f, 1.0f, true, 0.0f}, Case{1.7f, 1.0f, false, 0.5f}}) {
    test::TempFile wav("levels");
    Mixer m;
    auto dev = make_recording_device(wav.str());
    ASSERT_TRUE(dev->open(m));
    m.set_listener_volume(c.listener);
    SourceId s = m.create_source({.clip = sine_clip(1.0, 440.0, 0.5f), .volume = c.volume, .mute = c.mute});
    m.play(s);
    run(*dev, 1.2);
    // The recording has to be closed before it is read back.
    dev->close();
    ClipRef rec = load_clip_file(wav.str());
    ASSERT_TRUE(rec);
    EXPECT_NEAR(rec->length_seconds(), 1.2, 1.0 / 60);
    float p = peak(*rec, 0.0, 1.0);
    EXPECT_NEAR(p, c.expect, 0.004f) << "volume " << c.volume << " listener " << c.listener << " mute " << c.mute;
    // Starts 10 ms after the clip's end, so the last samples of the sine stay out of the window.
    EXPECT_EQ(peak(*rec, 1.01, 1.2), 0.0f) << "silent after the clip";
    if (c.mute) {
      EXPECT_FALSE(m.is_playing(s)) << "a muted clip still runs out on time";
    }
  }
}

TEST(MixerLevels, VolumeChangesGlideInsteadOfJumping) {
  Mixer m;
  SourceId s = m.create_source({.clip = dc_clip(2.0, 0.5f), .loop = true});
  m.play(s);
  render_seconds(m, 0.1);
  m.set_volume(s, 0.0f);
  auto out = render_seconds(m, 0.1);
  float biggest_step = 0.0f;
  // Compares neighbouring left samples. The limit of 0.01 allows a drop of 0.5 spread evenly over
  // no fewer than 50 frames.
  for (std::size_t i = 1; i < out.size() / 2; ++i) biggest_step = std::max(biggest_step, std::abs(out[2 * i] - out[2 * i - 2]));
  EXPECT_GT(out[0], 0.45f) << "the change starts from the old level";
  EXPECT_LT(biggest_step, 0.01f) << "a 0.5 step in one sample would click";
  EXPECT_EQ(out[out.size() - 2], 0.0f) << "and arrives within the block";
}

TEST(MixerLevels, ManyLoudVoicesStayBelowFullScale) {
  Mixer m;
  std::vector<SourceId> sources;
  for (int i = 0; i < 40; ++i) {
    // Unlimited, 40 voices at 0.9 could add up to 36. Their pitches differ by 1 Hz each, so they
    // drift in and out of step and the load on the limiter keeps changing.
    sources.push_back(m.create_source({.clip = sine_clip(0.5, 200.0 + i, 0.9f)}));
    m.play(sources.back());
  }
  auto out = render_seconds(m, 0.5);
  float p = 0;
  for (float v : out) {
    ASSERT_TRUE(std::isfinite(v));
    p = std::max(p, std::abs(v));
  }
  EXPECT_LE(p, 0.951f);
  EXPECT_GT(p, 0.9f) << "limited, not silenced";
}

TEST(MixerPause, HoldsTimeAndResumesWhereItWas) {
  Mixer m;
  SourceId s = m.create_source({.clip = dc_clip(1.0, 0.2f)});
  // The one-shot belongs to the same source, so pause and unpause must act on it along with the
  // clip.
  m.play_one_shot(s, dc_clip(1.0, 0.1f));
  m.play(s);
  render_seconds(m, 0.4);
  m.pause(s);
  EXPECT_FALSE(m.is_playing(s));
  EXPECT_TRUE(m.is_paused(s));
  double held = m.time(s);
  // Far longer than the 0.6 s left, so a clip that kept running would be over by the end.
  auto quiet = render_seconds(m, 5.0);
  EXPECT_NEAR(m.time(s), held, 256.0 / mixer_rate) << "only the fade-out runs on";
  EXPECT_EQ(peak_left(quiet, 1000), 0.0f);
  m.unpause(s);
  EXPECT_TRUE(m.is_playing(s));
  // Leaves 0.05 s of the clip, which the 0.1 s rendered afterwards uses up.
  auto rest = render_seconds(m, 0.55);
  EXPECT_NEAR(rest[2 * 2000], 0.3f, 1e-4) << "clip and one-shot both resume";
  EXPECT_TRUE(m.is_playing(s));
  render_seconds(m, 0.1);
  EXPECT_FALSE(m.is_playing(s)) << "ends after the remaining 0.6 s";
}

TEST(MixerLoop, ALoopingClipWrapsUntilStoppedOrUnlooped) {
  Mixer m;
  SourceId s = m.create_source({.clip = dc_clip(0.5, 0.2f), .loop = true});
  m.play(s);
  auto out = render_seconds(m, 3.1);
  EXPECT_TRUE(m.is_playing(s));
  // 3.1 s is six full passes of 0.5 s and 0.1 s of the seventh.
  EXPECT_NEAR(m.time(s), 0.1, 1e-3);
  float low = 1.0f;
  // The minimum includes the very first frame, so it also shows that play starts at full level
  // without a fade-in.
  for (std::size_t i = 0; i < out.size(); i += 2) low = std::min(low, out[i]);
  EXPECT_NEAR(low, 0.2f, 1e-6) << "no gap at the wrap";
  m.set_loop(s, false);
  // 0.4 s of the current pass remains when looping is switched off.
  render_seconds(m, 0.41);
  EXPECT_FALSE(m.is_playing(s)) << "plays out to the end of the current pass";
}

TEST(MixerLoop, SetTimeSeeksBeforeAndDuringPlay) {
  Mixer m;
  SourceId s = m.create_source({.clip = dc_clip(2.0, 0.2f)});
  // A position set before play is kept as the starting point, so 0.4 s of playing leads to 1.9.
  m.set_time(s, 1.5);
  EXPECT_NEAR(m.time(s), 1.5, 1e-9);
  m.play(s);
  render_seconds(m, 0.4);
  EXPECT_NEAR(m.time(s), 1.9, 1e-3);
  m.set_time(s, 0.25);
  render_seconds(m, 0.25);
  EXPECT_NEAR(m.time(s), 0.5, 1e-3);
}

TEST(MixerPitch, ChangesSpeedAndFrequencyTogether) {
  for (float pitch : {0.5f, 1.0f, 1.37f, 2.0f}) {
    Mixer m;
    SourceId s = m.create_source({.clip = sine_clip(1.0, 300.0, 0.5f), .pitch = pitch});
    m.play(s);
    auto out = render_seconds(m, 0.25);
    // One upward crossing per cycle: at pitch 2 the 300 Hz tone runs at 600 Hz, which gives 150 in
    // a quarter second.
    EXPECT_NEAR(test::zero_crossings(out), 300.0 * pitch * 0.25, 2) << pitch;
    EXPECT_NEAR(peak_left(out), 0.5f, 0.01f) << pitch;
    double length = 1.0 / pitch;
    // Stops 0.02 s short of the expected end; the next 0.04 s crosses it. At pitch 2 the clip
    // lasts 0.5 s and is tested at 0.48 and 0.52 s.
    render_seconds(m, length - 0.25 - 0.02);
    EXPECT_TRUE(m.is_playing(s)) << pitch;
    render_seconds(m, 0.04);
    EXPECT_FALSE(m.is_playing(s)) << pitch;
  }
}

TEST(MixerVoices, ABusyRaceFitsAndAFullPoolCutsTheOldestOneShot) {
  Mixer m;
  EXPECT_GE(m.voice_capacity(), 48);
  SourceId engine = m.create_source({.clip = dc_clip(1.0, 0.001f), .loop = true});
  m.play(engine);
  SourceId guns = m.create_source();
  // With the engine loop these make 48 voices, the least capacity accepted above, and none may be
  // cut.
  for (int i = 0; i < 47; ++i) m.play_one_shot(guns, dc_clip(1.0, 0.001f));
  EXPECT_EQ(m.active_voices(), 48);
  EXPECT_EQ(m.voices_stolen(), 0u);

  test::LogCapture logs;
  // The loop and the first three one-shots fill the four voices, so the fourth one-shot has to
  // take one.
  Mixer small(4);
  SourceId loop = small.create_source({.clip = dc_clip(1.0, 0.01f), .loop = true});
  small.play(loop);
  SourceId shots = small.create_source();
  small.play_one_shot(shots, dc_clip(0.2, 0.01f));  // oldest, ends first
  small.play_one_shot(shots, dc_clip(0.6, 0.01f));
  small.play_one_shot(shots, dc_clip(0.6, 0.01f));
  small.play_one_shot(shots, dc_clip(0.6, 0.01f));  // takes the 0.2 s one's voice
  EXPECT_EQ(small.voices_stolen(), 1u);
  EXPECT_TRUE(logs.contains("voices busy"));
  EXPECT_TRUE(small.is_playing(loop)) << "a source's own clip is never taken";
  render_seconds(small, 0.3);
  EXPECT_TRUE(small.is_playing(shots)) << "the three newer one-shots still sound";
  // The count tells which voice was taken. Had a 0.6 s one-shot been cut, the 0.2 s one would have
  // ended by now and left only three.
  EXPECT_EQ(small.active_voices(), 4);
}

TEST(MixerSources, DestroyedIdsGoDeadAndSlotsAreReusedSafely) {
  Mixer m;
  SourceId a = m.create_source({.clip = dc_clip(1.0, 0.2f), .user_id = 77});
  EXPECT_EQ(m.user_id(a), 77u);
  m.play(a);
  // Destroyed while still sounding, so its voice has to fade out without a source behind it.
  m.destroy_source(a);
  EXPECT_FALSE(m.exists(a));
  EXPECT_FALSE(m.is_playing(a));
  SourceId b = m.create_source({.clip = dc_clip(1.0, 0.1f)});
  EXPECT_EQ(b.index, a.index) << "slot reused";
  // The index alone does not identify a source: the two ids share a slot and still differ, which
  // is what keeps old ids from reaching the new owner.
  EXPECT_NE(b, a);
  m.set_volume(a, 0.0f);  // stale id: must not reach b
  m.stop(a);
  m.play(b);
  EXPECT_EQ(m.volume(b), 1.0f);
  auto out = render_seconds(m, 0.1);
  EXPECT_NEAR(out[2 * 2000], 0.1f, 1e-5) << "the old source's voice faded out, b sounds alone";
  EXPECT_FALSE(m.exists(SourceId{}));
}

TEST(MixerSpatial, DistanceAndSideShapeTheLevel) {
  Mixer m;
  // The identity rotation, w first: +x is to the right and -z is ahead.
  m.set_listener_pose({0, 0, 0}, glm::quat(1, 0, 0, 0));
  SourceDef def{.clip = dc_clip(1.0, 0.5f), .spatial = true, .min_distance = 5, .max_distance = 100};
  SourceId near_right = m.create_source(def);
  // Within the minimum distance of 5, so distance takes nothing off and only the side shapes the
  // level.
  m.set_position(near_right, {3, 0, 0});
  m.play(near_right);
  auto out = render_seconds(m, 0.05);
  EXPECT_NEAR(out[2 * 100 + 1], 0.5f, 1e-4) << "right ear full";
  EXPECT_LT(out[2 * 100], 0.25f) << "left ear quieter";

  m.set_position(near_right, {0, 0, -20});
  out = render_seconds(m, 0.05);
  // Beyond the minimum distance the level falls as minimum over distance: 5 / 20 of 0.5 is 0.125.
  // Frame 1000 lies past the glide from the old position.
  EXPECT_NEAR(out[2 * 1000], 0.5f * 5 / 20, 1e-3) << "ahead, four times the full-volume distance";
  EXPECT_NEAR(out[2 * 1000], out[2 * 1000 + 1], 1e-5);

  m.set_position(near_right, {0, 0, 150});
  out = render_seconds(m, 0.05);
  EXPECT_EQ(peak_left(out, 1000), 0.0f) << "beyond range";
  // Out of range the source falls silent but keeps its place in time; 0.15 s of its 1 s clip has
  // passed.
  EXPECT_TRUE(m.is_playing(near_right));
}

}  // namespace
}  // namespace rf::audio
