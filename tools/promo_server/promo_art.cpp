/*
 * Paints shapes and text into a buffer of float colours and writes it out as JPG or PNG. A shape
 * passes its bounding box and an inside test to cover, which measures how much of each pixel is
 * hit and lets blend mix the colour in, so later calls paint over earlier ones. Gradients replace
 * pixels outright and therefore belong first. Text goes through blend too, using one font shared
 * by all canvases; until load_font succeeds, text draws nothing and measures 0.
 */
#include "promo_art.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace promo_art {
namespace {

// stb_truetype keeps a pointer into these bytes rather than a copy, so they must stay in place
// while g_font is in use.
std::vector<unsigned char> g_font_data;
stbtt_fontinfo g_font;
bool g_font_ok = false;

// Decodes UTF-8: the lead byte gives the length and top bits, and each following byte adds six.
// For C3 A9, n is 2, cp starts at 3 and becomes 3 * 64 + 0x29 = 0xE9.
std::vector<std::uint32_t> code_points(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    std::uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace

bool load_font(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  g_font_data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  g_font_ok = stbtt_InitFont(&g_font, g_font_data.data(), stbtt_GetFontOffsetForIndex(g_font_data.data(), 0)) != 0;
  return g_font_ok;
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h)) {}

void Canvas::blend(int x, int y, Rgb c, float a) {
  // Pixels off the canvas are dropped here, so text can run over the edge without clipping itself.
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
  Rgb& p = px_[static_cast<std::size_t>(y * w_ + x)];
  a = std::min(a, 1.0f);
  p.r += (c.r - p.r) * a;
  p.g += (c.g - p.g) * a;
  p.b += (c.b - p.b) * a;
}

// Tests 16 points per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 each way, and scales alpha
// by the share that hit: 8 hits at alpha 0.5 blend with 0.25. The box only limits the work; inside
// decides the shape, in canvas coordinates.
template <class Inside>
void Canvas::cover(float x0, float y0, float x1, float y1, Rgb c, float alpha, Inside inside) {
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1))), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
      if (hits) blend(x, y, c, alpha * static_cast<float>(hits) / 16.0f);
    }
}

void Canvas::vertical_gradient(Rgb top, Rgb bottom) { vertical_gradient(0, static_cast<float>(h_), top, bottom); }

void Canvas::vertical_gradient(float y0, float y1, Rgb top, Rgb bottom) {
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min(h_, static_cast<int>(y1)); ++y) {
    // Measured from y0 even when the band starts above the canvas: from -100 to 100, row 0 gets t
    // = 0.5. The max avoids dividing by zero for an empty band.
    const float t = (static_cast<float>(y) - y0) / std::max(1.0f, y1 - y0);
    const Rgb c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
    for (int x = 0; x < w_; ++x) px_[static_cast<std::size_t>(y * w_ + x)] = c;
  }
}

void Canvas::circle(float cx, float cy, float r, Rgb c, float alpha) {
  cover(cx - r, cy - r, cx + r, cy + r, c, alpha,
        [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

void Canvas::rect(float x, float y, float w, float h, Rgb c, float alpha) {
  cover(x, y, x + w, y + h, c, alpha, [&](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

void Canvas::rounded_rect(float x, float y, float w, float h, float r, Rgb c, float alpha) {
  // Capped at half the shorter side so opposite corners cannot overlap: a 100 by 20 box asked for
  // radius 30 gets 10.
  r = std::min(r, std::min(w, h) * 0.5f);
  cover(x, y, x + w, y + h, c, alpha, [&](float px, float py) {
    if (px < x || py < y || px >= x + w || py >= y + h) return false;
    // qx and qy are how far the point lies beyond the nearest corner's centre, and 0 between the
    // centres, so only corners are cut. With radius 10 at the origin, point (4, 3) gives 36 + 49 =
    // 85, inside 100; point (1, 1) gives 162, outside.
    const float qx = std::max(std::max(x + r - px, px - (x + w - r)), 0.0f);
    const float qy = std::max(std::max(y + r - py, py - (y + h - r)), 0.0f);
    return qx * qx + qy * qy <= r * r;
  });
}

void Canvas::polygon(const std::vector<float>& xy, Rgb c, float alpha) {
  // Values are x, y pairs, so the count must be even; fewer than three points draw nothing.
  if (xy.size() < 6) return;
  float x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
  for (std::size_t i = 0; i < xy.size(); i += 2) {
    x0 = std::min(x0, xy[i]);
    x1 = std::max(x1, xy[i]);
    y0 = std::min(y0, xy[i + 1]);
    y1 = std::max(y1, xy[i + 1]);
  }
  const std::size_t n = xy.size() / 2;
  cover(x0, y0, x1, y1, c, alpha, [&](float px, float py) {
    bool in = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      // Flips for each edge crossed by a ray going right from the point; an odd count means
      // inside. The first comparison also rules out horizontal edges, where yj - yi would be zero.
      if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  });
}

// Adds up advances and kerning exactly as text moves its pen. Keep the two in step, or title will
// be off centre.
float Canvas::text_width(const std::string& s, float px) const {
  if (!g_font_ok) return 0;
  const float scale = stbtt_ScaleForPixelHeight(&g_font, px);
  float w = 0;
  const auto cps = code_points(s);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&g_font, static_cast<int>(cps[i]), &adv, &lsb);
    w += static_cast<float>(adv) * scale;
    if (i + 1 < cps.size())
      w += static_cast<float>(stbtt_GetCodepointKernAdvance(&g_font, static_cast<int>(cps[i]), static_cast<int>(cps[i + 1]))) * scale;
  }
  return w;
}

void Canvas::text(const std::string& s, float x, float baseline, float px, Rgb c, float alpha) {
  if (!g_font_ok) return;
  const float scale = stbtt_ScaleForPixelHeight(&g_font, px);
  const auto cps = code_points(s);
  float pen = x;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const int cp = static_cast<int>(cps[i]);
    int bw = 0, bh = 0, ox = 0, oy = 0;
    // The pen's fraction is rendered into the glyph and its whole part picks the column: at 10.3
    // the glyph is shifted by 0.3 and placed from column 10.
    const float shift = pen - std::floor(pen);
    unsigned char* bmp = stbtt_GetCodepointBitmapSubpixel(&g_font, scale, scale, shift, 0, cp, &bw, &bh, &ox, &oy);
    for (int y = 0; y < bh; ++y)
      for (int xx = 0; xx < bw; ++xx)
        blend(static_cast<int>(std::floor(pen)) + ox + xx, static_cast<int>(baseline) + oy + y, c,
              alpha * bmp[y * bw + xx] / 255.0f);
    stbtt_FreeBitmap(bmp, nullptr);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&g_font, cp, &adv, &lsb);
    pen += static_cast<float>(adv) * scale;
    if (i + 1 < cps.size()) pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&g_font, cp, static_cast<int>(cps[i + 1]))) * scale;
  }
}

void Canvas::title(const std::string& s, float cx, float baseline, float px, Rgb c) {
  const float w = text_width(s, px);
  // Shadow offset is 5% of the text height but at least 2 pixels: 3.2 at height 64, 2 at height
  // 30. It is drawn first so the text covers it.
  const float off = std::max(2.0f, px * 0.05f);
  text(s, cx - w / 2 + off, baseline + off, px, {0, 0, 0}, 0.55f);
  text(s, cx - w / 2, baseline, px, c);
}

void Canvas::car(float x, float gy, float len, Rgb body, Rgb glass, bool right) {
  const float h = len * 0.26f;
  // Maps 0 at the rear to 1 at the front, mirrored when facing left: with x 100 and len 200, 0.2
  // lands at 140 or 260.
  auto X = [&](float t) { return right ? x + t * len : x + (1 - t) * len; };
  // Body, cabin and windows, then the wheels over them.
  polygon({X(0.0f), gy - h * 0.35f, X(0.03f), gy - h * 0.75f, X(0.30f), gy - h * 0.85f, X(0.42f), gy - h * 1.45f,
           X(0.72f), gy - h * 1.45f, X(0.86f), gy - h * 0.9f, X(1.0f), gy - h * 0.75f, X(1.0f), gy - h * 0.3f},
          body);
  polygon({X(0.45f), gy - h * 1.35f, X(0.56f), gy - h * 1.35f, X(0.56f), gy - h * 0.92f, X(0.36f), gy - h * 0.92f}, glass);
  polygon({X(0.59f), gy - h * 1.35f, X(0.70f), gy - h * 1.35f, X(0.81f), gy - h * 0.92f, X(0.59f), gy - h * 0.92f}, glass);
  // rect needs the left edge, which is X(0) facing right and X(1) facing left.
  rect(std::min(X(0.0f), X(1.0f)), gy - h * 0.42f, len, h * 0.08f, {0.1f, 0.1f, 0.1f}, 0.35f);
  for (float t : {0.2f, 0.8f}) {
    circle(X(t), gy - h * 0.28f, h * 0.34f, {0.08f, 0.08f, 0.09f});
    circle(X(t), gy - h * 0.28f, h * 0.16f, {0.75f, 0.76f, 0.8f});
  }
}

std::vector<std::uint8_t> Canvas::bytes() const {
  std::vector<std::uint8_t> out(px_.size() * 3);
  for (std::size_t i = 0; i < px_.size(); ++i) {
    // Clamped so the cast stays within a byte; adding 0.5 rounds to nearest, so 0.5 becomes 128.
    out[i * 3] = static_cast<std::uint8_t>(std::clamp(px_[i].r, 0.0f, 1.0f) * 255.0f + 0.5f);
    out[i * 3 + 1] = static_cast<std::uint8_t>(std::clamp(px_[i].g, 0.0f, 1.0f) * 255.0f + 0.5f);
    out[i * 3 + 2] = static_cast<std::uint8_t>(std::clamp(px_[i].b, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  return out;
}

bool Canvas::write_jpg(const std::string& path, int quality) const {
  const auto b = bytes();
  return stbi_write_jpg(path.c_str(), w_, h_, 3, b.data(), quality) != 0;
}

bool Canvas::write_png(const std::string& path) const {
  const auto b = bytes();
  return stbi_write_png(path.c_str(), w_, h_, 3, b.data(), w_ * 3) != 0;
}

}  // namespace promo_art
