// Clip decoding, resampling and the clip cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio_test_util.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/wav_writer.h"

namespace rf::audio {
namespace {

using test::LogCapture;
using test::TempFile;

// Ends in a slash because callers append the file name directly.
std::string sounds_dir() { return std::string(RF_SOURCE_DIR) + "/assets/sounds/"; }

// Exact lengths the generator gives these files (tools/sounds).
struct AssetLength {
  const char* file;
  std::size_t frames;
};

// Empty, since the parameter carries all a case needs; each AssetLength in the list below becomes
// its own test.
class GeneratedAsset : public ::testing::TestWithParam<AssetLength> {};

TEST_P(GeneratedAsset, DecodesToItsLengthAtTheMixerRate) {
  ClipRef clip = load_clip_file(sounds_dir() + GetParam().file);
  ASSERT_TRUE(clip) << GetParam().file;
  EXPECT_EQ(clip->frames(), GetParam().frames);
  EXPECT_NEAR(clip->length_seconds(), static_cast<double>(GetParam().frames) / mixer_rate, 1e-9);
  // Clips are held as interleaved stereo, so 576 frames mean 1152 floats.
  EXPECT_EQ(clip->samples.size(), clip->frames() * 2);
  EXPECT_GT(peak(*clip), 0.1f) << "decoded to near silence";
}

INSTANTIATE_TEST_SUITE_P(Files, GeneratedAsset,
                         ::testing::Values(AssetLength{"button_click.wav", 576}, AssetLength{"airtime_tick.wav", 1680},
                                           AssetLength{"engine_loop.ogg", 48000},
                                           AssetLength{"music_race.ogg", 1280000}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // button_click.wav becomes button_click_wav.
                           std::string n = info.param.file;
                           for (char& c : n)
                             if (c == '.') c = '_';
                           return n;
                         });

TEST(ClipDecode, StereoWavRoundTripsSampleForSample) {
  TempFile f("stereo");
  // Includes both ends of the range, 1.0 and -1.0, where a wrong scale or an overflow in the
  // conversion to integers would show.
  std::vector<float> in = {0.0f, 0.5f, -0.25f, 0.75f, 1.0f, -1.0f, 0.125f, -0.5f};
  ASSERT_TRUE(write_wav_file(f.str(), in, 2, mixer_rate));
  ClipRef clip = load_clip_file(f.str());
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->frames(), 4u);
  // Samples are stored as 16-bit integers, so the tolerance leaves room for about one step of
  // 1/32768.
  for (std::size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(clip->samples[i], in[i], 1.0 / 32000) << i;
}

TEST(ClipDecode, MonoWavAtAnotherRateIsResampledAndSpreadToBothChannels) {
  // 2 s of 441 Hz at 22.05 kHz: after loading, 2 s at 48 kHz with the same pitch.
  TempFile f("mono22k");
  std::vector<float> mono(44100);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 441.0 * i / 22050));
  ASSERT_TRUE(write_wav_file(f.str(), mono, 1, 22050));
  ClipRef clip = load_clip_file(f.str());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->source_rate, 22050);
  EXPECT_EQ(clip->source_channels, 1);
  // 44100 samples * 48000 / 22050 = 96000 frames.
  EXPECT_EQ(clip->frames(), 96000u);
  // 441 Hz for 2 s rises through zero 882 times; one crossing may be gained or lost at the ends.
  EXPECT_NEAR(test::zero_crossings(clip->samples, 0), 882, 1);
  // Leaves out a tenth of a second at each end, where the resampling filter reaches past the
  // signal.
  EXPECT_NEAR(peak(*clip, 0.1, 1.9), 0.5f, 0.01f);
  // Checks 97 frames spread over the clip instead of all 96000.
  for (std::size_t i = 0; i < clip->frames(); i += 997) ASSERT_EQ(clip->samples[2 * i], clip->samples[2 * i + 1]);
}

TEST(ClipDecode, BadDataGivesNoClipAndSaysWhy) {
  // Builds a 44-byte WAV header and 16 bytes of silent data. Numbers are little-endian and these
  // arguments fit in one byte, so only the low bytes are written. The overall size, byte rate and
  // block size stay zero, which the decoder accepts, as the well-formed case at the end shows.
  auto wav_with = [](std::uint16_t format, std::uint16_t channels, std::uint16_t bits) {
    std::vector<std::uint8_t> b(44 + 16, 0);
    std::memcpy(b.data(), "RIFF", 4);
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    b[16] = 16;
    b[20] = static_cast<std::uint8_t>(format);
    b[22] = static_cast<std::uint8_t>(channels);
    b[24] = 0x80, b[25] = 0xBB;  // 48000
    b[34] = static_cast<std::uint8_t>(bits);
    std::memcpy(b.data() + 36, "data", 4);
    b[40] = 16;
    return b;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // A piece of the log line expected for this case, not the full text.
    const char* reason;
  };
  std::vector<Case> cases = {
      {"empty", {}, "empty file"},
      {"unknown format", {'a', 'b', 'c', 'd', 'e'}, "neither WAV nor Ogg"},
      {"riff without wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE"},
      {"12-bit samples", wav_with(1, 1, 12), "unsupported sample format"},
      {"six channels", wav_with(1, 6, 16), "6 channels"},
      {"broken ogg", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8}, "Ogg Vorbis decoder error"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so a line logged for an earlier one cannot satisfy the
    // checks.
    LogCapture logs;
    EXPECT_FALSE(decode_clip(c.bytes, c.what)) << c.what;
    EXPECT_TRUE(logs.contains(c.reason)) << c.what << ": " << (logs.lines.empty() ? "" : logs.lines[0]);
    EXPECT_TRUE(logs.contains(c.what)) << "the problem names the clip";
  }
  // A well-formed header of the same shape does decode: the cases above fail for their stated reason.
  EXPECT_TRUE(decode_clip(wav_with(1, 1, 16), "good"));
}

TEST(ClipDecode, DataChunkLongerThanTheFileKeepsWhatIsThere) {
  // Writers that stream leave the sizes unpatched when cut off.
  TempFile f("cut");
  // 2000 floats in stereo are 1000 frames.
  std::vector<float> in(2000, 0.25f);
  ASSERT_TRUE(write_wav_file(f.str(), in, 2, mixer_rate));
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream is(f.str(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(is), {});
  }
  // Sets the data chunk's size field to its largest value, far beyond the end of the file.
  bytes[40] = bytes[41] = bytes[42] = bytes[43] = 0xFF;
  bytes.resize(bytes.size() - 400);  // 100 frames lost
  ClipRef clip = decode_clip(bytes, "cut");
  ASSERT_TRUE(clip);
  // At 4 bytes per 16-bit stereo frame, the 400 bytes cut off are 100 of the 1000 frames. The rest
  // must survive although the header promises more.
  EXPECT_EQ(clip->frames(), 900u);
}

TEST(Resample, KeepsPitchAndLevelAndRemovesWhatTheNewRateCannotHold) {
  struct Case {
    int from, to;
    double hz;
    float expect_peak;  // 0: must be filtered out
  };
  // A rate holds frequencies up to half of itself. 30000 Hz is above the 24000 Hz limit of 48 kHz
  // audio and, left unfiltered, would fold back to 48000 - 30000 = 18000 Hz. The other tones lie
  // below the limit of both their rates and must keep their level.
  for (Case c : {Case{44100, 48000, 1000.0, 0.8f}, Case{48000, 22050, 3000.0, 0.8f}, Case{96000, 48000, 30000.0, 0.0f},
                 Case{96000, 48000, 15000.0, 0.8f}}) {
    std::vector<float> in(static_cast<std::size_t>(c.from));  // 1 s mono
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0.8f * static_cast<float>(std::sin(2 * std::numbers::pi * c.hz * i / c.from));
    std::vector<float> out = resample(in, 1, c.from, c.to);
    // One second of input must give one second of output, so the length equals the new rate.
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.to)) << c.from << "->" << c.to;
    // Ignore the filter's edges.
    float p = 0;
    int crossings = 0;
    // Skips the first and last tenth of a second. Starting above zero also keeps out[i - 1] inside
    // the buffer.
    for (std::size_t i = static_cast<std::size_t>(c.to / 10); i < out.size() - static_cast<std::size_t>(c.to / 10); ++i) {
      p = std::max(p, std::abs(out[i]));
      if (out[i - 1] < 0 && out[i] >= 0) ++crossings;
    }
    if (c.expect_peak == 0.0f) {
      EXPECT_LT(p, 0.01f) << c.hz << " Hz should not fold back into " << c.to << " Hz audio";
    } else {
      EXPECT_NEAR(p, c.expect_peak, 0.02f) << c.from << "->" << c.to;
      // The part looked at lasts 0.8 s, so a 1000 Hz tone should cross upwards about 800 times.
      EXPECT_NEAR(crossings, c.hz * 0.8, 2) << c.from << "->" << c.to;
    }
  }
}

TEST(ClipCache, DecodesAFileOnceAndRemembersFailures) {
  // Rooted at the source folder, so relative names here begin with assets/sounds.
  ClipCache cache(RF_SOURCE_DIR);
  ClipRef a = cache.load("assets/sounds/coin.ogg");
  ASSERT_TRUE(a);
  EXPECT_EQ(cache.load("assets/sounds/coin.ogg"), a);
  EXPECT_EQ(cache.load("assets/sounds/../sounds/coin.ogg"), a) << "the same file by another spelling";
  EXPECT_EQ(cache.load(sounds_dir() + "coin.ogg"), a) << "absolute path to the same file";

  // Created after the successful loads, so the counts below cover only the missing file.
  LogCapture logs;
  EXPECT_FALSE(cache.load("assets/sounds/no_such_sound.ogg"));
  EXPECT_EQ(logs.lines.size(), 1u);
  EXPECT_FALSE(cache.load("assets/sounds/no_such_sound.ogg"));
  EXPECT_EQ(logs.lines.size(), 1u) << "a failed file is reported once";

  ClipRef made = test::dc_clip(0.1, 0.5f);
  // The name matches no file: a clip put in by hand is found under its name alone.
  cache.put("synth:test", made);
  EXPECT_EQ(cache.load("synth:test"), made);
}


// What the sound check (tools/sounds/check.sh) measures, held for the files
// the game ships. A waveform stuck at one value passes a level meter: peak
// and RMS look healthy.
std::vector<float> mono(const Clip& c) {
  // Reads samples directly, so it needs a clip decoded whole; a streamed clip's samples vector is
  // empty. Averaging the channels means opposite signals cancel out.
  std::vector<float> m(c.frames());
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (c.samples[2 * i] + c.samples[2 * i + 1]);
  return m;
}

// Seconds into the clip where 60 ms or more sit at an offset with next to
// no movement around it; negative when there is no such stretch.
double dc_stretch_at(const std::vector<float>& x) {
  // Windows are 20 ms, 960 frames, and do not overlap. A last partial window is not examined.
  constexpr std::size_t window = mixer_rate / 50;
  int run = 0;
  for (std::size_t start = 0; start + window <= x.size(); start += window) {
    double mean = 0, ac = 0;
    for (std::size_t i = start; i < start + window; ++i) mean += x[i];
    mean /= window;
    // With the mean taken out, ac becomes the RMS of the movement around the offset.
    for (std::size_t i = start; i < start + window; ++i) ac += (x[i] - mean) * (x[i] - mean);
    ac = std::sqrt(ac / window);
    // Silence is not stuck, because its mean is below 0.02. With a mean of 0.1, a window counts as
    // stuck when its movement is under 0.025.
    const bool stuck = std::abs(mean) >= 0.02 && ac < 0.25 * std::abs(mean);
    run = stuck ? run + 1 : 0;
    // 60 ms is 2880 frames, so three stuck windows in a row are needed. The result is where they
    // began: a run ending at 0.16 s gives 0.16 - 0.06 = 0.10 s.
    if (run * window >= mixer_rate * 6 / 100) return static_cast<double>(start + window) / mixer_rate - 0.06;
  }
  return -1.0;
}

TEST(ShippedSounds, NoClipHoldsAFlatOrDcOnlyStretch) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sounds_dir())) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".ogg" && entry.path().extension() != ".wav") continue;
    SCOPED_TRACE(name);
    ClipRef clip = load_clip_file(entry.path().string());
    ASSERT_TRUE(clip);
    // dc_stretch_at answers -1 when it finds nothing; a failure prints the second at which the
    // stretch begins.
    EXPECT_LT(dc_stretch_at(mono(*clip)), 0.0);
    ++files;
  }
  // Keeps a nearly empty folder from passing with little or nothing checked.
  EXPECT_GT(files, 40);
}

// The alarm loop plays the same music in its first and ninth bars (80000
// frames each), so a seam at the loop's start (a step, or a compressor
// catching up) shows as a difference between their first quarters.
TEST(ShippedSounds, TheAlarmLoopComesRoundWithoutASeam) {
  ClipRef clip = load_clip_file(sounds_dir() + "music_race_alarm.ogg");
  ASSERT_TRUE(clip);
  const std::vector<float> x = mono(*clip);
  // Index 8 * bar is the start of the ninth bar. A quarter is 20000 frames, a little over 0.4 s.
  constexpr std::size_t bar = 80000, quarter = bar / 4;
  ASSERT_GE(x.size(), 9 * bar);
  double diff = 0, ref = 0;
  // The ninth bar is the reference, since there the music runs on from the bar before it, while
  // the first bar starts at the seam.
  for (std::size_t i = 0; i < quarter; ++i) {
    diff += (x[i] - x[8 * bar + i]) * (x[i] - x[8 * bar + i]);
    ref += x[8 * bar + i] * x[8 * bar + i];
  }
  // A silent reference would make the ratio below meaningless and divide by zero.
  ASSERT_GT(ref, 0.0);
  // Ratio of the RMS of the difference to the RMS of the reference: the first bar may stray by
  // less than a quarter of the music's own level.
  EXPECT_LT(std::sqrt(diff / ref), 0.25);
}

}  // namespace
}  // namespace rf::audio
