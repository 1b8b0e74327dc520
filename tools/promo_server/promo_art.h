// Drawing for the sample cross-promotion content: posters, icons and banners
// of the publisher's (made-up) games, painted from shapes and text so the
// project owns every picture it ships.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace promo_art {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

/// An RGB picture with simple painting operations (coverage is anti-aliased
/// by 4x4 supersampling of each pixel's edge).
class Canvas {
 public:
  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }

  void vertical_gradient(Rgb top, Rgb bottom);
  void vertical_gradient(float y0, float y1, Rgb top, Rgb bottom);
  void circle(float cx, float cy, float r, Rgb c, float alpha = 1.0f);
  void rect(float x, float y, float w, float h, Rgb c, float alpha = 1.0f);
  void rounded_rect(float x, float y, float w, float h, float radius, Rgb c, float alpha = 1.0f);
  /// A filled polygon (any simple polygon, even-odd rule).
  void polygon(const std::vector<float>& xy, Rgb c, float alpha = 1.0f);
  /// Text with its left edge at x and its baseline at y, `px` pixels high.
  void text(const std::string& utf8, float x, float baseline, float px, Rgb c, float alpha = 1.0f);
  /// Width of `utf8` at `px` pixels.
  float text_width(const std::string& utf8, float px) const;
  /// Centred text with a soft shadow.
  void title(const std::string& utf8, float cx, float baseline, float px, Rgb c);
  /// A side view of a car, `len` long, its wheels on y.
  void car(float x, float ground_y, float len, Rgb body, Rgb glass, bool facing_right = true);

  bool write_jpg(const std::string& path, int quality = 88) const;
  bool write_png(const std::string& path) const;

 private:
  template <class Inside>
  void cover(float x0, float y0, float x1, float y1, Rgb c, float alpha, Inside inside);
  void blend(int x, int y, Rgb c, float a);
  std::vector<std::uint8_t> bytes() const;
  int w_, h_;
  std::vector<Rgb> px_;
};

/// Loads the bold interface font once; false when it cannot be found.
bool load_font(const std::string& path);

}  // namespace promo_art
