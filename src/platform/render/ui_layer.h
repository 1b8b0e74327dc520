// The 2D layer drawn over the 3D cameras: rectangles (plain and rounded),
// textured quads with horizontal, vertical and radial fills, lines and glyph
// quads, in reference pixels of a 1280x720 canvas with y down. The canvas is
// scaled to the window without letterboxing: its short side (relative to
// 16:9) stays at the reference size and the other side grows, so 16:9 layouts
// anchored to edges stay readable at any window shape.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/render_types.h"

namespace rf::render {

/// How the reference canvas maps onto a window.
struct CanvasMetrics {
  /// Window pixels per reference pixel.
  float scale = 1.0f;
  /// Canvas size in reference pixels (at least 1280x720 in total area terms:
  /// one side equals the reference, the other is at least the reference).
  glm::vec2 size{1280.0f, 720.0f};
  glm::ivec2 pixels{1280, 720};

  [[nodiscard]] glm::vec2 to_pixels(glm::vec2 canvas) const { return canvas * scale; }
  [[nodiscard]] glm::vec2 to_canvas(glm::vec2 pixel) const { return pixel / scale; }
};

/// Canvas for a window of `pixels` (reference 1280x720 unless given).
CanvasMetrics canvas_metrics(glm::ivec2 pixels, glm::vec2 reference = {1280.0f, 720.0f});

enum class FillMethod { none, horizontal, vertical, radial };

/// A filled image shows only `amount` (0..1) of itself.
struct ImageFill {
  FillMethod method = FillMethod::none;
  float amount = 1.0f;
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the
  /// bottom, 1 from the top. Radial: start at 0 top, 1 right, 2 bottom, 3 left.
  int origin = 0;
  /// Radial only: sweep clockwise on screen.
  bool clockwise = true;
};

/// One glyph: where it goes on the canvas and which part of the atlas it shows
/// (uv rectangle in 0..1 of the atlas, first corner at the top left).
struct GlyphQuad {
  Rect screen;
  Rect uv;
};

/// Vertex of the 2D layer (what the renderer uploads).
struct UiVertex {
  glm::vec2 position;  // canvas units
  glm::vec2 uv;
  std::uint32_t colour;  // RGBA8, red in the low byte
  glm::vec2 local;       // position relative to the shape's centre, canvas units
  glm::vec2 half_size;   // shape half extent, canvas units
  glm::vec4 shape;       // corner radius, radial amount (>= 1: none), start angle, direction
};

/// A run of vertices drawn with one texture and one clip rectangle.
struct UiBatch {
  TextureHandle texture;  // unset: plain white
  Rect clip;              // canvas units; w < 0: no clip
  std::uint32_t first_vertex = 0;
  std::uint32_t vertex_count = 0;
};

/// The 2D commands of one frame, in draw order.
class UiDrawList {
 public:
  /// Drops every command.
  void clear();

  /// Solid rectangle.
  void rect(Rect r, Colour colour);
  /// Rectangle with round corners of `radius` canvas units (anti-aliased edge).
  void rounded_rect(Rect r, float radius, Colour colour);
  /// Textured quad showing the `uv` part of `texture` tinted by `tint`.
  void image(Rect r, TextureHandle texture, Rect uv = {0, 0, 1, 1}, Colour tint = Colour(1.0f),
             ImageFill fill = {}, float corner_radius = 0.0f);
  /// Line from a to b, `thickness` canvas units wide.
  void line(glm::vec2 a, glm::vec2 b, float thickness, Colour colour);
  /// Glyph quads from a single-channel atlas texture, all in one colour.
  void glyphs(TextureHandle atlas, std::span<const GlyphQuad> quads, Colour colour);
  /// Clips the following commands to `r` (intersected with the current clip).
  void push_clip(Rect r);
  /// Ends the innermost clip (an extra pop is ignored).
  void pop_clip();

  /// Vertices in draw order, six per quad.
  [[nodiscard]] const std::vector<UiVertex>& vertices() const { return vertices_; }
  /// Runs of vertices sharing a texture and clip.
  [[nodiscard]] const std::vector<UiBatch>& batches() const { return batches_; }
  /// Nothing to draw.
  [[nodiscard]] bool empty() const { return vertices_.empty(); }

 private:
  void quad(Rect r, Rect uv, Colour colour, TextureHandle texture, float radius, glm::vec4 radial);
  void begin(TextureHandle texture);

  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
  std::vector<Rect> clips_;
};

/// RGBA8 packing used by UiVertex::colour.
std::uint32_t pack_colour(Colour c);

}  // namespace rf::render
