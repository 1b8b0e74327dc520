/*
 * Turns the draw items of a UiFrame into calls on a render::UiDrawList. Rects and images go out
 * directly, while text passes through a cache of layouts whose glyph quads are batched by atlas
 * page. Positions move from ui units to window pixels to the draw list's canvas units, and text is
 * laid out in window pixels, the size it appears at. A new layout may add glyphs to the shared
 * atlas, so changed pages are uploaded before its quads are emitted. A frame counter stamps the
 * layouts in use, which lets old ones be dropped at the end of a draw.
 */
#include "platform/ui/ui_renderer.h"

#include <cstring>
#include <filesystem>

#include "platform/core/log.h"

namespace rf::ui {
namespace {

text::HAlign to_text(HAlign h) {
  switch (h) {
    case HAlign::left: return text::HAlign::left;
    case HAlign::center: return text::HAlign::centre;
    case HAlign::right: return text::HAlign::right;
  }
  // Reached only by a value outside the cases above.
  return text::HAlign::left;
}

text::VAlign to_text(VAlign v) {
  switch (v) {
    case VAlign::top: return text::VAlign::top;
    case VAlign::middle: return text::VAlign::middle;
    case VAlign::bottom: return text::VAlign::bottom;
  }
  return text::VAlign::top;
}

// A disabled rule returns the default ImageFill, with the other fields of `f` ignored. The meaning
// of the origin number depends on the method, so both are set together.
render::ImageFill to_render(const ImageFillRule& f) {
  render::ImageFill out;
  if (!f.enabled) return out;
  out.amount = f.amount;
  out.clockwise = f.clockwise;
  switch (f.method) {
    case FillMethod::horizontal:
      out.method = render::FillMethod::horizontal;
      out.origin = f.origin == FillOrigin::right ? 1 : 0;
      break;
    case FillMethod::vertical:
      out.method = render::FillMethod::vertical;
      out.origin = f.origin == FillOrigin::top ? 1 : 0;
      break;
    case FillMethod::radial360:
      out.method = render::FillMethod::radial;
      // Origins count clockwise from the top: top 0, right 1, bottom 2, and 3 for the rest.
      out.origin = f.origin == FillOrigin::top ? 0 : f.origin == FillOrigin::right ? 1 : f.origin == FillOrigin::bottom ? 2 : 3;
      break;
  }
  return out;
}

// Measures with the real fonts, so best-fit text fits when drawn.
class FontMeasurer final : public TextMeasurer {
 public:
  // Keeps references, not copies: both font sets must outlive the measurer.
  FontMeasurer(const text::FontSet& regular, const text::FontSet& bold) : regular_(regular), bold_(bold) {}
  glm::vec2 measure(std::string_view utf8, FontStyle font, float size, float wrap_width,
                    float line_spacing) const override {
    text::LayoutParams p;
    // Rounds to the nearest whole pixel and never below 1: 23.6 becomes 24 and 0.3 becomes 1.
    p.pixel_size = std::max(1, static_cast<int>(size + 0.5f));
    p.box_width = wrap_width > 0 ? wrap_width : 0;
    p.wrap = wrap_width > 0;
    p.line_spacing = line_spacing;
    text::TextLayout l = text::measure_text(utf8, font == FontStyle::bold ? bold_ : regular_, p);
    return {l.width, l.height};
  }

 private:
  const text::FontSet& regular_;
  const text::FontSet& bold_;
};

}  // namespace

// The font library is made in the initializer list because the body asks it for both sets. Having
// no regular fonts is only logged: draw_text then returns early, and rects and images are still
// drawn.
UiRenderer::UiRenderer(render::Renderer& renderer, std::string assets_root)
    : renderer_(renderer), assets_root_(std::move(assets_root)), fonts_(std::make_unique<text::FontLibrary>()) {
  regular_ = fonts_->interface_fonts(text::FontWeight::regular);
  bold_ = fonts_->interface_fonts(text::FontWeight::bold);
  if (regular_.empty()) log::error("no interface fonts found: text will not be drawn");
  measurer_ = std::make_unique<FontMeasurer>(regular_, bold_);
}

UiRenderer::~UiRenderer() = default;

// Valid only as long as this renderer. If it is installed with set_text_measurer, which takes no
// ownership, it has to be replaced before the renderer goes.
const TextMeasurer& UiRenderer::measurer() const { return *measurer_; }

// Names already in the map, including those from add_sprite, are answered without touching the
// disk. A missing file is cached as a default handle, so a file that appears later is not picked
// up.
render::TextureHandle UiRenderer::sprite(const std::string& name) {
  if (name.empty()) return {};
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  render::TextureHandle t;
  std::filesystem::path p = std::filesystem::path(assets_root_) / "textures" / (name + ".png");
  if (std::filesystem::exists(p)) t = renderer_.load_texture(p.string());
  sprites_[name] = t;  // remembered even when missing: logged once, drawn as a plain quad
  return t;
}

// Replaces any earlier entry, even a remembered miss.
void UiRenderer::add_sprite(const std::string& name, render::TextureHandle texture) { sprites_[name] = texture; }

// Ids are the index plus one, so the first is 1 and 0 can mean "no texture" to draw. Each call
// adds an entry, even for a handle given before, so callers should keep the id.
std::uint32_t UiRenderer::texture_id(render::TextureHandle texture) {
  textures_.push_back(texture);
  return static_cast<std::uint32_t>(textures_.size());
}

// atlas_pages_ and atlas_versions_ run parallel to the atlas's pages and must grow together. A
// page beyond their end gets a new texture; a known one is sent again only if its version differs.
void UiRenderer::upload_atlas() {
  text::GlyphAtlas& atlas = fonts_->atlas();
  for (int i = 0; i < atlas.page_count(); ++i) {
    const text::AtlasPage& page = atlas.page(i);
    if (static_cast<std::size_t>(i) >= atlas_pages_.size()) {
      atlas_pages_.push_back(renderer_.create_alpha_texture(page.width, page.height, page.pixels));
      atlas_versions_.push_back(page.version);
    } else if (atlas_versions_[static_cast<std::size_t>(i)] != page.version) {
      renderer_.update_alpha_texture(atlas_pages_[static_cast<std::size_t>(i)], page.width, page.height, page.pixels,
                                     page.version);
      atlas_versions_[static_cast<std::size_t>(i)] = page.version;
    }
  }
}

void UiRenderer::draw_text(const DrawItem& item, const DrawText& t, float to_window, float to_canvas,
                           render::UiDrawList& out) {
  if (t.text.empty() || regular_.empty()) return;
  text::LayoutParams p;
  // Size 24 at 1.5 window pixels per ui unit asks for 36.
  p.pixel_size = text::glyph_pixel_size(t.size * to_window);
  p.box_width = item.rect.w * to_window;
  p.box_height = item.rect.h * to_window;
  p.h_align = to_text(t.halign);
  p.v_align = to_text(t.valign);
  p.wrap = t.wrap;
  p.line_spacing = t.line_spacing;
  p.direction = t.rtl ? text::Direction::rtl : text::Direction::automatic;
  // Must come before any flush, since it may create the page textures that flush looks up.
  const std::vector<text::GlyphQuad>& glyphs = layout(t, p);
  const float ox = item.rect.x * to_window, oy = item.rect.y * to_window;
  std::vector<render::GlyphQuad> quads;
  int page = -1;
  // Emits one call per run of neighbouring glyphs on the same page: pages 0, 0, 1, 0 give three
  // calls. The first glyph also flushes, with nothing gathered yet.
  auto flush = [&] {
    if (!quads.empty() && page >= 0 && static_cast<std::size_t>(page) < atlas_pages_.size())
      out.glyphs(atlas_pages_[static_cast<std::size_t>(page)], quads, item.color);
    quads.clear();
  };
  for (const text::GlyphQuad& g : glyphs) {
    if (g.page != page) {
      flush();
      page = g.page;
    }
    render::GlyphQuad q;
    // Glyph corners are relative to the box, in window pixels. With ox 150, x0 10, x1 22 and
    // to_canvas 0.5, the quad starts at 80 and is 6 wide.
    q.screen = {(ox + g.x0) * to_canvas, (oy + g.y0) * to_canvas, (g.x1 - g.x0) * to_canvas, (g.y1 - g.y0) * to_canvas};
    q.uv = {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0};
    quads.push_back(q);
  }
  // The last run has no page change after it to send it out.
  flush();
}

// The returned reference points into the cache: use it before the next layout call or the clean-up
// in draw.
const std::vector<text::GlyphQuad>& UiRenderer::layout(const DrawText& t, const text::LayoutParams& p) {
  std::string& key = key_;
  key.assign(t.text);
  key.push_back('\0');
  // Values are added one at a time as raw bytes, so no struct padding gets into the key.
  auto add = [&key](const auto& v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    key.append(b, sizeof v);
  };
  // Whatever affects the layout has to be in the key; a parameter left out would let two different
  // texts share quads.
  add(p.pixel_size), add(p.box_width), add(p.box_height), add(p.h_align), add(p.v_align), add(p.wrap);
  add(p.line_spacing), add(p.direction), add(t.font);
  const std::uint64_t h = std::hash<std::string>{}(key);
  CachedLayout& c = layouts_[h];
  // A differing key under the same hash is a collision: the entry is laid out afresh and
  // overwritten, so the wrong text is never returned.
  if (c.key != key || c.used == 0) {
    text::TextLayout l = text::layout_text(t.text, t.font == FontStyle::bold ? bold_ : regular_, fonts_->atlas(), p);
    c.key = key;
    c.quads = std::move(l.quads);
    upload_atlas();
  }
  c.used = frame_;
  return c.quads;
}

void UiRenderer::draw(const UiFrame& frame, render::UiDrawList& out, const render::CanvasMetrics& m) {
  // Nothing shows the geometry of a renderer that draws nothing (headless):
  // the widgets are laid out and hit-tested all the same, only their
  // vertices are not made.
  if (!renderer_.draws()) return;
  // Raised before any layout is stamped, so `used` is at least 1 for every drawn entry.
  ++frame_;
  auto draw_list = [&](const DrawList& list) {
    // The x scale serves both axes. With scale.x 1.5 and m.scale 2, k is 0.75 and a 100 unit wide
    // rect comes out 75 wide.
    const float to_window = list.scale.x;           // window px per ui unit
    const float to_canvas = 1.0f / m.scale;         // render canvas units per window px
    const float k = to_window * to_canvas;
    for (const DrawItem& item : list.items) {
      if (item.clipped) out.push_clip({item.clip.x * k, item.clip.y * k, item.clip.w * k, item.clip.h * k});
      render::Rect r{item.rect.x * k, item.rect.y * k, item.rect.w * k, item.rect.h * k};
      if (const DrawRect* dr = item.as_rect()) {
        if (item.color.a > 0) {
          if (dr->corner_radius > 0)
            out.rounded_rect(r, dr->corner_radius * k, item.color);
          else
            out.rect(r, item.color);
        }
        if (dr->outline_width > 0 && dr->outline_color.a > 0) {
          // Four bars just inside the edge, so a see-through box still shows only its frame.
          const float w = dr->outline_width * k;
          out.rect({r.x, r.y, r.w, w}, dr->outline_color);
          out.rect({r.x, r.y + r.h - w, r.w, w}, dr->outline_color);
          // The side bars stop short of the top and bottom ones, so a translucent outline is not
          // blended twice at the corners: height 40 and width 2 give sides of 36.
          out.rect({r.x, r.y + w, w, r.h - 2 * w}, dr->outline_color);
          out.rect({r.x + r.w - w, r.y + w, w, r.h - 2 * w}, dr->outline_color);
        }
      } else if (const DrawImage* di = item.as_image()) {
        render::TextureHandle tex;
        // A known texture id wins over the sprite name; 0 or an id never handed out falls back to
        // the name.
        if (di->texture > 0 && di->texture <= textures_.size())
          tex = textures_[di->texture - 1];
        else
          tex = sprite(di->sprite);
        render::Rect uv{di->uv.x, di->uv.y, di->uv.w, di->uv.h};
        // Starts at the right edge and runs backwards: {0, 0, 1, 1} becomes {1, 0, -1, 1}.
        if (di->mirror_x) uv = {uv.x + uv.w, uv.y, -uv.w, uv.h};
        out.image(r, tex, uv, item.color, to_render(di->fill), di->corner_radius * k);
      } else if (const DrawText* dt = item.as_text()) {
        draw_text(item, *dt, to_window, to_canvas, out);
      }
      // Paired with the push above under the same condition, so a clip covers one item only.
      if (item.clipped) out.pop_clip();
    }
  };
  for (const DrawList& c : frame.canvases) draw_list(c);
  // Added last, so it lands over the canvases.
  draw_list(frame.gui);
  // Texts that changed (clocks, counters) leave layouts nobody draws.
  if (layouts_.size() > 256) std::erase_if(layouts_, [this](const auto& kv) { return kv.second.used != frame_; });
}

}  // namespace rf::ui
