// 16-bit PCM WAV output for recordings and generated test clips.
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"

namespace rf::audio {
namespace {

// Turns float samples into little-endian 16-bit PCM behind a 44-byte WAV header. Opening writes a
// header for zero frames to reserve its place, write appends samples and counts frames, and flush
// rebuilds the header from that count. Close flushes before it lets go of the file, so the sizes
// cover the samples written last.
void put_u32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put_u16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr long header_bytes = 44;

void header(std::uint8_t* h, int channels, int rate, std::uint64_t frames) {
  std::uint64_t data = frames * static_cast<std::uint64_t>(channels) * 2;
  // The size fields hold 32 bits, so the data size is capped with room left for the header: 48000
  // stereo frames give 192000 data bytes and a RIFF size of 192036.
  auto data32 = static_cast<std::uint32_t>(std::min<std::uint64_t>(data, 0xFFFFFFFFu - header_bytes));
  std::copy_n("RIFF", 4, h);
  put_u32(h + 4, data32 + header_bytes - 8);
  std::copy_n("WAVEfmt ", 8, h + 8);
  put_u32(h + 16, 16);
  put_u16(h + 20, 1);
  put_u16(h + 22, static_cast<std::uint16_t>(channels));
  put_u32(h + 24, static_cast<std::uint32_t>(rate));
  put_u32(h + 28, static_cast<std::uint32_t>(rate * channels * 2));
  put_u16(h + 32, static_cast<std::uint16_t>(channels * 2));
  put_u16(h + 34, 16);
  std::copy_n("data", 4, h + 36);
  put_u32(h + 40, data32);
}

}  // namespace

bool WavWriter::open(const std::string& path, int channels, int rate) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    log::error("audio: cannot create recording '" + path + "'");
    return false;
  }
  channels_ = channels;
  frames_ = 0;
  std::uint8_t h[header_bytes];
  header(h, channels, rate, 0);
  std::fwrite(h, 1, sizeof h, file_);
  rate_ = rate;
  return true;
}

void WavWriter::write(std::span<const float> interleaved) {
  if (!file_) return;
  std::vector<std::uint8_t> bytes(interleaved.size() * 2);
  for (std::size_t i = 0; i < interleaved.size(); ++i) {
    float s = std::clamp(interleaved[i], -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range: 1.0 becomes 32767 and -1.0 becomes -32767, so
    // -32768 does not occur.
    auto v = static_cast<std::int16_t>(std::lrint(s * 32767.0f));
    put_u16(bytes.data() + 2 * i, static_cast<std::uint16_t>(v));
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  frames_ += interleaved.size() / static_cast<std::size_t>(channels_);
}

void WavWriter::flush() {
  if (!file_) return;
  std::uint8_t h[header_bytes];
  header(h, channels_, rate_, frames_);
  // The position is put back after the header is rewritten, or the next write would overwrite
  // samples from byte 44 on.
  long end = std::ftell(file_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file_);
  std::fseek(file_, end, SEEK_SET);
  std::fflush(file_);
}

void WavWriter::close() {
  if (!file_) return;
  flush();
  std::fclose(file_);
  file_ = nullptr;
}

bool write_wav_file(const std::string& path, std::span<const float> interleaved, int channels, int rate) {
  WavWriter w;
  if (!w.open(path, channels, rate)) return false;
  w.write(interleaved);
  w.close();
  return true;
}

}  // namespace rf::audio
