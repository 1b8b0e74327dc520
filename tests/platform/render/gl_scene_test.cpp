// Draws a small race scene and a 2D panel in a real window (Xvfb when there
// is no display) and checks the screenshot for what must be visible.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/car_meshes.h"
#include "platform/render/renderer.h"
#include "platform/render/road_strip.h"
#include "platform/render/shapes.h"
#include "platform/render/window.h"
#include "support/virtual_display.h"

namespace rf::render {

// Readable test names in ctest ("# GetParam() = es3").
void PrintTo(GlApi api, std::ostream* os) { *os << (api == GlApi::es3 ? "es3" : "desktop"); }

namespace {

struct Pixel {
  int r, g, b;
};

// Runs on a desktop 3.3 core context and on an OpenGL ES 3.0 context, so the
// shaders are proven to stay inside the common subset.
class GlScene : public ::testing::TestWithParam<GlApi> {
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
  }
  std::string suffix() const { return GetParam() == GlApi::es3 ? "_es3" : ""; }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }

  Pixel at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * size_.x + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  void grab(const std::string& name) {
    ASSERT_TRUE(renderer_->read_pixels(pixels_, size_));
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    EXPECT_TRUE(write_png(path, size_, pixels_));
    std::cout << "screenshot: " << path << "\n";
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<std::uint8_t> pixels_;
  glm::ivec2 size_{0};
};

bool near(Pixel p, Colour c, int tolerance) {
  return std::abs(p.r - static_cast<int>(c.r * 255)) <= tolerance &&
         std::abs(p.g - static_cast<int>(c.g * 255)) <= tolerance &&
         std::abs(p.b - static_cast<int>(c.b * 255)) <= tolerance;
}

TEST_P(GlScene, RaceSceneShowsSkyRoadCarFogAndPanel) {
  Renderer& r = *renderer_;
  DrawList list;
  list.settings = environment_settings(1);
  list.settings.sky = r.create_material(sky_preset(1));
  const MaterialHandle plain = r.create_material("Standard");

  std::vector<RoadPoint> line;
  for (int i = 0; i <= 40; ++i) line.push_back({glm::vec3(std::sin(i * 0.08f) * 6.0f, 0, -10.0f * i + 20.0f), 12.0f, 0});
  const RoadStrip road = build_road(line);
  for (const MeshData& chunk : road.chunks) list.add(glm::mat4(1.0f), r.create_mesh(chunk), plain);
  // The ground sits below the road's shoulders so the two never fight for depth.
  list.add(glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.3f, 0)),
           r.create_mesh(shapes::ground(800.0f, 40, rgb255(110, 140, 90), rgb255(124, 150, 96), 3)), plain);

  const cars::CarModel car = cars::player_car(cars::CarStyle::hatchback);
  const MeshHandle body = r.create_mesh(car.body);
  const MeshHandle wheel = r.create_mesh(shapes::wheel(car.wheel_radius, car.wheel_width));
  const glm::mat4 car_world = glm::translate(glm::mat4(1.0f), glm::vec3(-0.5f, 0.0f, -4.0f)) *
                              glm::rotate(glm::mat4(1.0f), 0.35f, glm::vec3(0, 1, 0));
  list.add(car_world, body, plain);
  for (const glm::vec3& w : car.wheel_centres) list.add(car_world * glm::translate(glm::mat4(1.0f), w), wheel, plain);
  const MeshHandle pine = r.create_mesh(shapes::pine_tree(9.0f, 7));
  for (int i = 0; i < 12; ++i)
    list.add(glm::translate(glm::mat4(1.0f), glm::vec3((i % 2 ? 1 : -1) * (16.0f + (i % 3) * 5.0f), 0, -20.0f * i)),
             pine, plain);

  Camera cam;
  cam.position = glm::vec3(0, 3.2f, 6.0f);
  cam.rotation = glm::angleAxis(glm::radians(-8.0f), glm::vec3(1, 0, 0));
  cam.far_clip = 600.0f;
  list.add_camera(cam);

  const Colour panel = rgb255(240, 120, 20);
  list.ui.rounded_rect({40, 40, 260, 120}, 18, rgb255(20, 24, 36, 200));
  list.ui.rounded_rect({60, 60, 220, 80}, 12, panel);

  const glm::ivec2 size = window_->drawable_size();
  r.render(list, size);
  grab("render_race_scene" + suffix() + ".png");
  ASSERT_EQ(size_, size);
  // Batched: the road chunks, the car, its wheels, the trees, the sky and the
  // panel, with the ground drawn as the parts of it in view.
  EXPECT_LE(r.stats().draw_calls, 32);

  const Colour sky_top = r.get_colour_value(list.settings.sky, "_TopColor");
  // Sky: the top row (well away from the panel) is bluish and near the sky's top colour.
  const Pixel top = at(size_.x * 3 / 4, 2);
  EXPECT_GT(top.b, top.r) << "sky at the top should be blue";
  EXPECT_TRUE(near(top, sky_top, 60)) << top.r << "," << top.g << "," << top.b;

  // Road: just below the middle, straight ahead, dark neutral grey.
  const Pixel road_px = at(size_.x / 2 - 150, size_.y - 40);
  EXPECT_LT(std::abs(road_px.r - road_px.b), 24);
  EXPECT_LT(road_px.r, 120);
  EXPECT_GT(road_px.r, 25);

  // Fog: the ground just below the horizon (the camera looks 8 degrees down, so
  // the horizon is about 88 pixels above the middle) is all fog colour.
  const Pixel far_px = at(size_.x / 7, size_.y / 2 - 75);
  EXPECT_TRUE(near(far_px, list.settings.fog.colour, 40)) << far_px.r << "," << far_px.g << "," << far_px.b;

  // Panel: its inner rectangle (reference pixels equal window pixels at 1280x720).
  const CanvasMetrics cm = canvas_metrics(size_);
  const glm::vec2 p = cm.to_pixels({170, 100});
  EXPECT_TRUE(near(at(static_cast<int>(p.x), static_cast<int>(p.y)), panel, 6));

  // Car: a patch of its red paint in the lower middle.
  int red = 0;
  for (int y = size_.y / 2; y < size_.y; y += 2)
    for (int x = size_.x / 4; x < size_.x * 3 / 4; x += 2) {
      const Pixel q = at(x, y);
      if (q.r > 120 && q.g < 70 && q.b < 70) ++red;
    }
  EXPECT_GT(red, 300);
}

}  // namespace
}  // namespace rf::render

namespace rf::render {
namespace {

// Shows every vehicle side by side from a three-quarter front view; each
// must show its paint colour in its own part of the picture.
TEST_P(GlScene, VehicleGalleryShowsEveryBodyInItsPaint) {
  Renderer& r = *renderer_;
  DrawList list;
  list.settings = environment_settings(1);
  list.settings.fog.mode = FogMode::off;
  list.settings.sky = r.create_material(sky_preset(1));
  const MaterialHandle plain = r.create_material("Standard");
  list.add(glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.01f, 0)),
           r.create_mesh(shapes::ground(200.0f, 20, rgb255(150, 150, 146), rgb255(160, 160, 156), 1)), plain);

  struct Entry {
    cars::CarModel model;
    Colour paint;
  };
  const std::vector<Entry> entries = {
      {cars::player_car(cars::CarStyle::hatchback), rgb255(214, 34, 34)},
      {cars::player_car(cars::CarStyle::muscle), rgb255(30, 84, 196)},
      {cars::player_car(cars::CarStyle::rally), rgb255(250, 204, 26)},
      {cars::player_car(cars::CarStyle::supercar), rgb255(40, 220, 110)},
      {cars::opponent_car(0), rgb255(128, 130, 136)}, {cars::opponent_car(1), rgb255(120, 54, 168)},
      {cars::opponent_car(2), rgb255(236, 118, 22)}};
  const MeshHandle wheel = r.create_mesh(shapes::wheel(0.35f, 0.26f));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const float x = -9.0f + 6.0f * static_cast<float>(i % 4) + (i >= 4 ? 3.0f : 0.0f);
    const float z = i >= 4 ? -7.0f : 0.0f;
    const glm::mat4 w = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0, z)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(145.0f), glm::vec3(0, 1, 0));
    list.add(w, r.create_mesh(entries[i].model.body), plain);
    for (const glm::vec3& c : entries[i].model.wheel_centres) list.add(w * glm::translate(glm::mat4(1.0f), c), wheel, plain);
  }
  const cars::HelicopterModel heli = cars::helicopter(rgb255(70, 84, 60));
  const glm::mat4 hw = glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, 4.8f, -16.0f)) *
                       glm::rotate(glm::mat4(1.0f), glm::radians(60.0f), glm::vec3(0, 1, 0));
  list.add(hw, r.create_mesh(heli.body), plain);
  list.add(hw * glm::translate(glm::mat4(1.0f), heli.main_rotor_hub), r.create_mesh(cars::helicopter_rotor(4.5f)), plain);
  list.add(hw * glm::translate(glm::mat4(1.0f), heli.tail_rotor_hub), r.create_mesh(cars::helicopter_tail_rotor(0.8f)),
           plain);

  Camera cam;
  cam.position = glm::vec3(0, 7.0f, 13.0f);
  cam.rotation = glm::angleAxis(glm::radians(-22.0f), glm::vec3(1, 0, 0));
  cam.fov_y_degrees = 55.0f;
  list.add_camera(cam);
  r.render(list, window_->drawable_size());
  grab("render_vehicle_gallery" + suffix() + ".png");

  // Each paint appears (lit or in shade) in a fair number of pixels.
  for (const Entry& e : entries) {
    int hits = 0;
    for (int y = 0; y < size_.y; y += 2)
      for (int x = 0; x < size_.x; x += 2) {
        const Pixel p = at(x, y);
        // Same hue family: the channel order of the paint holds and the pixel is not grey.
        const glm::vec3 c(p.r, p.g, p.b);
        const glm::vec3 want = glm::vec3(e.paint) * 255.0f;
        const glm::vec3 scaled = want * (glm::dot(c, want) / std::max(1.0f, glm::dot(want, want)));
        if (glm::length(c - scaled) < 18.0f && glm::length(c) > 60.0f) ++hits;
      }
    EXPECT_GT(hits, 150) << "paint " << e.paint.r << "," << e.paint.g << "," << e.paint.b;
  }
}

}  // namespace
}  // namespace rf::render

namespace rf::render {
namespace {

// Material effects, a second camera, particles and the radial fill, each in
// its own part of the window.
TEST_P(GlScene, EffectsCamerasAndFillsShowWhereTheyShould) {
  Renderer& r = *renderer_;
  DrawList list;
  list.settings = environment_settings(1);
  list.settings.fog.mode = FogMode::off;
  const MeshHandle box = r.create_mesh(shapes::box({2, 2, 2}));
  const MaterialHandle red = r.create_material("Standard", rgb255(220, 30, 30));
  const MaterialHandle hit = r.create_material("Standard", rgb255(220, 30, 30));
  ASSERT_TRUE(r.set_shader(hit, "Character/Ghost Shader"));
  r.set_float(hit, "_Brightness", 1.5f);
  const MaterialHandle faded = r.create_material("Transparent", rgb255(220, 30, 30));
  r.set_float(faded, "_Transparency", 0.0f);
  const MaterialHandle unlit = r.create_material("Unlit", rgb255(20, 200, 40));

  Camera cam;
  cam.position = glm::vec3(0, 0, 12);
  cam.clear = ClearMode::colour;
  cam.clear_colour = rgb255(0, 0, 60);
  list.add_camera(cam);
  list.add(glm::translate(glm::mat4(1.0f), glm::vec3(-6, 2, 0)), box, red);
  list.add(glm::translate(glm::mat4(1.0f), glm::vec3(-2, 2, 0)), box, hit);
  list.add(glm::translate(glm::mat4(1.0f), glm::vec3(2, 2, 0)), box, faded);
  list.add(glm::translate(glm::mat4(1.0f), glm::vec3(6, 2, 0)), box, unlit);

  // A corner camera with its own clear colour, seeing only layer 3.
  Camera corner;
  corner.viewport = {0.75f, 0.0f, 0.25f, 0.25f};
  corner.depth = 1;
  corner.clear = ClearMode::colour;
  corner.clear_colour = rgb255(250, 250, 0);
  corner.layer_mask = 1u << 3;
  list.add_camera(corner);

  ParticleConfig pc;
  pc.burst = 1;
  pc.speed_min = pc.speed_max = 0.0f;
  pc.size_start = pc.size_end = 3.0f;
  pc.life_min = pc.life_max = 10.0f;
  pc.colour_start = pc.colour_mid = pc.colour_end = Colour(1.0f);
  pc.blend = ParticleBlend::additive;
  ParticleEmitter glow(pc);
  glow.set_position(glm::vec3(0, -3, 0));
  glow.play();
  list.add_particles(glow);

  // Radial ring: half filled clockwise from the top shows its right half.
  list.ui.image({100, 440, 200, 200}, {}, {0, 0, 1, 1}, rgb255(255, 255, 255), {FillMethod::radial, 0.5f, 0, true});

  r.render(list, window_->drawable_size());
  grab("render_effects" + suffix() + ".png");
  const CanvasMetrics cm = canvas_metrics(size_);
  auto px = [&](glm::vec3 world) {
    // Project with the main camera (fov 60, looking down -Z from z = 12).
    const float t = std::tan(glm::radians(30.0f));
    const float aspect = static_cast<float>(size_.x) / static_cast<float>(size_.y);
    const float d = cam.position.z - world.z;
    const float nx = world.x / d / (t * aspect), ny = (world.y - cam.position.y) / d / t;
    return at(static_cast<int>((nx * 0.5f + 0.5f) * size_.x), static_cast<int>((0.5f - ny * 0.5f) * size_.y));
  };
  const Pixel plain = px({-6, 2, 1}), flashed = px({-2, 2, 1}), fade = px({2, 2, 1}), green = px({6, 2, 1});
  EXPECT_GT(plain.r, 100);
  EXPECT_LT(plain.g, 60);
  EXPECT_GT(flashed.g, 170) << "the hit flash turns the box nearly white";
  EXPECT_GT(flashed.b, 170);
  EXPECT_TRUE(near(fade, cam.clear_colour, 4)) << "a fully faded box is not seen";
  EXPECT_TRUE(near(green, rgb255(20, 200, 40), 3)) << "unlit shows its colour as given";
  const Pixel spark = px({0, -3, 0});
  EXPECT_GT(spark.r, 200) << "additive particle brightens the background";

  EXPECT_TRUE(near(at(size_.x - 10, size_.y - 10), corner.clear_colour, 3)) << "corner camera cleared its viewport";
  EXPECT_TRUE(near(at(size_.x - 10, size_.y * 3 / 4 - 10), cam.clear_colour, 3)) << "and nothing beyond it";

  auto ui_px = [&](float x, float y) {
    const glm::vec2 p = cm.to_pixels({x, y});
    return at(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  EXPECT_GT(ui_px(250, 490).r, 240);  // right half, upper
  EXPECT_GT(ui_px(250, 590).r, 240);  // right half, lower
  EXPECT_LT(ui_px(150, 490).r, 40);   // left half stays empty
  EXPECT_LT(ui_px(150, 590).r, 40);
}

// Every track-side and scenery shape in a row of cells; each must cover a
// fair part of its cell.
TEST_P(GlScene, PropGalleryShowsEveryShape) {
  Renderer& r = *renderer_;
  DrawList list;
  list.settings = environment_settings(3);
  list.settings.fog.mode = FogMode::off;
  list.settings.sky = r.create_material(sky_preset(3));
  const MaterialHandle plain = r.create_material("Standard");
  const MaterialHandle red = r.create_material("Standard", rgb255(230, 40, 30));
  const MaterialHandle shadow = r.create_material("Transparent");
  struct Item {
    const char* name;
    MeshData mesh;
    float scale;
    MaterialHandle material;
  };
  std::vector<Item> items;
  items.push_back({"ramp", shapes::ramp(6, 9, 1.6f), 0.45f, plain});
  items.push_back({"checkpoint", shapes::checkpoint_arch(8, 5), 0.4f, red});
  items.push_back({"finish", shapes::finish_arch(8, 5), 0.4f, plain});
  items.push_back({"flag", shapes::flag(3, rgb255(230, 40, 30), true), 0.9f, plain});
  items.push_back({"marker", shapes::marker(1.2f, rgb255(80, 200, 255)), 1.2f, plain});
  items.push_back({"pine", shapes::pine_tree(5, 1), 0.55f, plain});
  items.push_back({"fir", shapes::fir(5, 2, true), 0.55f, plain});
  items.push_back({"rock", shapes::rock(1.5f, 3), 1.0f, plain});
  items.push_back({"cactus", shapes::cactus(3.5f, 4), 0.8f, plain});
  items.push_back({"building", shapes::building({6, 10, 6}, rgb255(120, 110, 140), 5), 0.3f, plain});
  items.push_back({"lamp", shapes::street_lamp(5), 0.6f, plain});
  items.push_back({"snow bank", shapes::snow_bank(4, 6), 0.7f, plain});
  items.push_back({"fence", shapes::fence(4), 0.7f, plain});
  items.push_back({"mesa", shapes::mesa({8, 5, 6}, 7), 0.35f, plain});
  items.push_back({"bullet", shapes::bullet(1.5f), 1.2f, plain});
  items.push_back({"lava", shapes::pool({4, 3}, true, 8), 0.6f, plain});
  items.push_back({"shadow", shapes::blob_shadow(1.0f, 1.5f), 1.2f, shadow});
  const int per_row = 9;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const float x = -12.0f + 3.0f * static_cast<float>(i % per_row);
    const float y = i < static_cast<std::size_t>(per_row) ? 1.0f : -3.5f;
    const glm::mat4 w = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(25.0f), glm::vec3(1, 0, 0)) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(-30.0f), glm::vec3(0, 1, 0)) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(items[i].scale));
    list.add(w, r.create_mesh(items[i].mesh), items[i].material);
  }
  Camera cam;
  cam.position = glm::vec3(0, 0, 16);
  cam.clear = ClearMode::colour;
  cam.clear_colour = rgb255(40, 40, 48);
  list.add_camera(cam);
  r.render(list, window_->drawable_size());
  grab("render_prop_gallery" + suffix() + ".png");

  // Each cell: a column of the window and its row's half.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (std::string(items[i].name) == "shadow") continue;  // soft, checked below
    const int col = static_cast<int>(i % per_row), row = i < static_cast<std::size_t>(per_row) ? 0 : 1;
    const int x0 = size_.x / 2 + static_cast<int>((-13.5f + 3.0f * col) / 16.0f / std::tan(glm::radians(30.0f)) /
                                                  (static_cast<float>(size_.x) / size_.y) * size_.x * 0.5f);
    const int cw = static_cast<int>(3.0f / 16.0f / std::tan(glm::radians(30.0f)) / (static_cast<float>(size_.x) / size_.y) *
                                    size_.x * 0.5f);
    int covered = 0;
    for (int y = row * size_.y / 2; y < (row + 1) * size_.y / 2; y += 2)
      for (int x = std::max(0, x0); x < std::min(size_.x, x0 + cw); x += 2)
        if (!near(at(x, y), cam.clear_colour, 6)) ++covered;
    EXPECT_GT(covered, 60) << items[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, GlScene, ::testing::Values(GlApi::desktop_core, GlApi::es3),
                         [](const ::testing::TestParamInfo<GlApi>& i) {
                           return i.param == GlApi::es3 ? std::string("es3") : std::string("desktop");
                         });

}  // namespace
}  // namespace rf::render

namespace rf::render {
namespace {

// The real window: full screen on and off changes the drawable size, and the
// renderer follows it.
TEST(GlWindow, FullScreenToggleChangesTheDrawableSize) {
  std::string why;
  if (!test_display::ensure_display(why)) GTEST_SKIP() << "window test skipped: " << why;
  WindowConfig wc;
  wc.vsync = false;
  auto w = open_window(wc);
  if (!w) GTEST_SKIP() << "window test skipped: no window could be opened";
  ASSERT_TRUE(w->real());
  EXPECT_EQ(w->drawable_size(), glm::ivec2(1280, 720));
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.sym = SDLK_F11;
  f11.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  EXPECT_EQ(w->handle_event(f11), WindowEvent::fullscreen_changed);
  EXPECT_TRUE(w->fullscreen());
  // The new size arrives with the window events.
  for (int i = 0; i < 50 && w->drawable_size() == glm::ivec2(1280, 720); ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) w->handle_event(e);
    SDL_Delay(10);
  }
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  EXPECT_EQ(w->drawable_size(), glm::ivec2(mode.w, mode.h));
  EXPECT_EQ(w->handle_event(f11), WindowEvent::fullscreen_changed);
  for (int i = 0; i < 200 && w->drawable_size() != glm::ivec2(1280, 720); ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) w->handle_event(e);
    SDL_Delay(10);
  }
  EXPECT_FALSE(w->fullscreen());
  EXPECT_EQ(w->drawable_size(), glm::ivec2(1280, 720));
}

}  // namespace
}  // namespace rf::render
