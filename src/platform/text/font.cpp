// TrueType fonts on stb_truetype (see font.h). The stb implementation comes
// from the system's compiled library, so no implementation macro here.
#include "platform/text/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/log.h"

namespace rf::text {
namespace {

// Turns font bytes into glyph indices, scaled metrics and atlas bitmaps through stb_truetype,
// filling caches on first use. Both loaders end in load_memory, the one place a Font is built, so
// an existing Font has been accepted by stbtt_InitFont. Rasterising asks the atlas first and, on a
// miss, takes the box from the cached metrics, draws into a scratch buffer and passes that on.
// Const methods write the caches without a lock. Ids come from this counter and start at 1.
std::atomic<std::uint32_t> next_font_id{1};

// Keeps the two halves apart, so (1, 2) gives 0x100000002 and (2, 1) gives 0x200000001: order
// matters and pairs cannot collide.
std::uint64_t pack(std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

// Fonts this large would only be a mistake; keeps the rasteriser's buffers sane.
constexpr int kMaxPixelSize = 1024;

// Applied before a size enters a cache key, so 0 and -5 share the entry for 1, and 5000 that for
// 1024.
int clamp_size(int px) { return std::clamp(px, 1, kMaxPixelSize); }

}  // namespace

struct Font::Impl {
  // stbtt_fontinfo points into this buffer instead of copying it, so it must stay unchanged for as
  // long as `info` is used.
  std::vector<std::uint8_t> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, line_gap = 0;  // font units
  // Uncovered code points are stored too, as 0, so fallback probing looks each one up once.
  mutable std::unordered_map<char32_t, int> cmap;
  mutable std::unordered_map<std::uint64_t, GlyphMetrics> metrics;  // (glyph, px)
  mutable std::unordered_map<std::uint64_t, float> kerning;        // (left, right) in font units scaled later
  // Reused by rasterise to save allocations; its contents last only until the next glyph is drawn.
  mutable std::vector<std::uint8_t> scratch;

  // Pixels per font unit: with 2048 units to the em, 16 px gives 16 / 2048 = 0.0078125.
  float scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
};

// Loading the same file twice gives two ids, so their glyphs take separate atlas slots.
Font::Font(std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)), id_(next_font_id.fetch_add(1)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::load_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::problem("text: cannot open font " + path.string());
    return nullptr;
  }
  // One read of the whole file: going through it a character at a time cost
  // milliseconds per font at start-up.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg gives -1 on failure; testing the sign before the cast avoids a huge allocation.
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (size <= 0 || !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    log::problem("text: cannot read font " + path.string());
    return nullptr;
  }
  return load_memory(std::move(bytes), path.string());
}

std::shared_ptr<Font> Font::load_memory(std::vector<std::uint8_t> bytes, std::string name) {
  auto impl = std::make_unique<Impl>();
  // The bytes must reach their final place before stbtt_InitFont records pointers to them. Moving
  // the unique_ptr afterwards leaves the Impl where it is.
  impl->bytes = std::move(bytes);
  // stb_truetype trusts its input; reject what is obviously not a font first.
  const int offset = impl->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0) : -1;
  if (offset < 0 || stbtt_InitFont(&impl->info, impl->bytes.data(), offset) == 0) {
    log::problem("text: not a usable TrueType font: " + name);
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->line_gap);
  return std::shared_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

int Font::glyph_index(char32_t cp) const {
  const auto it = impl_->cmap.find(cp);
  if (it != impl_->cmap.end()) return it->second;
  const int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  impl_->cmap.emplace(cp, g);
  return g;
}

FontMetrics Font::metrics(int pixel_size) const {
  const float s = impl_->scale(clamp_size(pixel_size));
  // TrueType descent is normally negative, below the baseline; negating it turns -400 units at
  // scale 0.01 into 4 px.
  return {static_cast<float>(impl_->ascent) * s, static_cast<float>(-impl_->descent) * s,
          static_cast<float>(impl_->line_gap) * s};
}

// The reference outlives later calls: entries are never erased, and unordered_map keeps its
// elements in place when it grows.
const GlyphMetrics& Font::glyph_metrics(int glyph, int pixel_size) const {
  pixel_size = clamp_size(pixel_size);
  const std::uint64_t key = pack(static_cast<std::uint32_t>(glyph), static_cast<std::uint32_t>(pixel_size));
  const auto it = impl_->metrics.find(key);
  if (it != impl_->metrics.end()) return it->second;
  const float s = impl_->scale(pixel_size);
  int advance = 0;
  int lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &lsb);
  GlyphMetrics m;
  m.advance = static_cast<float>(advance) * s;
  // A glyph without an outline, such as a space, keeps the zero box, so empty() holds while its
  // advance still counts.
  if (stbtt_IsGlyphEmpty(&impl_->info, glyph) == 0) {
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &m.x0, &m.y0, &m.x1, &m.y1);
  }
  return impl_->metrics.emplace(key, m).first->second;
}

float Font::kerning(int left, int right, int pixel_size) const {
  const std::uint64_t key = pack(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(right));
  auto it = impl_->kerning.find(key);
  if (it == impl_->kerning.end()) {
    it = impl_->kerning.emplace(key, static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right))).first;
  }
  // Cached in font units, so one entry per pair serves every size: -100 units at scale 0.01 give
  // -1 px.
  return it->second * impl_->scale(clamp_size(pixel_size));
}

const AtlasSlot& Font::rasterise(GlyphAtlas& atlas, int glyph, int pixel_size) const {
  pixel_size = clamp_size(pixel_size);
  const GlyphKey key{id_, glyph, pixel_size};
  if (const AtlasSlot* slot = atlas.find(key)) return *slot;
  const GlyphMetrics& m = glyph_metrics(glyph, pixel_size);
  // Caching the empty slot makes the next find succeed, so the glyph is not examined again.
  if (m.empty()) return atlas.add(key, 0, 0, nullptr, 0);
  const int w = m.x1 - m.x0;
  const int h = m.y1 - m.y0;
  impl_->scratch.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  const float s = impl_->scale(pixel_size);
  // Must use the same scale as glyph_metrics, or the outline would not match the w x h box. Rows
  // are packed, hence the stride of w.
  stbtt_MakeGlyphBitmap(&impl_->info, impl_->scratch.data(), w, h, w, s, s, glyph);
  return atlas.add(key, w, h, impl_->scratch.data(), w);
}

}  // namespace rf::text
