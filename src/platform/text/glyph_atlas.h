// The glyph atlas shared by every font: single-channel (coverage) pages of a
// fixed size, filled shelf by shelf; a new page opens when one is full. A
// glyph is rasterised once per font, glyph and pixel size and then found in
// the cache. The renderer uploads each page as a one-channel texture and
// re-uploads a page when its version changes. Pages never move or resize, so
// UV rectangles handed out stay valid for the atlas's lifetime.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rf::text {

struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height coverage bytes, rows top to bottom
  std::uint64_t version = 0;         // bumps whenever the pixels change
};

/// Where a glyph lives in the atlas: page and pixel rectangle, plus its UVs (0..1).
struct AtlasSlot {
  int page = -1;  // -1: no bitmap (empty glyph, or too big for a page)
  int x = 0, y = 0, width = 0, height = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

/// Cache key: a font's id, its glyph index and the pixel size it was drawn at.
struct GlyphKey {
  std::uint32_t font = 0;
  std::int32_t glyph = 0;
  std::int32_t pixel_size = 0;
  bool operator==(const GlyphKey&) const = default;
};

class GlyphAtlas {
 public:
  /// `page_size`: width and height of each page in pixels (clamped to 16..8192).
  explicit GlyphAtlas(int page_size = 1024);

  /// The cached slot of a glyph, or nullptr when it has not been added.
  const AtlasSlot* find(const GlyphKey& key) const;
  /// Copies a width x height coverage bitmap (`stride` bytes per row) into the
  /// atlas and caches it under `key`. An empty bitmap, or one larger than a
  /// page, is cached as a slot with page -1.
  const AtlasSlot& add(const GlyphKey& key, int width, int height, const std::uint8_t* pixels, int stride);

  int page_size() const { return page_size_; }
  int page_count() const { return static_cast<int>(pages_.size()); }
  /// Page `index` (0 .. page_count()-1).
  const AtlasPage& page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  /// Bumps whenever any page changes or a page is added.
  std::uint64_t version() const { return version_; }
  /// Number of glyphs cached.
  std::size_t glyph_count() const { return slots_.size(); }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;  // next free column
  };
  struct PageState {
    std::vector<Shelf> shelves;
    int next_shelf_y = 0;
  };
  struct KeyHash {
    std::size_t operator()(const GlyphKey& k) const noexcept;
  };

  bool place(int page, int width, int height, int& x, int& y);
  void open_page();

  int page_size_;
  std::vector<AtlasPage> pages_;
  std::vector<PageState> states_;
  std::unordered_map<GlyphKey, AtlasSlot, KeyHash> slots_;
  std::uint64_t version_ = 0;
};

}  // namespace rf::text
