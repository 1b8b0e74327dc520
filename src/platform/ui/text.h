// Text labels and the measuring service layout asks for text sizes. The real
// measurer comes from the text module once the render glue plugs it in; the
// estimate below keeps headless layout (best fit, wrapping) deterministic.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/ui/graphic.h"

namespace rf::ui {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  /// Size in canvas units of `utf8` drawn at `size` px; lines break at '\n'
  /// and, when `wrap_width` > 0, between words to stay within that width.
  virtual glm::vec2 measure(std::string_view utf8, FontStyle font, float size, float wrap_width,
                            float line_spacing) const = 0;
};

/// Every code point 0.55 x size wide, lines 1.2 x size high, greedy word wrap.
class EstimateTextMeasurer : public TextMeasurer {
 public:
  glm::vec2 measure(std::string_view utf8, FontStyle font, float size, float wrap_width,
                    float line_spacing) const override;
};

/// Installs the measurer layout uses (null restores the estimate). Not owned.
void set_text_measurer(const TextMeasurer* m);
const TextMeasurer& text_measurer();

class Text : public Graphic {
 public:
  Text() { raycast_target = false; }

  std::string text;
  FontStyle font = FontStyle::regular;
  float font_size = 24;          ///< px in canvas units
  HAlign halign = HAlign::left;
  VAlign valign = VAlign::top;
  bool wrap = true;              ///< break lines to the box width
  bool best_fit = false;         ///< shrink (or grow) between min and max size to fit the box
  float min_size = 10;
  float max_size = 40;
  bool rtl = false;              ///< right-to-left text (Arabic)
  float line_spacing = 1.0f;

  void set_text(std::string s) { text = std::move(s); }
  /// The size the text is drawn at in a box of `box` canvas units (best fit resolved).
  float resolved_size(glm::vec2 box) const;
  void emit(DrawContext& ctx) const override;

 private:
  // Best fit is searched only when the text or its box changes.
  mutable std::string fit_text_;
  mutable glm::vec2 fit_box_{-1, -1};
  mutable float fit_key_[4] = {0, 0, 0, 0};
  mutable float fit_size_ = 0;
};

}  // namespace rf::ui
