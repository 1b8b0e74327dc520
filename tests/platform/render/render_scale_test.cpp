// The 3D scene drawn at a share of the window's resolution: the cameras'
// pixels are stretched over the window, the 2D layer on top keeps every pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl_scene_target.h"
#include "platform/render/renderer.h"
#include "platform/render/shapes.h"
#include "platform/render/window.h"
#include "support/virtual_display.h"

namespace rf::render {
namespace {

TEST(RenderScale, RectsKeepSharedEdgesAndAtLeastOnePixel) {
  struct Case {
    glm::ivec4 rect;
    float scale;
    glm::ivec4 want;
  };
  const Case cases[] = {
      {{0, 0, 1280, 720}, 1.0f, {0, 0, 1280, 720}},
      {{0, 0, 1280, 720}, 0.75f, {0, 0, 960, 540}},
      // The minimap's corner and the main view beside it meet on one column.
      {{960, 0, 320, 180}, 0.75f, {720, 0, 240, 135}},
      {{0, 0, 333, 201}, 0.6f, {0, 0, 200, 121}},
      {{1, 1, 1, 1}, 0.25f, {0, 0, 1, 1}},
      {{0, 0, 0, 0}, 0.5f, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::ivec4 got = scale_rect(c.rect, c.scale);
    EXPECT_EQ(got, c.want) << c.rect.x << "," << c.rect.y << " " << c.rect.z << "x" << c.rect.w << " at " << c.scale;
  }
  // Two passes side by side stay side by side at any scale.
  for (float s : {0.3f, 0.5f, 0.66f, 0.75f, 0.9f}) {
    const glm::ivec4 left = scale_rect({0, 0, 777, 400}, s), right = scale_rect({777, 0, 503, 400}, s);
    EXPECT_EQ(left.x + left.z, right.x) << s;
  }
}

TEST(RenderScale, SettingIsKeptWithinItsRange) {
  auto r = create_null_renderer();
  EXPECT_EQ(r->render_scale(), 1.0f);
  const std::pair<float, float> cases[] = {
      {0.75f, 0.75f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {0.1f, kMinRenderScale}, {0.0f, kMinRenderScale},
      {-1.0f, kMinRenderScale}, {std::numeric_limits<float>::quiet_NaN(), 1.0f},
      {std::numeric_limits<float>::infinity(), 1.0f},
  };
  for (auto [given, kept] : cases) {
    r->set_render_scale(given);
    EXPECT_EQ(r->render_scale(), kept) << given;
  }
}

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
};

class GlRenderScale : public ::testing::TestWithParam<GlApi> {
 protected:
  void SetUp() override {
    std::string why;
    if (!test_display::ensure_display(why)) GTEST_SKIP() << "window test skipped: " << why;
    WindowConfig wc;
    wc.vsync = false;
    wc.gles = GetParam() == GlApi::es3;
    window_ = open_window(wc);
    if (!window_) GTEST_SKIP() << "window test skipped: no window could be opened";
    renderer_ = create_gl_renderer(GetParam());
    ASSERT_NE(renderer_, nullptr);
    Renderer& r = *renderer_;
    box_ = r.create_mesh(shapes::box({4, 4, 4}));
    white_ = r.create_material("Unlit", rgb255(255, 255, 255));
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }

  // A white box on a dark blue clear, a yellow corner camera and a grey
  // panel over the flat blue; `dof` blurs the main camera.
  DrawList scene(bool dof = false) const {
    DrawList list;
    list.settings = environment_settings(1);
    list.settings.fog.mode = FogMode::off;
    Camera cam;
    cam.position = glm::vec3(0, 0, 12);
    cam.clear = ClearMode::colour;
    cam.clear_colour = kBlue;
    cam.dof.enabled = dof;
    list.add_camera(cam);
    // Its left edge runs down the middle of the window.
    list.add(glm::translate(glm::mat4(1.0f), glm::vec3(2, 0, 0)), box_, white_);
    Camera corner;
    corner.viewport = {0.75f, 0.0f, 0.25f, 0.25f};
    corner.depth = 1;
    corner.clear = ClearMode::colour;
    corner.clear_colour = kYellow;
    corner.layer_mask = 1u << 3;
    list.add_camera(corner);
    list.ui.rect({101, 101, 203, 151}, rgb255(150, 150, 150));
    return list;
  }
  std::vector<std::uint8_t> frame(const DrawList& list, glm::ivec2 size, const std::string& name) {
    renderer_->render(list, size);
    std::vector<std::uint8_t> px;
    glm::ivec2 got;
    EXPECT_TRUE(renderer_->read_pixels(px, got));
    EXPECT_EQ(got, size);
    size_ = got;
    const std::string suffix = GetParam() == GlApi::es3 ? "_es3" : "";
    const std::string path = (std::filesystem::temp_directory_path() / (name + suffix + ".png")).string();
    EXPECT_TRUE(write_png(path, got, px));
    std::cout << "screenshot: " << path << "\n";
    return px;
  }
  Pixel at(const std::vector<std::uint8_t>& px, int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * size_.x + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  // Pixels along row `y` that are neither the box's white nor the clear's blue.
  int between(const std::vector<std::uint8_t>& px, int y) const {
    int n = 0;
    for (int x = 0; x < size_.x; ++x) {
      const Pixel p = at(px, x, y);
      if (!(p == Pixel{255, 255, 255}) && !near(p, kBlue)) ++n;
    }
    return n;
  }
  static bool near(Pixel p, Colour c, int tolerance = 2) {
    return std::abs(p.r - static_cast<int>(std::lround(c.r * 255))) <= tolerance &&
           std::abs(p.g - static_cast<int>(std::lround(c.g * 255))) <= tolerance &&
           std::abs(p.b - static_cast<int>(std::lround(c.b * 255))) <= tolerance;
  }

  static inline const Colour kBlue = rgb255(10, 20, 90);
  static inline const Colour kYellow = rgb255(250, 240, 0);
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  MeshHandle box_;
  MaterialHandle white_;
  glm::ivec2 size_{0};
};

TEST_P(GlRenderScale, ALowerScaleSoftensTheSceneButNotThePanel) {
  const glm::ivec2 size = window_->drawable_size();
  const DrawList list = scene();
  const auto full = frame(list, size, "render_scale_full");
  renderer_->set_render_scale(0.25f);
  const auto quarter = frame(list, size, "render_scale_quarter");

  // The box's edge crosses the middle row: hard at full resolution, a ramp of
  // blended pixels when a quarter of the pixels are stretched over it.
  const int row = size.y / 2;
  EXPECT_LE(between(full, row), 1);
  EXPECT_GE(between(quarter, row), 3);
  EXPECT_EQ(at(quarter, size.x * 19 / 32, row), (Pixel{255, 255, 255})) << "the box is still drawn";

  // The panel lies on flat blue: each of its pixels, edges included, is the
  // one drawn at full resolution.
  const CanvasMetrics cm = canvas_metrics(size);
  const glm::ivec2 p0 = glm::ivec2(cm.to_pixels({95, 95})), p1 = glm::ivec2(cm.to_pixels({310, 258}));
  int differ = 0;
  for (int y = p0.y; y < p1.y; ++y)
    for (int x = p0.x; x < p1.x; ++x) differ += !(at(full, x, y) == at(quarter, x, y));
  EXPECT_EQ(differ, 0) << "pixels of the panel changed with the scene's scale";

  // The corner camera keeps its corner, and the window's far corners are covered.
  for (const auto& px : {full, quarter}) {
    EXPECT_TRUE(near(at(px, size.x - 10, size.y - 10), kYellow));
    EXPECT_TRUE(near(at(px, size.x - 10, size.y * 3 / 4 - 10), kBlue));
    EXPECT_TRUE(near(at(px, size.x * 3 / 4 - 10, size.y - 10), kBlue));
    EXPECT_TRUE(near(at(px, size.x - 1, 0), kBlue));
    EXPECT_TRUE(near(at(px, 0, size.y - 1), kBlue));
  }
}

TEST_P(GlRenderScale, BackAtFullScaleTheFrameIsTheSameAsNeverScaled) {
  const glm::ivec2 size = window_->drawable_size();
  const DrawList list = scene();
  const auto before = frame(list, size, "render_scale_before");
  renderer_->set_render_scale(0.5f);
  frame(list, size, "render_scale_half");
  renderer_->set_render_scale(1.0f);
  const auto after = frame(list, size, "render_scale_after");
  EXPECT_TRUE(before == after);
}

TEST_P(GlRenderScale, ALargerFrameGetsALargerTarget) {
  // A phone turned or a page resized: the scene follows the new size, not
  // the first frame's stretched over it.
  renderer_->set_render_scale(0.5f);
  frame(scene(), {320, 180}, "render_scale_small");
  const glm::ivec2 size = window_->drawable_size();
  const auto px = frame(scene(), size, "render_scale_grown");
  const int ramp = between(px, size.y / 2);
  EXPECT_GE(ramp, 1);
  // The row crosses both sides of the box; at half scale each blends over
  // about two pixels, where the small frame's target stretched would give eight.
  EXPECT_LE(ramp, 6);
}

TEST_P(GlRenderScale, AnOddSizedFrameAndABlurredCameraAreCoveredToTheEdges) {
  // A frame smaller than the window and of odd size, at a scale that does
  // not divide it; the main camera goes through the depth-of-field pass.
  const glm::ivec2 size{333, 201};
  renderer_->set_render_scale(0.6f);
  const auto px = frame(scene(true), size, "render_scale_odd_dof");
  for (const glm::ivec2 c : {glm::ivec2(0, 0), glm::ivec2(0, size.y - 1), glm::ivec2(size.x / 2 - 30, size.y / 2)})
    EXPECT_TRUE(near(at(px, c.x, c.y), kBlue, 6)) << c.x << "," << c.y;
  EXPECT_TRUE(near(at(px, size.x - 1, size.y - 1), kYellow, 6));
  EXPECT_TRUE(near(at(px, size.x - 1, 0), kBlue, 6));
  const Pixel box = at(px, size.x * 19 / 32, size.y / 2);
  EXPECT_GT(box.r, 200) << "the box shows through the blur";
}

INSTANTIATE_TEST_SUITE_P(Apis, GlRenderScale, ::testing::Values(GlApi::desktop_core, GlApi::es3),
                         [](const ::testing::TestParamInfo<GlApi>& i) {
                           return i.param == GlApi::es3 ? std::string("es3") : std::string("desktop");
                         });

}  // namespace
}  // namespace rf::render
