// Decoders (WAV by hand, Ogg Vorbis through stb_vorbis), the load-time
// resampler and the block decoder of streamed clips. Only the last runs while
// mixing, and only the first time playback reaches a block.
#include "platform/audio/clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <numbers>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/core/log.h"

// libstb ships the compiled decoder; only the declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace rf::audio {

namespace {

// Streamed clips at least this long hold only what playback is near.
constexpr std::size_t long_clip_frames = 10 * static_cast<std::size_t>(mixer_rate);
// Frames every long stream keeps from its first decode: a looping voice reads
// them as it wraps, without the decoder starting over.
constexpr std::size_t head_frames = 16384;
// A long stream frees what playback has left this far behind the earliest
// frame any voice asked for since the last sweep, one sweep a second of decoding.
constexpr std::size_t keep_behind_frames = mixer_rate;
constexpr std::size_t sweep_frames = mixer_rate;

// Address space for a whole decoded clip, of which only the pages written
// since they were last given back hold memory; pages given back read as
// zeros. The browser's memory cannot give pages back: there, long clips are
// kept whole like short ones.
class SampleSpace {
 public:
  SampleSpace() = default;
  SampleSpace(const SampleSpace&) = delete;
  SampleSpace& operator=(const SampleSpace&) = delete;
  ~SampleSpace() {
#ifndef __EMSCRIPTEN__
    if (base_) munmap(base_, bytes_);
#endif
  }

  bool reserve(std::size_t floats) {
#ifndef __EMSCRIPTEN__
    bytes_ = floats * sizeof(float);
    void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<float*>(p);
#else
    (void)floats;
#endif
    return base_ != nullptr;
  }
  float* data() const { return base_; }

  /// Gives back the whole pages inside floats [from, to).
  void forget(std::size_t from, std::size_t to) {
#ifndef __EMSCRIPTEN__
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t a = (from * sizeof(float) + page - 1) / page * page;
    const std::size_t b = std::min(to * sizeof(float), bytes_) / page * page;
    if (b > a) madvise(reinterpret_cast<char*>(base_) + a, b - a, MADV_DONTNEED);
#else
    (void)from, (void)to;
#endif
  }

 private:
  float* base_ = nullptr;
  [[maybe_unused]] std::size_t bytes_ = 0;
};

}  // namespace

// The decoder of a streamed clip and what it has produced so far. A short
// clip keeps every frame once decoded: `out` has room for the whole clip from
// its first block on, so pointers into it stay valid while it fills. A long one (music)
// decodes into a `SampleSpace` of the clip's whole length, keeps its first
// frames, and gives back what playback has left behind; a voice asking again
// for frames given back (a loop come round past the kept start, a paused
// voice resuming far behind another) starts the decoder over, which decodes
// the same samples again.
struct ClipStream {
  std::mutex lock;
  std::vector<std::uint8_t> bytes;  // the file; the decoder reads it in place
  stb_vorbis* vorbis = nullptr;
  int channels = 2;
  std::size_t total = 0;    // frames
  std::size_t decoded = 0;  // frames in `out`, or where the decoder of a long clip stands
  std::vector<float> out;   // interleaved stereo, total * 2 reserved (short clips)
  std::vector<float> block;
  std::string name;
  bool opened = false;  // the decoder is set up on the first block wanted

  // Long clips only.
  bool windowed = false;
  SampleSpace space;
  std::size_t kept_from = 0;                   // frames [kept_from, decoded) are held, and the head
  std::size_t head_kept = 0;                   // frames [0, head_kept) are held for good
  std::size_t earliest_asked = SIZE_MAX;       // since the last sweep
  std::size_t last_sweep = 0;

  ~ClipStream() {
    if (vorbis) stb_vorbis_close(vorbis);
  }

  float* samples() { return windowed ? space.data() : out.data(); }

  void open_decoder() {
    int error = 0;
    vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!vorbis) log::problem("audio: cannot decode clip '" + name + "', playing silence: Ogg Vorbis decoder error " +
                              std::to_string(error));
  }

  // Frames [from, through) held, decoding (and for a long clip starting over
  // or letting go behind) as needed.
  void ensure(std::size_t from, std::size_t through) {
    through = std::min(through, total);
    from = std::min(from, through);
    if (from == through) return;
    if (!windowed) {
      if (decoded < through) decode_through(through);
      return;
    }
    earliest_asked = std::min(earliest_asked, from);
    const bool in_head = through <= head_kept;
    const bool in_window = from >= kept_from && through <= decoded;
    if (in_head || in_window) return;
    if (std::max(from, head_kept) < kept_from) {
      // Frames already given back: decode again from the start.
      if (vorbis) stb_vorbis_close(vorbis), vorbis = nullptr;
      opened = false;
      decoded = 0;
      kept_from = 0;
      last_sweep = 0;
    }
    decode_through(through);
    if (decoded >= last_sweep + sweep_frames || decoded >= total) {
      const std::size_t low = earliest_asked > keep_behind_frames ? earliest_asked - keep_behind_frames : 0;
      const std::size_t keep = std::max(low, head_kept);
      if (keep > kept_from) {
        space.forget(std::max(kept_from, head_kept) * mixer_channels, keep * mixer_channels);
        kept_from = keep;
      }
      earliest_asked = SIZE_MAX;
      last_sweep = decoded;
    }
  }

  // Decodes whole blocks until `through` frames are there (or the file ends;
  // a file shorter than its header said ends in silence).
  void decode_through(std::size_t through) {
    through = std::min(through, total);
    constexpr int block_frames = 4096;
    if (!opened && decoded < through) {
      opened = true;
      open_decoder();
      // Room for the whole clip once it is first heard, not for every clip loaded.
      if (!windowed) out.reserve(total * mixer_channels);
    }
    while (decoded < through) {
      int got = 0;
      if (vorbis) {
        block.resize(static_cast<std::size_t>(block_frames) * static_cast<std::size_t>(channels));
        got = stb_vorbis_get_samples_float_interleaved(vorbis, channels, block.data(), static_cast<int>(block.size()));
      }
      if (got <= 0) {
        if (windowed)
          std::fill(space.data() + decoded * mixer_channels, space.data() + total * mixer_channels, 0.0f);
        else
          out.resize(total * mixer_channels, 0.0f);
        decoded = total;
        if (vorbis) stb_vorbis_close(vorbis), vorbis = nullptr;
        break;
      }
      const std::size_t n = std::min(static_cast<std::size_t>(got), total - decoded);
      if (windowed) {
        float* o = space.data() + decoded * mixer_channels;
        for (std::size_t i = 0; i < n; ++i) {
          const float l = block[i * static_cast<std::size_t>(channels)];
          o[2 * i] = l;
          o[2 * i + 1] = channels == 2 ? block[i * 2 + 1] : l;
        }
      } else {
        for (std::size_t i = 0; i < n; ++i) {
          const float l = block[i * static_cast<std::size_t>(channels)];
          out.push_back(l);
          out.push_back(channels == 2 ? block[i * 2 + 1] : l);
        }
      }
      decoded += n;
    }
    if (windowed) head_kept = std::max(head_kept, std::min(decoded, std::min(head_frames, total)));
    if (decoded >= total && vorbis) stb_vorbis_close(vorbis), vorbis = nullptr;
  }
};

// A streamed clip knows its length before anything is decoded; otherwise two floats of `samples`
// make one frame.
std::size_t Clip::frames() const { return stream ? stream->total : samples.size() / mixer_channels; }

const float* Clip::data(std::size_t from, std::size_t through) const {
  if (!stream) return samples.data();
  std::lock_guard guard(stream->lock);
  stream->ensure(from, through);
  return stream->samples();
}

std::size_t Clip::decoded_frames() const {
  if (!stream) return frames();
  std::lock_guard guard(stream->lock);
  return stream->decoded;
}

namespace {

constexpr int max_rate = 384000;

// Builds the little-endian value byte by byte, so neither the alignment of p nor the host's byte
// order matters.
std::uint32_t read_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t read_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void report(const std::string& name, const std::string& why) {
  log::problem("audio: cannot use clip '" + name + "': " + why);
}

// One PCM or float sample of `bytes` width at p, as -1..1.
float sample_at(const std::uint8_t* p, int bytes, bool is_float) {
  if (is_float) {
    float f;
    std::memcpy(&f, p, 4);
    // NaN or infinity in a float file becomes silence; otherwise one such sample would spread
    // through the resampler's sums.
    return std::isfinite(f) ? f : 0.0f;
  }
  switch (bytes) {
    // 8-bit WAV samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
    case 1: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 2: return static_cast<float>(static_cast<std::int16_t>(read_u16(p))) / 32768.0f;
    case 3: {
      // The three bytes go into the top of the word so that their sign bit becomes the word's sign
      // bit: 00 00 80 reads as 0x80000000, which is -1.0.
      std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                 static_cast<std::uint32_t>(p[1]) << 16 |
                                                 static_cast<std::uint32_t>(p[2]) << 24);
      return static_cast<float>(v) / 2147483648.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(read_u32(p))) / 2147483648.0f;
  }
}

// Walks the RIFF chunks up to the sound data, then checks the format and converts each sample to
// float. The walk ends at the data chunk, so a fmt chunk has to come before it. Each failure is
// reported by name and returns null.
ClipRef decode_wav(std::span<const std::uint8_t> b, const std::string& name) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    report(name, "not a RIFF/WAVE file");
    return nullptr;
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  bool have_fmt = false;
  const std::uint8_t* data = nullptr;
  std::size_t data_size = 0;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + at;
    std::size_t size = read_u32(chunk + 4);
    std::size_t body = at + 8;
    // Cannot wrap, since the loop condition guarantees that the 8-byte chunk header fits in the
    // file.
    std::size_t avail = b.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
      const std::uint8_t* f = b.data() + body;
      format = read_u16(f);
      channels = read_u16(f + 2);
      rate = static_cast<int>(read_u32(f + 4));
      bits = read_u16(f + 14);
      // 0xFFFE marks the extensible header, where the actual format code sits in the first two
      // bytes of the subformat field, 24 bytes in.
      if (format == 0xFFFE && size >= 40 && avail >= 40) format = read_u16(f + 24);
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = b.data() + body;
      // Streaming writers leave the size at 0 or all ones: take what is there.
      data_size = (size == 0 || size > avail) ? avail : size;
      break;
    }
    // Chunks are padded to an even length: a 5-byte chunk whose body starts at 20 is followed by
    // the next chunk at 26, not 25.
    at = body + size + (size & 1);
  }
  if (!have_fmt) return report(name, "no fmt chunk"), nullptr;
  if (!data) return report(name, "no data chunk"), nullptr;
  bool is_float = format == 3;
  if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(is_float && bits == 32))
    return report(name, "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits) + " bit"),
           nullptr;
  if (channels < 1 || channels > 2)
    return report(name, std::to_string(channels) + " channels (only mono and stereo are played)"), nullptr;
  if (rate <= 0 || rate > max_rate) return report(name, "sample rate " + std::to_string(rate)), nullptr;

  int bytes = bits / 8;
  std::size_t frame_bytes = static_cast<std::size_t>(bytes) * channels;
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
  // give 2 frames.
  std::size_t frames = data_size / frame_bytes;
  std::vector<float> out(frames * channels);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = sample_at(data + i * bytes, bytes, is_float);
  return make_clip(std::move(out), channels, rate, name);
}

// Decodes the whole stream at once, for clips that are not streamed. The decoder is closed on each
// path after a successful open.
ClipRef decode_ogg(std::span<const std::uint8_t> b, const std::string& name) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, nullptr);
  if (!v) return report(name, "Ogg Vorbis decoder error " + std::to_string(error)), nullptr;
  stb_vorbis_info info = stb_vorbis_get_info(v);
  int channels = std::min(info.channels, 2);
  int rate = static_cast<int>(info.sample_rate);
  if (channels < 1 || rate <= 0 || rate > max_rate) {
    stb_vorbis_close(v);
    return report(name, "bad stream header"), nullptr;
  }
  std::vector<float> out;
  // Only a reservation; the clip's real length is whatever the loop below receives.
  out.reserve(static_cast<std::size_t>(stb_vorbis_stream_length_in_samples(v)) * channels);
  std::vector<float> chunk(4096 * channels);
  for (;;) {
    int got = stb_vorbis_get_samples_float_interleaved(v, channels, chunk.data(), static_cast<int>(chunk.size()));
    if (got <= 0) break;
    // `got` counts frames, so it is multiplied by the channels to get floats.
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got) * channels);
  }
  stb_vorbis_close(v);
  if (out.empty()) return report(name, "no audio in the stream"), nullptr;
  return make_clip(std::move(out), channels, rate, name);
}

// Kernel of the resampler: a Blackman-windowed sinc tabulated per zero
// crossing, read with linear interpolation.
constexpr int zero_crossings = 16;
constexpr int table_steps = 512;

// Holds one half of the symmetric kernel, with 512 steps per zero crossing, built on first use.
// The two extra entries let the interpolation read idx + 1 at the outer edge, and u is capped at 1
// so that the window is 0 there.
const std::vector<float>& sinc_table() {
  static const std::vector<float> table = [] {
    std::vector<float> t(zero_crossings * table_steps + 2);
    for (std::size_t i = 0; i < t.size(); ++i) {
      double x = static_cast<double>(i) / table_steps;
      double u = std::min(x / zero_crossings, 1.0);
      double w = 0.42 + 0.5 * std::cos(std::numbers::pi * u) + 0.08 * std::cos(2 * std::numbers::pi * u);
      // sin(x)/x would be 0/0 at the centre, where its limit is 1.
      double s = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      t[i] = static_cast<float>(s * w);
    }
    return t;
  }();
  return table;
}

}  // namespace

// For each output frame, finds its position t on the input's time axis and sums the input frames
// around it, weighted by the kernel. Input beyond either end counts as silence. Channels are
// filtered separately with the same weights; bad arguments give an empty result.
std::vector<float> resample(std::span<const float> in, int channels, int from_rate, int to_rate) {
  if (channels < 1 || from_rate <= 0 || to_rate <= 0) return {};
  if (from_rate == to_rate) return {in.begin(), in.end()};
  const std::vector<float>& table = sinc_table();
  const long in_frames = static_cast<long>(in.size() / channels);
  // Rounds to the nearest frame: 100 frames from 44100 to 48000 Hz are 108.84, so 109 come out.
  const long out_frames = static_cast<long>(static_cast<double>(in_frames) * to_rate / from_rate + 0.5);
  // Below 1 when downsampling: the filter narrows to the new Nyquist limit.
  const double cutoff = std::min(1.0, static_cast<double>(to_rate) / from_rate) * 0.97;
  // The kernel widens as the cutoff drops: upsampling reaches about 16.5 input frames to each
  // side, while 96000 to 48000 Hz has a cutoff of 0.485 and reaches about 33.
  const double half_width = zero_crossings / cutoff;
  const double step = static_cast<double>(from_rate) / to_rate;
  std::vector<float> out(static_cast<std::size_t>(out_frames) * channels, 0.0f);
  std::vector<double> acc(channels);
  for (long n = 0; n < out_frames; ++n) {
    double t = n * step;
    long first = std::max(0L, static_cast<long>(std::ceil(t - half_width)));
    long last = std::min(in_frames - 1, static_cast<long>(std::floor(t + half_width)));
    std::fill(acc.begin(), acc.end(), 0.0);
    for (long k = first; k <= last; ++k) {
      double y = std::abs(t - static_cast<double>(k)) * cutoff * table_steps;
      auto idx = static_cast<std::size_t>(y);
      // Rounding at the edge of the range can land just past the table, where the weight is 0
      // anyway.
      if (idx + 1 >= table.size()) continue;
      double frac = y - static_cast<double>(idx);
      // The factor cutoff offsets the wider kernel; without it, downsampling by two would come out
      // about twice as loud.
      double h = (table[idx] + (table[idx + 1] - table[idx]) * frac) * cutoff;
      const float* s = in.data() + static_cast<std::size_t>(k) * channels;
      for (int c = 0; c < channels; ++c) acc[c] += h * s[c];
    }
    for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(n) * channels + c] = static_cast<float>(acc[c]);
  }
  return out;
}

// Brings samples to the form playback expects: stereo at mixer_rate. source_rate and
// source_channels keep what the file had. Mono is resampled before it is doubled, which halves the
// filter work.
ClipRef make_clip(std::vector<float> interleaved, int channels, int rate, const std::string& name) {
  if (channels < 1 || channels > 2 || rate <= 0) {
    report(name, "bad channel count or rate");
    return nullptr;
  }
  auto clip = std::make_shared<Clip>();
  clip->name = name;
  clip->source_rate = rate;
  clip->source_channels = channels;
  std::vector<float> at_rate =
      rate == mixer_rate ? std::move(interleaved) : resample(interleaved, channels, rate, mixer_rate);
  if (channels == 2) {
    clip->samples = std::move(at_rate);
  } else {
    clip->samples.resize(at_rate.size() * 2);
    for (std::size_t i = 0; i < at_rate.size(); ++i) clip->samples[2 * i] = clip->samples[2 * i + 1] = at_rate[i];
  }
  return clip;
}

// Chooses the decoder by the first four bytes, so a file's extension does not matter.
ClipRef decode_clip(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return decode_wav(bytes, name);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return decode_ogg(bytes, name);
  report(name, bytes.empty() ? "empty file" : "neither WAV nor Ogg Vorbis");
  return nullptr;
}

namespace {
// Reports its own failure, so callers just return null. An empty file still succeeds here and is
// reported by decode_clip.
bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    report(path, "file not found or unreadable");
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
}  // namespace

ClipRef load_clip_file(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!read_file(path, bytes)) return nullptr;
  return decode_clip(bytes, path);
}

namespace {
// Channels and rate from an Ogg Vorbis file's first page, and its length in
// frames from the granule position of its last page: what a stream needs to
// be played and timed before the decoder is set up. False when the pages do
// not read as a plain single-stream Vorbis file.
bool vorbis_shape(std::span<const std::uint8_t> b, int& channels, int& rate, std::size_t& frames) {
  // 58 bytes are the least a first page can take: 27 of fixed header, one segment entry and the
  // 30-byte Vorbis identification packet.
  if (b.size() < 58 || std::memcmp(b.data(), "OggS", 4) != 0 || b[4] != 0) return false;
  // The packet data starts after the fixed header and the segment table, whose entry count is byte
  // 26.
  const std::size_t first = 27 + static_cast<std::size_t>(b[26]);
  if (first + 16 > b.size() || b[first] != 1 || std::memcmp(b.data() + first + 1, "vorbis", 6) != 0) return false;
  channels = b[first + 11];
  rate = static_cast<int>(read_u32(b.data() + first + 12));
  // Searches backwards from the last place where a 27-byte page header still fits, so the first
  // usable match is the last page.
  for (std::size_t at = b.size() - 27 + 1; at-- > 0;) {
    if (std::memcmp(b.data() + at, "OggS", 4) != 0 || b[at + 4] != 0) continue;
    std::uint64_t g = 0;
    // The granule position is little-endian in bytes 6 to 13, so it is read from the highest byte
    // down.
    for (int k = 7; k >= 0; --k) g = g << 8 | b[at + 6 + static_cast<std::size_t>(k)];
    if (g == ~std::uint64_t{0}) continue;  // a page where no packet ends
    // Refuses an empty or absurdly long stream, because the caller reserves memory for this many
    // frames.
    if (g == 0 || g > (std::uint64_t{1} << 40)) return false;
    frames = static_cast<std::size_t>(g);
    return channels >= 1 && rate > 0;
  }
  return false;
}
}  // namespace

ClipRef open_clip(std::span<const std::uint8_t> bytes, const std::string& name, double stream_from_seconds) {
  int channels = 0, rate = 0;
  std::size_t frames = 0;
  // Other rates need the resampler, which wants the whole signal.
  if (!vorbis_shape(bytes, channels, rate, frames) || rate != mixer_rate ||
      static_cast<double>(frames) < stream_from_seconds * mixer_rate)
    return decode_clip(bytes, name);
  auto st = std::make_shared<ClipStream>();
  st->bytes.assign(bytes.begin(), bytes.end());
  st->name = name;
  st->channels = std::min(channels, 2);
  st->total = frames;
  // Music and other long clips let go of what has played. Short ones keep
  // it all: many voices play them at once from different places (the cars'
  // engines, their guns), and they are small.
  st->windowed = st->total >= long_clip_frames && st->space.reserve(st->total * mixer_channels);
  auto clip = std::make_shared<Clip>();
  clip->name = name;
  clip->source_rate = mixer_rate;
  clip->source_channels = st->channels;
  clip->stream = std::move(st);
  return clip;
}

ClipRef open_clip_file(const std::string& path, double stream_from_seconds) {
  std::vector<std::uint8_t> bytes;
  if (!read_file(path, bytes)) return nullptr;
  return open_clip(bytes, path, stream_from_seconds);
}

namespace {
// Sample index range [begin, end) of the time window, clamped to the clip.
std::pair<std::size_t, std::size_t> window(const Clip& clip, double from_s, double to_s) {
  // Works in whole frames before multiplying by the channels, so both indices fall on a left
  // sample. Times outside the clip are clamped, and a reversed window, such as from 2 s to 1 s,
  // becomes empty.
  double frames = static_cast<double>(clip.frames());
  double a = std::clamp(from_s * mixer_rate, 0.0, frames);
  double b = std::clamp(to_s * mixer_rate, 0.0, frames);
  auto begin = static_cast<std::size_t>(a) * mixer_channels;
  auto end = static_cast<std::size_t>(b) * mixer_channels;
  return {begin, std::max(begin, end)};
}
}  // namespace

float peak(const Clip& clip, double from_s, double to_s) {
  auto [begin, end] = window(clip, from_s, to_s);
  const float* s = clip.data(begin / mixer_channels, end / mixer_channels);
  float p = 0.0f;
  for (std::size_t i = begin; i < end; ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

float rms(const Clip& clip, double from_s, double to_s) {
  auto [begin, end] = window(clip, from_s, to_s);
  if (end == begin) return 0.0f;
  const float* s = clip.data(begin / mixer_channels, end / mixer_channels);
  double sum = 0.0;
  for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

}  // namespace rf::audio
