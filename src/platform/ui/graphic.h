// Drawn interface elements: the Graphic base (colour, state tint, raycast
// target), images with fills, raw images, and the two modifiers a subtree can
// carry (CanvasGroup: alpha, interactable, raycast blocking; RectMask: clips
// its children to its rect).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect_transform.h"

namespace rf::ui {

/// Where a graphic is drawn this frame; handed to Graphic::emit by the canvas.
class DrawContext {
 public:
  DrawContext(DrawList& out, const Placement& p, float alpha, bool clipped, const Rect& clip, std::uint64_t id);
  /// Appends a primitive covering the element's rect; `color` is multiplied by the group alpha.
  DrawItem& add(const Color& color);
  const Placement& placement() const { return placement_; }
  float alpha() const { return alpha_; }
  /// The element's size in canvas units after its scale (what a text box gets).
  glm::vec2 drawn_size() const { return {box_.w, box_.h}; }
  /// Drawn mirrored (a negative scale on one axis).
  bool mirrored() const { return mirror_; }

 private:
  DrawList& out_;
  const Placement& placement_;
  float alpha_;
  bool clipped_;
  Rect clip_;
  std::uint64_t id_;
  Rect box_;
  float angle_ = 0;
  glm::vec2 pivot_{0, 0};
  bool mirror_ = false;
};

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  /// Whether pointer hits stop at this graphic (and reach the handlers above it).
  bool raycast_target = true;

  void on_created() override;

  /// The state tint a Selectable applies on top of `color`.
  void set_tint(const Color& c) { tint_ = c; }
  const Color& tint() const {
    detail::settle_owed_layout();  // a layout pass refreshes the tints of selectables
    return tint_;
  }
  /// `color` times the tint.
  Color tinted() const { return color * tint(); }

  /// Adds this graphic's primitives to the frame.
  virtual void emit(DrawContext& ctx) const = 0;

 private:
  Color tint_{1, 1, 1, 1};
};

enum class ImageType : std::uint8_t { simple, filled };

/// A sprite or plain colour box, optionally rounded, outlined or partly filled.
class Image : public Graphic {
 public:
  std::string sprite;            ///< empty: plain colour
  std::uint32_t texture = 0;     ///< a texture id; wins over `sprite`
  ImageType type = ImageType::simple;
  FillMethod fill_method = FillMethod::horizontal;
  FillOrigin fill_origin = FillOrigin::left;
  float fill_amount = 1.0f;      ///< 0..1, used when `type` is filled
  bool fill_clockwise = true;
  float corner_radius = 0;       ///< canvas px
  float outline_width = 0;       ///< canvas px
  Color outline_color{0, 0, 0, 0};

  /// Sets the fill amount, clamped to 0..1.
  void set_fill(float amount);
  /// The fill this image draws with (disabled for simple images).
  ImageFillRule fill() const;
  void emit(DrawContext& ctx) const override;
};

/// A texture drawn as it is, e.g. a downloaded picture.
class RawImage : public Graphic {
 public:
  std::uint32_t texture = 0;
  std::string texture_name;      ///< used when `texture` is 0
  Rect uv{0, 0, 1, 1};
  void emit(DrawContext& ctx) const override;
};

/// Fades and gates a subtree: its alpha multiplies every graphic below;
/// `interactable` off makes every Selectable below non-interactable;
/// `blocks_raycasts` off lets pointers pass through everything below.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks_raycasts = true;
};

/// Clips the drawing and the hit testing of its children to its rect.
class RectMask : public Component {};

/// Whether the point `p` of the image rect (0..1 each way, y down) is drawn for this fill.
bool fill_covers(const ImageFillRule& fill, glm::vec2 p);

/// The drawn part of the image rect as a polygon in 0..1 coordinates (y down),
/// in sweep order; radial fills start at the centre. Empty when nothing is drawn.
std::vector<glm::vec2> fill_polygon(const ImageFillRule& fill);

}  // namespace rf::ui
