// A TrueType font read with stb_truetype: code point lookup, metrics at a
// pixel size, kerning, and glyph bitmaps rasterised into the shared atlas.
// Sizes are em sizes in whole pixels, so fonts of different designs line up
// at the same size. Not thread safe (the interface runs on one thread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/glyph_atlas.h"

namespace rf::text {

/// Vertical metrics at one pixel size, in pixels; all positive.
struct FontMetrics {
  float ascent = 0;    // baseline to the top of the line
  float descent = 0;   // baseline to the bottom of the line
  float line_gap = 0;  // extra space between lines
  float line_height() const { return ascent + descent + line_gap; }
};

/// One glyph at one pixel size: pen advance and the bitmap box around the pen
/// position on the baseline (pixels, y down, so `y0` is negative above the baseline).
struct GlyphMetrics {
  float advance = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Loads a .ttf file; nullptr (and a logged problem) when it cannot be read or parsed.
  static std::shared_ptr<Font> load_file(const std::filesystem::path& path);
  /// Loads font bytes held in memory; `name` is used in logs.
  static std::shared_ptr<Font> load_memory(std::vector<std::uint8_t> bytes, std::string name);

  /// Unique id of this font for the glyph cache.
  std::uint32_t id() const { return id_; }
  const std::string& name() const { return name_; }

  /// Glyph index of a code point; 0 when the font does not cover it.
  int glyph_index(char32_t cp) const;
  bool has_glyph(char32_t cp) const { return glyph_index(cp) != 0; }

  /// Font line metrics at `pixel_size` (em size, px).
  FontMetrics metrics(int pixel_size) const;
  /// Advance and bitmap box of a glyph at `pixel_size`.
  const GlyphMetrics& glyph_metrics(int glyph, int pixel_size) const;
  /// Kerning adjustment between two glyphs drawn left then right, px (usually negative).
  float kerning(int left, int right, int pixel_size) const;
  /// The glyph's slot in `atlas`, rasterising it on first use.
  const AtlasSlot& rasterise(GlyphAtlas& atlas, int glyph, int pixel_size) const;

 private:
  struct Impl;
  Font(std::unique_ptr<Impl> impl, std::string name);

  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::uint32_t id_;
};

}  // namespace rf::text
