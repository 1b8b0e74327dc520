// Shelf-packed glyph pages (see glyph_atlas.h).
#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace rf::text {
namespace {

// Empty texels around every glyph so bilinear sampling never picks up a neighbour.
constexpr int kPadding = 1;

}  // namespace

// Each multiplication spreads the earlier fields before the next is mixed in, so swapping glyph
// and size changes the hash. The last shift folds high bits into the low ones.
std::size_t GlyphAtlas::KeyHash::operator()(const GlyphKey& k) const noexcept {
  std::uint64_t h = k.font;
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.glyph);
  h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.pixel_size);
  return static_cast<std::size_t>(h ^ (h >> 29));
}

GlyphAtlas::GlyphAtlas(int page_size) : page_size_(std::clamp(page_size, 16, 8192)) {}

const AtlasSlot* GlyphAtlas::find(const GlyphKey& key) const {
  const auto it = slots_.find(key);
  return it == slots_.end() ? nullptr : &it->second;
}

// `pages_` and `states_` must grow together, since place uses a page's index for its shelves.
void GlyphAtlas::open_page() {
  AtlasPage p;
  p.width = page_size_;
  p.height = page_size_;
  p.pixels.assign(static_cast<std::size_t>(page_size_) * static_cast<std::size_t>(page_size_), 0);
  p.version = 1;
  pages_.push_back(std::move(p));
  states_.emplace_back();
  ++version_;
}

// Finds room on one page and returns the glyph's top-left pixel; on false, x and y are untouched.
// A first 10x12 glyph opens a shelf 13 high, lands at (1, 1) and moves the next free column to 12,
// leaving column 11 empty.
bool GlyphAtlas::place(int page, int width, int height, int& x, int& y) {
  PageState& st = states_[static_cast<std::size_t>(page)];
  const int w = width + kPadding;
  const int h = height + kPadding;
  // Best shelf: the lowest one tall enough with room left, so small glyphs do
  // not waste tall shelves.
  Shelf* best = nullptr;
  for (Shelf& s : st.shelves) {
    if (s.height >= h && s.x + w <= page_size_ && (best == nullptr || s.height < best->height)) best = &s;
  }
  // A shelf over twice the needed height is used only when no new one fits: for h = 10, a 25-high
  // shelf gives way to a new shelf if the page has room.
  if (best == nullptr || best->height > h * 2) {
    if (st.next_shelf_y + h <= page_size_) {
      st.shelves.push_back({st.next_shelf_y, h, kPadding});
      st.next_shelf_y += h;
      best = &st.shelves.back();
    }
  }
  if (best == nullptr) return false;
  x = best->x;
  y = best->y + kPadding;
  best->x += w;
  return true;
}

const AtlasSlot& GlyphAtlas::add(const GlyphKey& key, int width, int height, const std::uint8_t* pixels, int stride) {
  // A repeated key keeps its first bitmap; the new pixels are ignored.
  if (const auto it = slots_.find(key); it != slots_.end()) return it->second;
  AtlasSlot slot;
  if (width <= 0 || height <= 0 || pixels == nullptr) return slots_.emplace(key, slot).first->second;
  // Padding on both sides must fit, so a 16 px page takes at most 14x14.
  if (width + 2 * kPadding > page_size_ || height + 2 * kPadding > page_size_) {
    log::warn("text: glyph " + std::to_string(width) + "x" + std::to_string(height) + " px does not fit an atlas page of " +
              std::to_string(page_size_) + " px; it is not drawn");
    return slots_.emplace(key, slot).first->second;
  }
  int x = 0;
  int y = 0;
  int page = pages_.empty() ? -1 : static_cast<int>(pages_.size()) - 1;
  // Only the newest page is tried; gaps left on earlier pages are not revisited.
  if (page < 0 || !place(page, width, height, x, y)) {
    open_page();
    page = static_cast<int>(pages_.size()) - 1;
    // Cannot fail: the size check above guarantees that an empty page has room.
    place(page, width, height, x, y);
  }
  // Taken after open_page, whose push_back may relocate the pages.
  AtlasPage& p = pages_[static_cast<std::size_t>(page)];
  for (int row = 0; row < height; ++row) {
    // Copied row by row because the source stride and page width differ.
    std::memcpy(&p.pixels[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)],
                pixels + static_cast<std::ptrdiff_t>(row) * stride, static_cast<std::size_t>(width));
  }
  ++p.version;
  ++version_;
  const float inv = 1.0f / static_cast<float>(page_size_);
  slot.page = page;
  slot.x = x;
  slot.y = y;
  slot.width = width;
  slot.height = height;
  // UVs lie on pixel edges: x = 1 and width 10 on a 1024 px page give 1/1024 and 11/1024.
  slot.u0 = static_cast<float>(x) * inv;
  slot.v0 = static_cast<float>(y) * inv;
  slot.u1 = static_cast<float>(x + width) * inv;
  slot.v1 = static_cast<float>(y + height) * inv;
  return slots_.emplace(key, slot).first->second;
}

}  // namespace rf::text
