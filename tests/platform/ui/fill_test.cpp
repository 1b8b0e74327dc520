#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui_fixture.h"

namespace rf::ui::test {
namespace {

ImageFillRule radial(float amount, FillOrigin origin, bool clockwise) {
  ImageFillRule f;
  f.enabled = true;
  f.method = FillMethod::radial360;
  f.origin = origin;
  f.amount = amount;
  f.clockwise = clockwise;
  return f;
}

// Share of an n x n grid of points that the fill covers, and how many of those
// points the polygon and the coverage test disagree on. The points sit off the
// cell centres so none lies exactly on a diagonal or the midlines, where the
// two answers may differ by rounding.
struct Sampled {
  float covered;
  int disagreements;
};

bool inside_polygon(const std::vector<glm::vec2>& poly, glm::vec2 p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const glm::vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

Sampled sample(const ImageFillRule& f, int n = 200) {
  auto poly = fill_polygon(f);
  int hits = 0, differ = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      glm::vec2 p((x + 0.37f) / n, (y + 0.61f) / n);
      bool c = fill_covers(f, p);
      hits += c;
      differ += c != (poly.size() >= 3 && inside_polygon(poly, p));
    }
  return {float(hits) / float(n * n), differ};
}

float polygon_area(const std::vector<glm::vec2>& poly) {
  float a = 0;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) a += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
  return std::abs(a) * 0.5f;
}

TEST(Fill, RadialHalfCoversHalfTheRingOnTheSideItSweeps) {
  struct Case {
    FillOrigin origin;
    bool clockwise;
    glm::vec2 covered, bare;  // a point on each side
  };
  const Case cases[] = {
      {FillOrigin::top, true, {0.9f, 0.5f}, {0.1f, 0.5f}},     // from 12 o'clock round to 6 on the right
      {FillOrigin::top, false, {0.1f, 0.5f}, {0.9f, 0.5f}},
      {FillOrigin::bottom, true, {0.1f, 0.5f}, {0.9f, 0.5f}},  // from 6 o'clock over the left
      {FillOrigin::right, true, {0.5f, 0.9f}, {0.5f, 0.1f}},   // from 3 o'clock over the bottom
      {FillOrigin::left, false, {0.5f, 0.9f}, {0.5f, 0.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("origin " + std::to_string(int(c.origin)) + (c.clockwise ? " clockwise" : " counter-clockwise"));
    ImageFillRule f = radial(0.5f, c.origin, c.clockwise);
    Sampled s = sample(f);
    EXPECT_NEAR(s.covered, 0.5f, 0.01f);
    EXPECT_EQ(s.disagreements, 0);
    EXPECT_TRUE(fill_covers(f, c.covered));
    EXPECT_FALSE(fill_covers(f, c.bare));
    EXPECT_NEAR(polygon_area(fill_polygon(f)), 0.5f, 1e-4f);
  }
}

TEST(Fill, RadialAmountsSweepTheirShareOfTheTurn) {
  // On a square the covered area follows the swept angle only at multiples of
  // an eighth; in between, the polygon and the coverage test must still agree.
  for (float amount : {0.0f, 0.125f, 0.25f, 0.3f, 0.625f, 0.875f, 1.0f}) {
    SCOPED_TRACE(amount);
    ImageFillRule f = radial(amount, FillOrigin::top, true);
    Sampled s = sample(f);
    EXPECT_EQ(s.disagreements, 0);
    if (std::fmod(amount * 8.0f, 1.0f) == 0.0f) {
      EXPECT_NEAR(s.covered, amount, 0.01f);
      EXPECT_NEAR(polygon_area(fill_polygon(f)), amount, 1e-4f);
    }
  }
  EXPECT_TRUE(fill_polygon(radial(0.0f, FillOrigin::top, true)).empty());
}

TEST(Fill, LinearFillsGrowFromTheirOrigin) {
  struct Case {
    FillMethod method;
    FillOrigin origin;
    glm::vec2 covered, bare;
  };
  const Case cases[] = {
      {FillMethod::horizontal, FillOrigin::left, {0.2f, 0.5f}, {0.4f, 0.5f}},
      {FillMethod::horizontal, FillOrigin::right, {0.8f, 0.5f}, {0.6f, 0.5f}},
      {FillMethod::vertical, FillOrigin::bottom, {0.5f, 0.8f}, {0.5f, 0.6f}},  // y runs down
      {FillMethod::vertical, FillOrigin::top, {0.5f, 0.2f}, {0.5f, 0.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.method) * 10 + int(c.origin));
    ImageFillRule f;
    f.enabled = true;
    f.method = c.method;
    f.origin = c.origin;
    f.amount = 0.3f;
    EXPECT_TRUE(fill_covers(f, c.covered));
    EXPECT_FALSE(fill_covers(f, c.bare));
    Sampled s = sample(f, 100);
    EXPECT_NEAR(s.covered, 0.3f, 0.011f);
    EXPECT_EQ(s.disagreements, 0);
  }
}

class FillImageTest : public UiTest {};

TEST_F(FillImageTest, FilledImagesHandTheirFillToTheRenderer) {
  Image* ring = make_image(h.engine, root, "ReviveRing", Layout::rect(0, 0, 200, 200), "ring");
  ring->type = ImageType::filled;
  ring->fill_method = FillMethod::radial360;
  ring->fill_origin = FillOrigin::top;
  ring->set_fill(1.7f);
  EXPECT_EQ(ring->fill_amount, 1.0f);
  ring->set_fill(0.5f);
  Image* bar = make_bar(h.engine, root, "Loading", Layout::rect(0, 300, 400, 30), 0.45f);

  UiFrame frame;
  build_frame(h.engine, frame);
  const auto& items = frame.canvases[0].items;
  ASSERT_EQ(items.size(), 3u);  // the ring, the bar's track, the bar
  const DrawImage* r = items[0].as_image();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sprite, "ring");
  EXPECT_TRUE(r->fill.enabled);
  EXPECT_EQ(r->fill.method, FillMethod::radial360);
  EXPECT_EQ(r->fill.amount, 0.5f);
  const DrawImage* b = items[2].as_image();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->fill.amount, 0.45f);
  EXPECT_EQ(items[2].rect, (Rect{0, 300, 400, 30}));  // the whole rect; the fill says how much of it shows

  bar->set_fill(0.0f);  // an empty bar draws nothing, a full one is a plain box
  build_frame(h.engine, frame);
  EXPECT_EQ(frame.canvases[0].items.size(), 2u);
  bar->set_fill(1.0f);
  build_frame(h.engine, frame);
  EXPECT_NE(frame.canvases[0].items[2].as_rect(), nullptr);
}

}  // namespace
}  // namespace rf::ui::test
