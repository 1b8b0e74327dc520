// Streamed clips: the same sound as a clip decoded on load, decoded only as
// far as playback has reached, and not at all when nobody hears it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <sys/mman.h>
#include <vector>

#include "audio_test_util.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/mixer.h"

namespace rf::audio {
namespace {

// Also serves as the root given to ClipCache below, so the same bare file names work with bytes_of
// and with cache.load.
const std::filesystem::path dir = std::filesystem::path(RF_SOURCE_DIR) / "assets/sounds";

// Gives an empty vector when the file cannot be opened. decode_clip refuses empty data, so a
// missing asset shows up as a failed clip assertion in the caller.
std::vector<std::uint8_t> bytes_of(const std::string& file) {
  std::ifstream in(dir / file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole decode is the reference, and samples are compared for exact equality: decoding in
// pieces must not change a single value.
TEST(ClipStream, DecodesToTheSameSamplesAsAWholeDecodeAndOnlyAsFarAsAsked) {
  for (const char* file : {"music_race.ogg", "music_menu.ogg"}) {
    SCOPED_TRACE(file);
    const auto bytes = bytes_of(file);
    ClipRef whole = decode_clip(bytes, file);
    // The last argument is the length in seconds from which an Ogg clip streams. music_race.ogg
    // has 1280000 frames, about 26.7 s at 48 kHz, so it is well past 8.
    ClipRef streamed = open_clip(bytes, file, 8.0);
    ASSERT_TRUE(whole && streamed);
    ASSERT_TRUE(streamed->stream) << "a long Ogg file at the mixer rate streams";
    EXPECT_TRUE(streamed->samples.empty());
    EXPECT_EQ(streamed->frames(), whole->frames());
    EXPECT_EQ(streamed->decoded_frames(), 0u);

    const float* head = streamed->data(1000);
    // The decoder may run past the request, so the count is only bounded: at least the 1000 frames
    // asked for and less than a quarter of the track.
    const std::size_t after_head = streamed->decoded_frames();
    EXPECT_GE(after_head, 1000u);
    EXPECT_LT(after_head, whole->frames() / 4) << "asking for the start decodes about the start";
    // 1000 stereo frames are 2000 interleaved floats.
    for (std::size_t i = 0; i < 2000; ++i) ASSERT_EQ(head[i], whole->samples[i]) << i;

    const float* all = streamed->data(streamed->frames());
    EXPECT_EQ(all, head) << "earlier pointers stay valid as the clip fills";
    EXPECT_EQ(streamed->decoded_frames(), whole->frames());
    for (std::size_t i = 0; i < whole->samples.size(); ++i) ASSERT_EQ(all[i], whole->samples[i]) << i;
    // The streamed clip's samples vector is empty, so equal levels also show that rms works on a
    // clip that keeps its sound elsewhere.
    EXPECT_EQ(rms(*streamed, 3.0, 4.0), rms(*whole, 3.0, 4.0));
  }
}

// A threshold of 0.0 makes even the shortest Ogg file stream, so the length and sound checks cover
// short effects as well as music.
TEST(ClipStream, EveryShippedOggClipStreamsWithTheLengthAndSoundOfItsWholeDecode) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".ogg") continue;
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    const auto bytes = bytes_of(file);
    ClipRef whole = decode_clip(bytes, file);
    ClipRef streamed = open_clip(bytes, file, 0.0);
    ASSERT_TRUE(whole && streamed);
    ASSERT_TRUE(streamed->stream);
    EXPECT_EQ(streamed->frames(), whole->frames()) << "the length read from the pages is the decoded length";
    const float* all = streamed->data(streamed->frames());
    // Compares bit patterns, which is stricter than ==: 0.0 and -0.0 would count as different.
    ASSERT_EQ(0, std::memcmp(all, whole->samples.data(), whole->samples.size() * sizeof(float)));
    ++n;
  }
  // Without a minimum, a folder holding no Ogg files would pass with nothing compared.
  EXPECT_GT(n, 10);
}

TEST(ClipStream, ShortOrOtherClipsAreDecodedOnLoad) {
  struct Case {
    const char* file;
    double stream_from;
  };
  // Each case stays whole for its own reason: engine_loop.ogg lasts 1 s, under the threshold of 8;
  // music_race.ogg lasts about 26.7 s, under 60; a WAV file does not stream even with a threshold
  // of 0.
  for (const Case& c : {Case{"engine_loop.ogg", 8.0}, Case{"music_race.ogg", 60.0}, Case{"button_click.wav", 0.0}}) {
    SCOPED_TRACE(c.file);
    ClipRef clip = open_clip(bytes_of(c.file), c.file, c.stream_from);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->stream);
    EXPECT_EQ(clip->decoded_frames(), clip->frames());
    // data() on a whole clip points straight into samples, so a caller can use data() without
    // asking which kind of clip it has.
    EXPECT_EQ(clip->data(1), clip->samples.data());
  }
  // Starts with the Ogg signature, so the data gets past the choice of format and fails in the
  // decoder itself.
  const std::vector<std::uint8_t> junk = {'O', 'g', 'g', 'S', 1, 2, 3};
  EXPECT_FALSE(open_clip(junk, "junk.ogg", 0.0)) << "a broken file is refused as by the whole decoder";
}

// engine_loop.ogg lasts only 1 s and still streams here, unlike under the 8 s threshold above: the
// cache does not hold short Ogg clips back from streaming.
TEST(ClipStream, TheCacheStreamsOggClipsAndDecodesNothingUntilAsked) {
  ClipCache cache(dir);
  for (const char* file : {"music_race.ogg", "engine_loop.ogg", "explosion.ogg"}) {
    ClipRef clip = cache.load(file);
    ASSERT_TRUE(clip) << file;
    EXPECT_TRUE(clip->stream) << file;
    EXPECT_EQ(clip->decoded_frames(), 0u) << file;
    // The length has to be known before any decoding.
    EXPECT_GT(clip->frames(), 0u) << file;
  }
  ClipRef wav = cache.load("button_click.wav");
  ASSERT_TRUE(wav);
  EXPECT_FALSE(wav->stream);
}

// A looping, streamed clip through the mixer, heard and unheard, against the
// same clip decoded whole.
TEST(ClipStream, MixesLikeAWholeClipAndUnheardPlayDecodesNothing) {
  // Three mixers run in step: a plays the whole clip, b the streamed one, and c only has its clock
  // advanced. a and b must agree on every sample, a and c on time.
  const auto bytes = bytes_of("music_race.ogg");
  ClipRef whole = decode_clip(bytes, "whole");
  ClipRef heard = open_clip(bytes, "heard", 8.0);
  ClipRef unheard = open_clip(bytes, "unheard", 8.0);
  ASSERT_TRUE(whole && heard && unheard && heard->stream);

  for (float pitch : {1.0f, 1.5f}) {
    SCOPED_TRACE(pitch);
    Mixer a, b, c;
    const SourceId sa = a.create_source({.clip = whole, .loop = true, .pitch = pitch});
    // The second pass opens a new stream, because the first has already pulled its way through
    // heard. unheard is shared by both passes, so the final check of zero decoded frames covers
    // both pitches.
    const SourceId sb = b.create_source({.clip = pitch == 1.0f ? heard : open_clip(bytes, "pitched", 8.0), .loop = true,
                                         .pitch = pitch});
    const SourceId sc = c.create_source({.clip = unheard, .loop = true, .pitch = pitch});
    a.play(sa), b.play(sb), c.play(sc);
    // Past the end of the clip, so the loop wraps.
    const double seconds = whole->length_seconds() / pitch + 2.0;
    // 1/64 s is a whole number of frames, exactly.
    constexpr int block = mixer_rate / 64;
    std::vector<float> oa(2 * block), ob(2 * block);
    // 1/64 is exact in binary, so t gathers no rounding error, and a block is 48000 / 64 = 750
    // frames.
    for (double t = 0.0; t < seconds; t += 1.0 / 64.0) {
      a.render(oa.data(), block);
      b.render(ob.data(), block);
      ASSERT_EQ(oa, ob) << "at " << t << " s";
      // Moves the voices on without producing output. The place and the frame count must still
      // match a's exactly.
      c.advance(1.0 / 64.0);
    }
    EXPECT_EQ(c.time(sc), a.time(sa)) << "unheard play keeps the same place";
    EXPECT_EQ(c.frames_rendered(), a.frames_rendered());
    EXPECT_TRUE(c.is_playing(sc));
  }
  EXPECT_EQ(unheard->decoded_frames(), 0u);
}

// Bytes of the clip's samples the kernel holds in memory.
std::size_t resident_bytes(const Clip& clip) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // mincore takes a non-const pointer though it only reports on the pages, and it rejects an
  // address that is not at the start of a page.
  auto* base = const_cast<float*>(clip.data(0, 0));
  const std::size_t bytes = clip.frames() * mixer_channels * sizeof(float);
  // One status byte per page, rounded up: with 4096-byte pages, 4608 bytes need (4608 + 4095) /
  // 4096 = 2 entries.
  std::vector<unsigned char> in((bytes + page - 1) / page);
  if (mincore(base, bytes, in.data()) != 0) return bytes;  // not a mapping of its own: all of it held
  std::size_t held = 0;
  // Only the lowest bit tells whether the page is resident. Whole pages are counted, so the sum
  // can slightly exceed the clip's own size.
  for (unsigned char p : in) held += (p & 1) ? page : 0;
  return held;
}

// Music lets go of what has played and sounds the same as when decoded
// whole, whatever its voices do: a second voice of the track, faster, two
// seconds behind; the first paused for ten seconds while the second passes
// it; both looping past the end, where one comes round to frames let go
// while the other still plays far on.
TEST(ClipStream, ALongClipSoundsTheSameAsAWholeOneWhateverItsVoicesDo) {
  const auto bytes = bytes_of("music_race.ogg");
  ClipRef whole = decode_clip(bytes, "whole");
  ClipRef streamed = open_clip(bytes, "streamed", 8.0);
  ASSERT_TRUE(whole && streamed && streamed->stream);

  Mixer a, b;
  const SourceId a1 = a.create_source({.clip = whole, .loop = true});
  const SourceId a2 = a.create_source({.clip = whole, .loop = true, .pitch = 1.25f});
  const SourceId b1 = b.create_source({.clip = streamed, .loop = true});
  const SourceId b2 = b.create_source({.clip = streamed, .loop = true, .pitch = 1.25f});
  a.play(a1), b.play(b1);
  constexpr int block = mixer_rate / 64;
  std::vector<float> oa(2 * block), ob(2 * block);
  // k counts blocks of 1/64 s. For the 26.7 s track this runs about 56 s: the first voice, paused
  // for ten of them, wraps once and the faster one twice.
  for (int k = 0; k / 64.0 < 2.0 * whole->length_seconds() + 3.0; ++k) {
    // Both mixers get each command before the same block; otherwise the outputs would differ for
    // reasons unrelated to streaming.
    if (k == 2 * 64) a.play(a2), b.play(b2);
    // At 4 s the first voice stands at 4 s and the second at (4 - 2) * 1.25 = 2.5 s. The second
    // passes it at about 5.2 s and is at 15 s when the first resumes.
    if (k == 4 * 64) a.pause(a1), b.pause(b1);
    if (k == 14 * 64) a.unpause(a1), b.unpause(b1);
    a.render(oa.data(), block);
    b.render(ob.data(), block);
    ASSERT_EQ(oa, ob) << "at " << k / 64.0 << " s";
  }
  EXPECT_TRUE(b.is_playing(b1) && b.is_playing(b2));
}

TEST(ClipStream, ALongClipPlayedThroughAndRoundAgainHoldsAFewSecondsOfIt) {
  ClipRef music = open_clip(bytes_of("music_race.ogg"), "music", 8.0);
  ASSERT_TRUE(music && music->stream);
  const std::size_t track_bytes = music->frames() * mixer_channels * sizeof(float);
  Mixer m;
  const SourceId id = m.create_source({.clip = music, .loop = true});
  m.play(id);
  constexpr int block = mixer_rate / 64;
  std::vector<float> out(2 * block);
  std::size_t most_held = 0, last = 0;
  bool started_over = false;
  // Runs 4 s past the end, far enough round the loop to leave the start that is kept and need
  // frames that were let go.
  for (int k = 0; k / 64.0 < music->length_seconds() + 4.0; ++k) {
    m.render(out.data(), block);
    // Every 16 blocks is four samples a second.
    if (k % 16 == 0) most_held = std::max(most_held, resident_bytes(*music));
    // The count of decoded frames can only fall when decoding begins again from the start.
    started_over = started_over || music->decoded_frames() < last;
    last = music->decoded_frames();
  }
  EXPECT_TRUE(started_over) << "round the loop, past the kept start, the decoder starts over";
  EXPECT_GT(most_held, 0u);
  // Six seconds of stereo floats are 6 * 48000 * 2 * 4 = 2304000 bytes, against 10240000 for the
  // whole track.
  EXPECT_LT(most_held, 6u * mixer_rate * mixer_channels * sizeof(float)) << "of a " << track_bytes << "-byte track";
}

}  // namespace
}  // namespace rf::audio
