// Draws the interface: turns the canvases' primitives (rects, images with
// fills, text boxes) into the renderer's 2D layer, laying text out with the
// text module's fonts (Arabic shaped, right to left) on a glyph atlas that is
// uploaded when it changes. Sprites are textures by name, loaded once from
// assets/textures/<name>.png or registered by code.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/ui_layer.h"
#include "platform/text/font_library.h"
#include "platform/text/text_layout.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/text.h"

namespace rf::ui {

class UiRenderer {
 public:
  UiRenderer(render::Renderer& renderer, std::string assets_root);
  ~UiRenderer();

  /// Draws a frame of the interface into `out` (canvas units of `metrics`);
  /// nothing when the renderer draws nothing (the null renderer).
  void draw(const UiFrame& frame, render::UiDrawList& out, const render::CanvasMetrics& metrics);

  /// A sprite by name; loaded from assets/textures/<name>.png on first use.
  render::TextureHandle sprite(const std::string& name);
  void add_sprite(const std::string& name, render::TextureHandle texture);
  /// A texture id for images that show a texture made at run time.
  std::uint32_t texture_id(render::TextureHandle texture);

  text::FontLibrary& fonts() { return *fonts_; }
  /// Measures text the way it will be drawn (for best-fit text).
  const TextMeasurer& measurer() const;

 private:
  void draw_text(const DrawItem& item, const DrawText& t, float to_window, float to_canvas,
                 render::UiDrawList& out);
  void upload_atlas();
  const std::vector<text::GlyphQuad>& layout(const DrawText& t, const text::LayoutParams& p);

  render::Renderer& renderer_;
  std::string assets_root_;
  std::unique_ptr<text::FontLibrary> fonts_;
  text::FontSet regular_, bold_;
  std::vector<render::TextureHandle> atlas_pages_;
  std::vector<std::uint64_t> atlas_versions_;
  std::unordered_map<std::string, render::TextureHandle> sprites_;
  std::vector<render::TextureHandle> textures_;  // id - 1
  std::unique_ptr<TextMeasurer> measurer_;
  // Laid-out text by its string, font and layout parameters: most labels
  // stay the same from frame to frame, and laying them out again was the
  // largest part of drawing the interface. Glyph UVs stay valid for the
  // atlas's lifetime, so a cached layout never goes stale.
  struct CachedLayout {
    std::string key;  // the text and the parameters' bytes, to tell a hash collision
    std::vector<text::GlyphQuad> quads;
    std::uint64_t used = 0;  // frame it was last drawn in
  };
  std::unordered_map<std::uint64_t, CachedLayout> layouts_;
  std::string key_;  // scratch
  std::uint64_t frame_ = 0;
};

}  // namespace rf::ui
