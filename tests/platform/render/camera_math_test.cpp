// Pixels to rays and world points to pixels, for full-window and corner cameras.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/draw_list.h"

namespace rf::render {
namespace {

// Casts pixels into rays and projects world points back to pixels, then checks that the two
// conversions agree. The helper here removes from the point's offset the part that runs along the
// ray, so what is left is the perpendicular distance. It needs a unit direction, and it treats the
// ray as an endless line, so a point behind the origin can also measure zero.
float distance_to_ray(const Ray& r, glm::vec3 p) {
  const glm::vec3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

TEST(CameraMath, CentrePixelLooksAlongTheCamerasForward) {
  Camera c;
  c.position = glm::vec3(3, 4, 5);
  c.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  const Ray r = screen_ray(c, {640, 360}, {1280, 720});
  EXPECT_NEAR(glm::dot(r.direction, c.rotation * glm::vec3(0, 0, -1)), 1.0f, 1e-5f);
  EXPECT_NEAR(distance_to_ray(r, c.position), 0.0f, 1e-3f);
  glm::vec2 px;
  ASSERT_TRUE(world_to_screen(c, c.position + c.rotation * glm::vec3(0, 0, -20), {1280, 720}, px));
  EXPECT_NEAR(px.x, 640.0f, 1e-2f);
  EXPECT_NEAR(px.y, 360.0f, 1e-2f);
  // Dividing by depth would also give a point behind the camera a pixel, so the return value must
  // tell the two apart.
  EXPECT_FALSE(world_to_screen(c, c.position + c.rotation * glm::vec3(0, 0, 20), {1280, 720}, px));
}

TEST(CameraMath, ScreenPointsAndRaysAgree) {
  const struct {
    bool ortho;
    Rect viewport;
  } cases[] = {{false, {0, 0, 1, 1}}, {true, {0, 0, 1, 1}}, {false, {0.75f, 0.75f, 0.25f, 0.25f}}};
  for (const auto& cs : cases) {
    Camera c;
    c.position = glm::vec3(0, 10, 0);
    c.rotation = glm::angleAxis(glm::radians(-40.0f), glm::vec3(1, 0, 0));
    c.orthographic = cs.ortho;
    c.viewport = cs.viewport;
    for (const glm::vec3 p : {glm::vec3(2, 0, -12), glm::vec3(-5, 1, -20), glm::vec3(0, 0, -8)}) {
      glm::vec2 px;
      ASSERT_TRUE(world_to_screen(c, p, {1280, 720}, px));
      EXPECT_LT(distance_to_ray(screen_ray(c, px, {1280, 720}), p), 1e-2f) << "ortho " << cs.ortho;
    }
  }
  // A point straight ahead of the corner camera lands in the top-right corner.
  Camera corner;
  corner.viewport = {0.75f, 0.75f, 0.25f, 0.25f};
  glm::vec2 px;
  ASSERT_TRUE(world_to_screen(corner, glm::vec3(0, 0, -10), {1280, 720}, px));
  // The viewport's y counts up from the bottom while pixels count down from the top: the centre is
  // 540 + 90 = 630 up, hence 720 - 630 = 90 down.
  EXPECT_NEAR(px.x, 1120.0f, 0.5f);
  EXPECT_NEAR(px.y, 90.0f, 0.5f);
  const CameraMatrices m = camera_matrices(corner, {1280, 720});
  EXPECT_EQ(m.viewport, glm::ivec4(960, 540, 320, 180));
}

TEST(CameraMath, TopOfTheWindowLooksUp) {
  Camera c;
  const Ray up = screen_ray(c, {640, 0}, {1280, 720});
  EXPECT_NEAR(glm::degrees(std::asin(up.direction.y)), 30.0f, 0.05f);  // half the 60 degree field of view
  const Ray right = screen_ray(c, {1280, 360}, {1280, 720});
  // At 16:9 the right edge has slope tan(30) * 1.78 = 1.03, which gives x of about 0.72 once
  // normalised.
  EXPECT_GT(right.direction.x, 0.5f);
}

}  // namespace
}  // namespace rf::render
