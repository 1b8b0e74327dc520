// Font fallback chains and the system font library (see font_library.h).
#include "platform/text/font_library.h"

#include <algorithm>
#include <system_error>

#include "platform/core/log.h"

namespace rf::text {

// Resolves font names to loaded fonts and chooses which font draws each code point. A request
// checks the cache of earlier results, then maps a bare file name to a path through an index built
// on first use, and loads the file. The interface set chains two such fonts, and picking tries
// preferred ranges before the plain order of the chain.
const std::vector<CodeRange>& arabic_ranges() {
  static const std::vector<CodeRange> ranges{
      {0x0600, 0x06FF},  // Arabic
      {0x0750, 0x077F},  // Arabic Supplement
      {0x0870, 0x08FF},  // Arabic Extended-B and -A
      {0xFB50, 0xFDFF},  // Presentation Forms-A
      {0xFE70, 0xFEFF},  // Presentation Forms-B
  };
  return ranges;
}

void FontSet::add(std::shared_ptr<const Font> font, std::vector<CodeRange> preferred) {
  // Dropping null lets interface_fonts pass failed loads straight in, and lets pick use each
  // entry's font unchecked.
  if (!font) return;
  entries_.push_back({std::move(font), std::move(preferred)});
}

// With a plain font first and an Arabic-preferring one second, 0x0628 goes to the second if it has
// the glyph; otherwise the next loop starts again from the first. The returned pointer is owned by
// the set's entries.
FontSet::Pick FontSet::pick(char32_t cp) const {
  if (entries_.empty()) return {};
  for (const Entry& e : entries_) {
    if (e.preferred.empty()) continue;
    const bool in_range = std::any_of(e.preferred.begin(), e.preferred.end(), [cp](const CodeRange& r) { return r.contains(cp); });
    if (!in_range) continue;
    if (const int g = e.font->glyph_index(cp); g != 0) return {e.font.get(), g};
  }
  for (const Entry& e : entries_) {
    if (const int g = e.font->glyph_index(cp); g != 0) return {e.font.get(), g};
  }
  return {entries_.front().font.get(), 0};
}

// The atlas reads `config_`, not the moved-from parameter, which relies on `config_` being
// declared before `atlas_`.
FontLibrary::FontLibrary(FontLibraryConfig config) : config_(std::move(config)), atlas_(config_.atlas_page_size) {}

void FontLibrary::index_roots() {
  // Set even when nothing is found, so the folders are walked once; files installed later are not
  // noticed.
  indexed_ = true;
  for (const auto& root : config_.search_roots) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) continue;
    // Sorted per root so the same name always resolves to the same file.
    std::vector<std::filesystem::path> found;
    for (std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    // emplace keeps the existing entry, so an earlier root wins over a later one, and within a
    // root the path that sorts first.
    for (const auto& p : found) index_.emplace(p.filename().string(), p);
  }
}

std::optional<std::filesystem::path> FontLibrary::find(std::string_view file_name) {
  if (!indexed_) index_roots();
  const auto it = index_.find(file_name);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<const Font> FontLibrary::font(std::string_view file_name_or_path) {
  // Failures are remembered too, so a missing font is reported once, not per label.
  if (const auto it = loaded_.find(file_name_or_path); it != loaded_.end()) return it->second;
  std::filesystem::path path(file_name_or_path);
  std::shared_ptr<const Font> f;
  // Only a bare name goes through the index; "fonts/a.ttf" is opened as given.
  if (!path.has_parent_path()) {
    const auto found = find(file_name_or_path);
    if (!found) {
      log::problem("text: font " + std::string(file_name_or_path) + " not found under the font folders");
    } else if (const auto it = loaded_.find(found->string()); it != loaded_.end()) {
      f = it->second;
    } else {
      f = Font::load_file(*found);
      // Also stored under the full path, so a later request by that path shares this font.
      loaded_.emplace(found->string(), f);
    }
  } else {
    f = Font::load_file(path);
  }
  loaded_.emplace(std::string(file_name_or_path), f);
  return f;
}

FontSet FontLibrary::interface_fonts(FontWeight weight) {
  const bool bold = weight == FontWeight::bold;
  FontSet set;
  // Added first, so it is the primary font that sets the line height; if it fails to load, the
  // Arabic font takes that place.
  set.add(font(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
  set.add(font(bold ? "NotoSansArabic-Bold.ttf" : "NotoSansArabic-Regular.ttf"), arabic_ranges());
  return set;
}

}  // namespace rf::text
