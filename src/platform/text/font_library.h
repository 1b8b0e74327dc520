// Font sets and the library that finds the system fonts. A FontSet is the
// fallback chain used to draw one label: each code point goes to the first
// font that prefers its range and has it, else to the first font that has it
// at all. The interface set draws Latin with DejaVu Sans and Arabic with Noto
// Sans Arabic (DejaVu also has Arabic forms, but Noto's read better).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"

namespace rf::text {

/// Inclusive code point range.
struct CodeRange {
  char32_t first = 0;
  char32_t last = 0;
  bool contains(char32_t cp) const { return cp >= first && cp <= last; }
};

/// The Arabic blocks, including both presentation form blocks.
const std::vector<CodeRange>& arabic_ranges();

class FontSet {
 public:
  struct Pick {
    const Font* font = nullptr;  // nullptr only for an empty set
    int glyph = 0;               // 0: no font has it (the first font's missing-glyph box)
  };

  /// Appends a font to the chain; `preferred` ranges go to it before earlier fonts.
  void add(std::shared_ptr<const Font> font, std::vector<CodeRange> preferred = {});
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  /// The first font of the chain (its metrics set the line height), or nullptr.
  const Font* primary() const { return entries_.empty() ? nullptr : entries_.front().font.get(); }
  /// Font and glyph that draw `cp`.
  Pick pick(char32_t cp) const;

 private:
  struct Entry {
    std::shared_ptr<const Font> font;
    std::vector<CodeRange> preferred;
  };
  std::vector<Entry> entries_;
};

enum class FontWeight { regular, bold };

struct FontLibraryConfig {
  /// Folders searched (recursively) for font files by file name, in order.
  std::vector<std::filesystem::path> search_roots{"/usr/share/fonts", "/usr/local/share/fonts"};
  /// Width and height of each glyph atlas page, px.
  int atlas_page_size = 1024;
};

/// Owns the glyph atlas and every font loaded through it (each file once).
class FontLibrary {
 public:
  explicit FontLibrary(FontLibraryConfig config = {});

  GlyphAtlas& atlas() { return atlas_; }
  const GlyphAtlas& atlas() const { return atlas_; }

  /// Full path of a font file found under the search roots, by file name.
  std::optional<std::filesystem::path> find(std::string_view file_name);
  /// The font with this file name (or path), loaded once; nullptr (logged) when missing.
  std::shared_ptr<const Font> font(std::string_view file_name_or_path);
  /// DejaVu Sans (or Bold) first, Noto Sans Arabic (or Bold) preferred for Arabic.
  /// Fonts that cannot be found are left out (with a logged problem).
  FontSet interface_fonts(FontWeight weight = FontWeight::regular);

 private:
  void index_roots();

  FontLibraryConfig config_;
  GlyphAtlas atlas_;
  bool indexed_ = false;
  std::map<std::string, std::filesystem::path, std::less<>> index_;  // file name -> first path found
  std::map<std::string, std::shared_ptr<const Font>, std::less<>> loaded_;  // by name asked and by path; nullptr = failed
};

}  // namespace rf::text
