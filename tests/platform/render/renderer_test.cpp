// The render server without a GPU: handles, materials, textures, and what a
// draw list turns into (draw counts, culling, batching, order), seen through
// the null device and through a recording device.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/shapes.h"

namespace rf::render {
namespace {

// Records what the renderer asks a device to do.
struct Record {
  // Kept in call order, so an index here is also the position in the drawing order.
  std::vector<GpuMeshDraw> meshes;
  std::vector<GpuPass> passes;
  // The last uploaded buffer; a mesh draw points into it with first_instance and instance_count.
  std::vector<InstanceData> instances;
  int skies = 0;
  std::vector<GpuParticleDraw> particles;
  std::vector<GpuUiBatch> ui;
  // Counts first uploads and later updates alike, and runs on across frames.
  int texture_uploads = 0;
  std::map<std::uint32_t, std::size_t> live_meshes;  // device slot: triangles
  int calls = 0;
  bool window_cleared = false;
};

// Stands in for a graphics device and writes what it is asked into a Record owned by the test. It
// holds only a reference, so the Record must outlive the renderer that owns the device.
class RecordingDevice final : public GpuDevice {
 public:
  explicit RecordingDevice(Record& r) : r_(r) {}
  bool draws() const override { return false; }
  // Keeps just the triangle count per slot, which is enough to see how a mesh was divided and
  // whether its slots are released. Returning true reports the upload as successful.
  bool create_mesh(std::uint32_t slot, const MeshData& d) override {
    r_.live_meshes[slot] = d.triangle_count();
    return true;
  }
  void destroy_mesh(std::uint32_t slot) override { r_.live_meshes.erase(slot); }
  bool set_texture(std::uint32_t, int, int, TextureFormat, const std::uint8_t*, const TextureOptions&) override {
    ++r_.texture_uploads;
    return true;
  }
  void destroy_texture(std::uint32_t) override {}
  // Starts a fresh record, so each test sees only its latest frame. Upload counts and live meshes
  // belong to resources rather than to a frame, so they are taken out before the reset and put
  // back after it.
  void begin_frame(glm::ivec2, bool clear) override {
    const int uploads = r_.texture_uploads;
    auto live = std::move(r_.live_meshes);
    r_ = Record{};
    r_.texture_uploads = uploads;
    r_.live_meshes = std::move(live);
    r_.window_cleared = clear;
  }
  void upload_instances(std::span<const InstanceData> d) override { r_.instances.assign(d.begin(), d.end()); }
  void upload_particles(std::span<const ParticleVertex>) override {}
  void begin_pass(const GpuPass& p) override { r_.passes.push_back(p); }
  void draw_mesh(const GpuMeshDraw& d) override {
    r_.meshes.push_back(d);
    ++r_.calls;
  }
  void draw_sky(const GpuSky&) override {
    ++r_.skies;
    ++r_.calls;
  }
  void draw_particles(const GpuParticleDraw& d) override {
    r_.particles.push_back(d);
    ++r_.calls;
  }
  void draw_ui(std::span<const UiVertex>, std::span<const GpuUiBatch> b, glm::vec2) override {
    r_.ui.assign(b.begin(), b.end());
    // One call per batch, unlike the other draws, because a single draw_ui carries all the batches
    // of the interface.
    r_.calls += static_cast<int>(b.size());
  }
  void end_frame() override {}
  void finish() override {}
  bool read_pixels(std::vector<std::uint8_t>&, glm::ivec2&) override { return false; }
  int draw_calls() const override { return r_.calls; }

 private:
  Record& r_;
};

// Counts log lines so tests can see that a bad call was reported.
class LogCount {
 public:
  // Quiet mode is on while the object lives, yet the sink still receives each line. The sink
  // captures this, so the destructor must remove it before the object goes away.
  LogCount() {
    log::set_quiet(true);
    id_ = log::add_sink([this](log::Level, std::string_view) { ++lines; });
  }
  ~LogCount() {
    log::remove_sink(id_);
    log::set_quiet(false);
  }
  int lines = 0;

 private:
  int id_;
};

// With no rotation set the view runs along -z from z = 10, so an object at z = -80 is about 90
// units away. The distances in the culling and fog tests rest on this.
Camera looking_down_minus_z() {
  Camera c;
  c.position = glm::vec3(0, 2, 10);
  return c;
}

glm::mat4 at(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }

TEST(RenderResources, HandlesDieWithTheirResourceAndAreNotReused) {
  auto r = create_null_renderer();
  EXPECT_FALSE(r->draws());
  const MeshHandle a = r->create_mesh(shapes::box({1, 1, 1}));
  ASSERT_TRUE(r->valid(a));
  // Six faces with four vertices each: corners are not shared between faces, since each face needs
  // its own normals.
  EXPECT_EQ(r->mesh_info(a)->vertex_count, 24u);
  EXPECT_EQ(r->mesh_count(), 1);
  r->destroy_mesh(a);
  EXPECT_FALSE(r->valid(a));
  EXPECT_EQ(r->mesh_info(a), nullptr);
  // The slot comes back with a new generation: the old handle stays dead.
  const MeshHandle b = r->create_mesh(shapes::box({2, 2, 2}));
  // Both handles name the same slot, so only the generation tells the dead one from the live one.
  EXPECT_EQ(a.index, b.index);
  EXPECT_FALSE(r->valid(a));
  EXPECT_TRUE(r->valid(b));
  r->destroy_mesh(a);  // a stale destroy leaves the live mesh alone
  EXPECT_TRUE(r->valid(b));
  EXPECT_FALSE(r->valid(MeshHandle{}));
  // An index beyond any slot handed out must be answered with false, not looked up.
  EXPECT_FALSE(r->valid(MeshHandle{999, 1}));
}

TEST(RenderResources, MeshBoundsAndSphereComeFromTheData) {
  auto r = create_null_renderer();
  MeshData m = shapes::box({2, 4, 6});
  // Moving the box off the origin shows that the centre is computed from the vertices and not
  // assumed to be zero.
  for (auto& p : m.positions) p += glm::vec3(10, 0, 0);
  const MeshInfo* info = r->mesh_info(r->create_mesh(m));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->sphere_centre, glm::vec3(10, 0, 0));
  // The sphere reaches a corner, at half the size on each axis: the length of (1, 2, 3), about
  // 3.74.
  EXPECT_NEAR(info->sphere_radius, glm::length(glm::vec3(1, 2, 3)), 1e-5f);
}

TEST(RenderResources, BadDataIsLoggedAndGivesAnUnsetHandle) {
  auto r = create_null_renderer();
  LogCount logs;
  MeshData broken = shapes::box({1, 1, 1});
  // Three texture coordinates against 24 positions: the arrays of a mesh must agree in length.
  broken.uvs.resize(3);
  EXPECT_FALSE(r->create_mesh(broken).set());
  EXPECT_FALSE(r->create_mesh(MeshData{}).set());
  // Ten bytes are too few for both formats: 4 x 4 pixels need 64 bytes as RGBA and 16 as alpha
  // only.
  const std::vector<std::uint8_t> few(10);
  EXPECT_FALSE(r->create_texture(4, 4, few).set());
  EXPECT_FALSE(r->create_texture(0, 4, few).set());
  EXPECT_FALSE(r->create_alpha_texture(4, 4, few).set());
  EXPECT_FALSE(r->load_texture("/nonexistent/picture.png").set());
  // One line for each of the six refused calls, so none fails silently and none reports twice.
  EXPECT_EQ(logs.lines, 6);
}

TEST(RenderResources, TexturesKeepTheirSize) {
  auto r = create_null_renderer();
  const std::vector<std::uint8_t> px(8 * 4 * 4, 255);
  const TextureHandle t = r->create_texture(8, 4, px);
  EXPECT_EQ(r->texture_size(t), glm::ivec2(8, 4));
  r->destroy_texture(t);
  // A destroyed texture reports a zero size instead of its old one.
  EXPECT_EQ(r->texture_size(t), glm::ivec2(0));
}

TEST(RenderResources, TextureLoadsFromAPngFile) {
  auto r = create_null_renderer();
  const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255,
                                        1, 2, 3, 255, 4, 5, 6, 255};
  const std::string path = ::testing::TempDir() + "render_test_texture.png";
  ASSERT_TRUE(write_png(path, {3, 2}, px));
  const TextureHandle t = r->load_texture(path);
  ASSERT_TRUE(r->valid(t));
  EXPECT_EQ(r->texture_size(t), glm::ivec2(3, 2));

  // The same file from memory, as a download would hand it over.
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators copy the raw bytes without skipping whitespace, which would corrupt a
  // PNG. The extra parentheses keep the line from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TextureHandle m = r->decode_texture(bytes);
  ASSERT_TRUE(r->valid(m));
  EXPECT_EQ(r->texture_size(m), glm::ivec2(3, 2));
  // Created only after the good decodes, so it counts just the two refusals below.
  LogCount logs;
  const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_FALSE(r->decode_texture(junk).set());
  EXPECT_FALSE(r->decode_texture({}).set());
  EXPECT_EQ(logs.lines, 2);
}

TEST(RenderResources, AtlasUploadsOnlyWhenItsVersionChanges) {
  Record rec;
  Renderer r(std::make_unique<RecordingDevice>(rec));
  std::vector<std::uint8_t> atlas(64 * 64, 0);
  const TextureHandle t = r.create_alpha_texture(64, 64, atlas);
  ASSERT_TRUE(t.set());
  // Creating the texture may upload by itself, so later uploads are counted from here.
  const int after_create = rec.texture_uploads;
  // The first call with version 1 uploads although the bytes are unchanged; the second is skipped
  // but still returns true. Only the version is compared, so a caller that edits the atlas must
  // also change the version.
  EXPECT_TRUE(r.update_alpha_texture(t, 64, 64, atlas, 1));
  EXPECT_TRUE(r.update_alpha_texture(t, 64, 64, atlas, 1));
  EXPECT_EQ(rec.texture_uploads, after_create + 1);
  // The buffer must match the new size: 128 * 64 = 8192 bytes, twice the old 4096.
  atlas.resize(128 * 64);
  EXPECT_TRUE(r.update_alpha_texture(t, 128, 64, atlas, 2));  // grown atlas
  EXPECT_EQ(r.texture_size(t), glm::ivec2(128, 64));
  EXPECT_EQ(rec.texture_uploads, after_create + 2);
  LogCount logs;
  const std::vector<std::uint8_t> rgba(4, 255);
  EXPECT_FALSE(r.update_alpha_texture(r.create_texture(1, 1, rgba), 1, 1, atlas, 3));  // not an alpha texture
  EXPECT_EQ(logs.lines, 1);
}

TEST(RenderMaterials, ValuesShaderSwapsAndClones) {
  auto r = create_null_renderer();
  const MaterialHandle m = r->create_material("Standard", rgb255(255, 0, 0));
  ASSERT_TRUE(r->valid(m));
  EXPECT_EQ(r->material(m)->shader, ShaderKind::standard);
  EXPECT_EQ(r->material(m)->colour, rgb255(255, 0, 0));

  ASSERT_TRUE(r->set_shader(m, "Character/Ghost Shader"));
  r->set_float(m, "_Brightness", 1.5f);
  EXPECT_EQ(r->material(m)->shader, ShaderKind::ghost);
  EXPECT_FLOAT_EQ(r->get_float(m, "_Brightness"), 1.5f);
  r->set_float(m, "_Brightness", 0.0f);  // overwrite, not a second entry
  // The fallback of 7 is for missing names only; a stored zero must win over it.
  EXPECT_FLOAT_EQ(r->get_float(m, "_Brightness", 7.0f), 0.0f);
  EXPECT_EQ(r->material(m)->floats.size(), 1u);
  EXPECT_FLOAT_EQ(r->get_float(m, "_Missing", 7.0f), 7.0f);

  r->set_colour_value(m, "_EmissionColor", Colour(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(r->get_colour_value(m, "_EmissionColor"), Colour(0.1f, 0.2f, 0.3f, 1));
  r->set_texture_offset(m, {0.5f, 0.25f});
  r->set_texture_scale(m, {2, 3});

  // The clone copies the values as they are now, with _Brightness at 0, so the 9 written to the
  // source afterwards must not show up in it.
  const MaterialHandle c = r->clone_material(m);
  r->set_float(m, "_Brightness", 9.0f);
  EXPECT_FLOAT_EQ(r->get_float(c, "_Brightness"), 0.0f);  // the clone is its own
  EXPECT_EQ(r->material(c)->texture_offset, glm::vec2(0.5f, 0.25f));
  EXPECT_EQ(r->material(c)->texture_scale, glm::vec2(2, 3));

  r->destroy_material(m);
  EXPECT_FALSE(r->valid(m));
  // Reading through a dead handle gives the caller's fallback, just as a missing name does.
  EXPECT_FLOAT_EQ(r->get_float(m, "_Brightness", -1.0f), -1.0f);
  r->set_float(m, "_Brightness", 1.0f);  // on a dead handle: ignored
  EXPECT_TRUE(r->valid(c));
}

TEST(RenderMaterials, UnknownShaderNamesAreReported) {
  auto r = create_null_renderer();
  LogCount logs;
  // An unknown name at creation still gives a usable material, with the standard shader; in
  // set_shader it returns false and leaves the shader alone. Each case logs one line.
  const MaterialHandle m = r->create_material("Legacy/Bumped Diffuse");
  EXPECT_EQ(r->material(m)->shader, ShaderKind::standard);
  EXPECT_FALSE(r->set_shader(m, "Nope"));
  EXPECT_EQ(r->material(m)->shader, ShaderKind::standard);
  EXPECT_EQ(logs.lines, 2);
  for (ShaderKind k : {ShaderKind::standard, ShaderKind::unlit, ShaderKind::ghost, ShaderKind::transparent,
                       ShaderKind::skybox}) {
    ShaderKind back;
    // Goes from kind to name and back, so a kind whose name is missing from the lookup or shared
    // with another kind fails here.
    ASSERT_TRUE(shader_from_name(shader_name(k), back));
    EXPECT_EQ(back, k);
  }
}

TEST(RenderMaterials, SkyPresetsDifferPerEnvironmentAndRotate) {
  std::vector<Colour> tops;
  for (int env = 1; env <= 4; ++env) {
    const MaterialDesc d = sky_preset(env);
    EXPECT_EQ(d.shader, ShaderKind::skybox);
    EXPECT_TRUE(d.has_float("_Rotation"));
    tops.push_back(d.get_colour("_TopColor"));
  }
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(tops[i], tops[j]);
  EXPECT_GT(tops[0].b, tops[0].r);  // environment 1 is blue above
  // An environment number out of range falls back to the first preset.
  EXPECT_EQ(sky_preset(99).get_colour("_TopColor"), tops[0]);
}

// A renderer on the recording device, with two meshes, three materials and one camera. The draw
// list stays filled between renders, so a test can change one thing, render again and compare.
class DrawCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = std::make_unique<Renderer>(std::make_unique<RecordingDevice>(rec));
    box = renderer->create_mesh(shapes::box({1, 1, 1}));
    ball = renderer->create_mesh(shapes::rock(1, 1));
    red = renderer->create_material("Standard", rgb255(255, 0, 0));
    blue = renderer->create_material("Standard", rgb255(0, 0, 255));
    glass = renderer->create_material("Transparent");
    list.add_camera(looking_down_minus_z());
  }
  // The window size behind the viewport and scissor numbers in the tests below.
  void render() { renderer->render(list, {1280, 720}); }

  // Declared before the renderer so that it is destroyed after it; the device writes into it
  // through a reference.
  Record rec;
  std::unique_ptr<Renderer> renderer;
  MeshHandle box, ball;
  MaterialHandle red, blue, glass;
  DrawList list;
};

TEST_F(DrawCounts, EqualMeshAndMaterialBatchIntoOneInstancedDraw) {
  for (int i = 0; i < 50; ++i) list.add(at(float(i % 10) - 5, 0, -float(i)), box, red);
  render();
  EXPECT_EQ(renderer->stats().draw_calls, 1);
  EXPECT_EQ(renderer->stats().instances_drawn, 50);
  // A box is 12 triangles, two for each of its six faces, and instancing must count them for each
  // of the 50 copies.
  EXPECT_EQ(renderer->stats().triangles, 50 * 12);
  ASSERT_EQ(rec.meshes.size(), 1u);
  EXPECT_EQ(rec.meshes[0].instance_count, 50u);
  EXPECT_EQ(rec.instances.size(), 50u);
}

TEST_F(DrawCounts, EachMeshMaterialPairIsOneDraw) {
  // The expected draws follow the distinct pairs, not the instances: 3 red and 3 blue boxes give
  // 2. The empty row gives 0 even with a camera, as no sky material is set.
  const struct {
    int boxes_red, boxes_blue, balls_red;
    int draws;
  } cases[] = {{1, 0, 0, 1}, {3, 3, 0, 2}, {2, 2, 2, 3}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    list.instances.clear();
    for (int i = 0; i < c.boxes_red; ++i) list.add(at(0, 0, -float(i)), box, red);
    for (int i = 0; i < c.boxes_blue; ++i) list.add(at(1, 0, -float(i)), box, blue);
    for (int i = 0; i < c.balls_red; ++i) list.add(at(2, 0, -float(i)), ball, red);
    render();
    EXPECT_EQ(renderer->stats().draw_calls, c.draws) << c.boxes_red << "/" << c.boxes_blue << "/" << c.balls_red;
  }
}

TEST_F(DrawCounts, NullRendererCountsTheSameDraws) {
  auto null = create_null_renderer();
  const MeshHandle b = null->create_mesh(shapes::box({1, 1, 1}));
  const MaterialHandle m1 = null->create_material("Standard"), m2 = null->create_material("Unlit");
  DrawList l;
  l.add_camera(looking_down_minus_z());
  l.settings.sky = null->create_material(sky_preset(2));
  // The materials alternate, so neighbours in the list never match; the renderer must group them
  // itself to get from 20 instances to two draws.
  for (int i = 0; i < 20; ++i) l.add(at(0, 0, -float(i)), b, i % 2 ? m1 : m2);
  ParticleEmitter e(particle_presets::hit_sparks());
  // The burst comes out in play(), so there are particles to draw without an update.
  e.play();
  l.add_particles(e);
  l.ui.rect({0, 0, 10, 10}, Colour(1.0f));
  null->render(l, {1280, 720});
  // Two mesh draws, the sky, one particle emitter and one 2D batch.
  EXPECT_EQ(null->stats().draw_calls, 5);
  EXPECT_EQ(null->stats().mesh_draws, 2);
  EXPECT_EQ(null->stats().particle_draws, 1);
  EXPECT_EQ(null->stats().ui_draws, 1);
  EXPECT_FALSE(null->save_screenshot(::testing::TempDir() + "never.png"));
}

TEST_F(DrawCounts, InstancesOutOfViewOrLayerAreCulled) {
  list.add(at(0, 0, -20), box, red);       // in front
  list.add(at(0, 0, 40), box, red);        // behind the camera
  list.add(at(500, 0, -20), box, red);     // far to the side
  list.add(at(0, 0, -2000), box, red);     // beyond the far plane
  list.add(at(0, 0, -15), box, red, 5);    // on layer 5
  // Clears bit 5 alone, so the camera sees every layer but that one. The instance it rejects is
  // counted as culled along with the three outside the view.
  list.cameras[0].layer_mask = ~(1u << 5);
  render();
  EXPECT_EQ(renderer->stats().instances_drawn, 1);
  EXPECT_EQ(renderer->stats().instances_culled, 4);
  // A big scale brings the side box's sphere back into view.
  list.instances[2].world = at(40, 0, -20) * glm::scale(glm::mat4(1.0f), glm::vec3(60.0f));
  // The unit box has a sphere radius of 0.87, which the scale turns into about 52. That is more
  // than the 40 units to the side, so the sphere crosses the view axis; culling with the unscaled
  // radius would lose the box.
  render();
  EXPECT_EQ(renderer->stats().instances_drawn, 2);
}

TEST_F(DrawCounts, TotalFogIsADrawDistanceForFoggedCamerasOnly) {
  list.settings.fog.mode = FogMode::linear;
  list.settings.fog.start = 0.0f;
  list.settings.fog.end = 100.0f;
  list.add(at(0, 0, -80), box, red);   // 90 units away: inside the fog
  list.add(at(0, 0, -150), box, red);  // 160 units away: lost in it
  render();
  EXPECT_EQ(renderer->stats().instances_drawn, 1);
  // The fog limit is applied per camera, so the same scene now shows both boxes.
  list.cameras[0].fog = false;  // the minimap sees through
  render();
  EXPECT_EQ(renderer->stats().instances_drawn, 2);
  list.cameras[0].fog = true;
  list.settings.fog.mode = FogMode::exponential;
  // At 90 units e^(-4.5) leaves 0.011, still above 1/256 = 0.0039, so the near box stays; at 160
  // units e^(-8) leaves 0.0003 and the far one goes.
  list.settings.fog.density = 0.05f;  // under 1/256 left beyond about 111 units
  render();
  EXPECT_EQ(renderer->stats().instances_drawn, 1);
  // The far box now keeps e^(-1.6), about 0.2 of its colour, so both must be drawn.
  list.settings.fog.density = 0.01f;
  render();
  EXPECT_EQ(renderer->stats().instances_drawn, 2);
}

TEST_F(DrawCounts, LargeMeshesAreCulledPartByPartAndKeepEveryTriangle) {
  // A level-sized ground: one mesh of many triangles, most of it out of view.
  const MeshData data = shapes::ground(1400.0f, 40, rgb255(100, 130, 90), rgb255(110, 140, 95), 5);
  const std::size_t total = data.triangle_count();
  ASSERT_GE(total, 2000u);
  // Tells the slots of the new parts from those of the box and the ball, and serves at the end to
  // show that nothing is left behind.
  const auto before = rec.live_meshes;
  const MeshHandle big = renderer->create_mesh(data);
  ASSERT_TRUE(renderer->valid(big));
  EXPECT_EQ(renderer->mesh_info(big)->index_count, data.indices.size()) << "the handle still describes the whole mesh";
  std::size_t made = 0;
  for (const auto& [slot, tris] : rec.live_meshes)
    if (!before.count(slot)) made += tris;
  EXPECT_EQ(made, total) << "the parts hold every triangle once";
  // More than one added slot proves that the mesh was really split on the device, although the
  // caller holds a single handle.
  EXPECT_GT(rec.live_meshes.size(), before.size() + 1);

  // Seen from a car on it, with fog: only the parts near the view are drawn.
  list.settings.fog.mode = FogMode::linear;
  list.settings.fog.start = 0.0f;
  list.settings.fog.end = 130.0f;
  list.add(glm::mat4(1.0f), big, red);
  render();
  EXPECT_GT(renderer->stats().triangles, 0);
  EXPECT_LT(renderer->stats().triangles, static_cast<int>(total) / 4);
  EXPECT_GT(renderer->stats().mesh_draws, 1);
  // An instance with some parts in view is not a culled one; the skipped parts show only in the
  // triangle count.
  EXPECT_EQ(renderer->stats().instances_culled, 0);

  // From high above with nothing culled, every triangle is drawn once.
  Camera above;
  above.position = glm::vec3(0, 900, 0);
  // A quarter turn about x swings the view from -z to straight down.
  above.rotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
  above.orthographic = true;
  // Covers 1600 units from top to bottom, and more across in a wide window, so the whole 1400-unit
  // ground fits. The far plane at 2000 lies well beyond the 900 units down to it.
  above.ortho_half_height = 800.0f;
  above.far_clip = 2000.0f;
  above.fog = false;
  list.cameras = {above};
  render();
  EXPECT_EQ(renderer->stats().triangles, static_cast<int>(total));

  // Out of view altogether it counts as one culled instance; destroyed, every part goes.
  list.cameras = {looking_down_minus_z()};
  list.instances[0].world = at(0, 5000, 0);
  render();
  EXPECT_EQ(renderer->stats().triangles, 0);
  EXPECT_EQ(renderer->stats().instances_culled, 1);
  renderer->destroy_mesh(big);
  // Compares slots and triangle counts, so both a leaked part and a wrongly removed box or ball
  // would show.
  EXPECT_EQ(rec.live_meshes, before);
}

TEST_F(DrawCounts, DeadHandlesAreSkipped) {
  list.add(at(0, 0, -5), box, red);
  // Three kinds of dead handle follow: a mesh that was never created, an unset material and a
  // destroyed one. Each drops its own instance and leaves the first box drawn.
  list.add(at(0, 0, -6), MeshHandle{77, 1}, red);
  list.add(at(0, 0, -7), box, MaterialHandle{});
  const MaterialHandle gone = renderer->create_material("Standard");
  renderer->destroy_material(gone);
  list.add(at(0, 0, -8), box, gone);
  render();
  EXPECT_EQ(renderer->stats().instances_drawn, 1);
  EXPECT_EQ(renderer->stats().draw_calls, 1);
}

TEST_F(DrawCounts, TransparentDrawsComeAfterOpaqueFromFarToNear) {
  list.add(at(0, 0, -5), box, glass);
  list.add(at(0, 0, -30), box, glass);
  list.add(at(0, 0, -10), box, red);
  // The ball lies between the two glass boxes, so the boxes cannot share a draw even though their
  // mesh and material are equal: for transparent surfaces the distance order outranks batching.
  list.add(at(0, 0, -15), ball, glass);
  render();
  ASSERT_EQ(rec.meshes.size(), 4u);
  EXPECT_EQ(rec.meshes[0].material.kind, ShaderKind::standard);
  std::vector<float> z;
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(rec.meshes[i].material.kind, ShaderKind::transparent);
    // The fourth column of the model matrix holds the translation, so this reads back the z given
    // to at().
    z.push_back(rec.instances[rec.meshes[i].first_instance].model[3].z);
  }
  EXPECT_EQ(z, (std::vector<float>{-30, -15, -5}));
}

TEST_F(DrawCounts, MaterialValuesReachTheDevice) {
  renderer->set_shader(red, "Character/Ghost Shader");
  renderer->set_float(red, "_Brightness", 1.5f);
  renderer->set_float(glass, "_Transparency", 0.25f);
  renderer->set_texture_offset(blue, {0.5f, 0.0f});
  renderer->set_texture_scale(blue, {4.0f, 1.0f});
  list.add(at(0, 0, -5), box, red);
  list.add(at(0, 0, -6), box, glass);
  list.add(at(0, 0, -7), box, blue);
  render();
  ASSERT_EQ(rec.meshes.size(), 3u);
  // Tells the draws apart by material kind, so the test does not depend on the order in which
  // opaque draws are sorted.
  for (const GpuMeshDraw& d : rec.meshes) {
    if (d.material.kind == ShaderKind::ghost) {
      EXPECT_GT(d.material.flash, 0.5f);
    } else if (d.material.kind == ShaderKind::transparent) {
      EXPECT_FLOAT_EQ(d.material.alpha, 0.25f);
    } else {
      // Scale goes in the first two components and offset in the last two.
      EXPECT_EQ(d.material.texture_st, glm::vec4(4, 1, 0.5f, 0));
    }
  }
  // Flash back off after the hit.
  renderer->set_float(red, "_Brightness", 0.0f);
  render();
  for (const GpuMeshDraw& d : rec.meshes) {
    if (d.material.kind == ShaderKind::ghost) {
      EXPECT_FLOAT_EQ(d.material.flash, 0.0f);
    }
  }
}

TEST_F(DrawCounts, CamerasDrawByDepthWithTheirOwnViewportAndFog) {
  list.settings.fog.mode = FogMode::linear;
  list.settings.sky = renderer->create_material(sky_preset(1));
  list.add(at(0, 0, -5), box, red);
  Camera minimap = looking_down_minus_z();
  minimap.depth = 5;
  minimap.viewport = {0.75f, 0.75f, 0.25f, 0.25f};
  minimap.fog = false;
  minimap.clear = ClearMode::depth_only;
  Camera first = looking_down_minus_z();
  first.depth = -1;
  // Covering only half the window also keeps this camera from hiding the one beneath it, which
  // would drop a pass.
  list.cameras[0].viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half, over the full-window one
  list.cameras.push_back(minimap);
  list.cameras.push_back(first);
  render();
  ASSERT_EQ(rec.passes.size(), 3u);
  // The passes come out by depth, not in list order: the camera added last has depth -1 and draws
  // first, the minimap with 5 draws last.
  EXPECT_EQ(rec.passes[0].viewport, glm::ivec4(0, 0, 1280, 720));
  EXPECT_EQ(rec.passes[1].viewport, glm::ivec4(640, 0, 640, 720));
  // The fractions scale with the window: 0.75 * 1280 = 960 and 0.75 * 720 = 540, with a quarter of
  // each side as the size.
  EXPECT_EQ(rec.passes[2].viewport, glm::ivec4(960, 540, 320, 180));
  EXPECT_EQ(rec.passes[2].fog.mode, FogMode::off);
  EXPECT_EQ(rec.passes[0].fog.mode, FogMode::linear);
  EXPECT_EQ(renderer->stats().cameras, 3);
  // Two cameras clear to the sky; the minimap draws over them.
  EXPECT_EQ(rec.skies, 2);
  // The box once per camera, plus the two skies.
  EXPECT_EQ(renderer->stats().draw_calls, 3 + 2);
  // A camera with an empty viewport draws nothing.
  list.cameras[0].viewport = {0.5f, 0.5f, 0.0f, 0.3f};
  render();
  EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(DrawCounts, CamerasHiddenByALaterFullWindowClearAreNotDrawn) {
  list.settings.sky = renderer->create_material(sky_preset(1));
  list.add(at(0, 0, -5), box, red);
  Camera shake = looking_down_minus_z();  // over the chase camera, the whole window
  shake.depth = 1;
  Camera minimap = looking_down_minus_z();
  minimap.depth = 5;
  minimap.viewport = {0.75f, 0.75f, 0.25f, 0.25f};
  minimap.clear = ClearMode::colour;
  // A camera is skipped only when a later one covers the whole window and also clears its colour.
  // Clearing depth alone keeps the earlier picture, and half a window leaves part of it showing,
  // so those rows keep all three passes.
  const struct {
    ClearMode shake_clear;
    Rect shake_viewport;
    std::size_t passes;
  } cases[] = {
      {ClearMode::sky, {0, 0, 1, 1}, 2},             // the chase camera is hidden
      {ClearMode::colour, {0, 0, 1, 1}, 2},          // likewise
      {ClearMode::depth_only, {0, 0, 1, 1}, 3},      // draws over it
      {ClearMode::sky, {0, 0, 1, 0.5f}, 3},          // covers only half
  };
  for (const auto& c : cases) {
    // The cameras are rebuilt for each row so that no clear mode or viewport carries over from the
    // row before.
    list.cameras = {looking_down_minus_z(), shake, minimap};
    list.cameras[1].clear = c.shake_clear;
    list.cameras[1].viewport = c.shake_viewport;
    render();
    ASSERT_EQ(rec.passes.size(), c.passes) << static_cast<int>(c.shake_clear);
    EXPECT_EQ(rec.passes.back().viewport, glm::ivec4(960, 540, 320, 180)) << "the minimap still draws last";
  }
}

TEST_F(DrawCounts, WindowIsBlankedOnlyWhenNoCameraClearsAllOfIt) {
  render();
  EXPECT_FALSE(rec.window_cleared);  // the full-window sky camera clears
  // Half a window is cleared by the camera, so the other half would keep old pixels unless the
  // whole window is blanked first.
  list.cameras[0].viewport = {0.0f, 0.0f, 0.5f, 1.0f};
  render();
  EXPECT_TRUE(rec.window_cleared);
  list.cameras[0].viewport = {0.0f, 0.0f, 1.0f, 1.0f};
  // The full window is covered again, but only its depth is cleared, so the colour still has to be
  // blanked.
  list.cameras[0].clear = ClearMode::depth_only;
  render();
  EXPECT_TRUE(rec.window_cleared);
  list.cameras.clear();  // a 2D-only screen
  list.ui.rect({0, 0, 10, 10}, Colour(1.0f));
  render();
  EXPECT_TRUE(rec.window_cleared);
}

TEST_F(DrawCounts, SkyFallsBackToFogColourWithoutASkyMaterial) {
  list.settings.fog.mode = FogMode::exponential;
  list.settings.fog.colour = rgb255(87, 80, 67);
  render();
  ASSERT_EQ(rec.passes.size(), 1u);
  EXPECT_EQ(rec.skies, 0);
  // The camera still asks for a sky; with none to draw, the pass clears to the fog colour so that
  // the background matches what distant objects fade into.
  EXPECT_EQ(rec.passes[0].clear_colour, rgb255(87, 80, 67));
  // A non-sky material as the sky is ignored too.
  list.settings.sky = red;
  render();
  EXPECT_EQ(rec.skies, 0);
}

TEST_F(DrawCounts, ParticleEmittersAreOneDrawEachWhenTheyHaveParticles) {
  ParticleEmitter boom(particle_presets::explosion()), idle(particle_presets::smoke_trail());
  boom.play();
  list.add_particles(boom);
  list.add_particles(idle);  // never played: no particles, no draw
  render();
  ASSERT_EQ(rec.particles.size(), 1u);
  // One quad per particle, all in a single draw.
  EXPECT_EQ(rec.particles[0].quad_count, boom.particles().size());
  EXPECT_EQ(renderer->stats().particles, static_cast<int>(boom.particles().size()));
  list.particles[0].layer = 3;
  // Only layer 0 is left in the mask, so the emitter on layer 3 is hidden by the same rule as
  // meshes.
  list.cameras[0].layer_mask = 1u;
  render();
  EXPECT_TRUE(rec.particles.empty());
}

TEST_F(DrawCounts, TwoDimensionalBatchesBreakOnTextureAndClip) {
  const std::vector<std::uint8_t> px(4, 255);
  const TextureHandle tex = renderer->create_texture(1, 1, px);
  list.ui.rect({0, 0, 10, 10}, Colour(1.0f));
  // Plain and rounded rectangles both go without a texture, so they share the first batch.
  list.ui.rounded_rect({0, 20, 10, 10}, 3, Colour(1.0f));
  list.ui.image({0, 40, 10, 10}, tex);
  list.ui.image({0, 60, 10, 10}, tex);
  // A new clip starts a new batch even though the texture stays the same. The image under it lies
  // wholly outside the clip, yet its batch is still sent: clipping is left to the scissor.
  list.ui.push_clip({100, 100, 50, 50});
  list.ui.image({0, 80, 10, 10}, tex);
  list.ui.pop_clip();
  // Untextured and unclipped like the first batch, but it cannot join it, because batches must
  // keep the order in which things were drawn.
  list.ui.line({0, 0}, {10, 10}, 2, Colour(1.0f));
  render();
  ASSERT_EQ(rec.ui.size(), 4u);
  EXPECT_EQ(rec.ui[0].texture, 0u);
  EXPECT_EQ(rec.ui[1].texture, tex.index);
  // Two images at six vertices each, two triangles per quad.
  EXPECT_EQ(rec.ui[1].vertex_count, 12u);
  // Clip in window pixels from the bottom-left: canvas y 100..150 of 720.
  EXPECT_EQ(rec.ui[2].scissor, glm::ivec4(100, 720 - 150, 50, 50));
  // A negative width marks a batch without a scissor.
  EXPECT_LT(rec.ui[3].scissor.z, 0);
  EXPECT_EQ(renderer->stats().ui_draws, 4);
}

}  // namespace
}  // namespace rf::render

namespace rf::render {
namespace {

TEST(RenderSettings, EnvironmentsCarryTheirFogTable) {
  const struct {
    int env;
    FogMode mode;
    Colour colour;
  } cases[] = {
      {1, FogMode::linear, rgb255(150, 186, 205)},
      {2, FogMode::exponential, rgb255(87, 80, 67)},
      {3, FogMode::linear, rgb255(219, 199, 207)},
      {4, FogMode::linear, rgb255(228, 228, 238)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    const SceneSettings s = environment_settings(c.env);
    EXPECT_EQ(s.fog.mode, c.mode);
    EXPECT_EQ(s.fog.colour, c.colour);
    // Each mode has its own parameters: linear fog is described by start and end, exponential fog
    // by density, so only the ones in use are checked.
    if (c.mode == FogMode::linear) {
      // A start behind the camera means there is some fog at distance zero already: 7 of the 136
      // units of the ramp, about 5 percent.
      EXPECT_FLOAT_EQ(s.fog.start, -7.0f);
      EXPECT_FLOAT_EQ(s.fog.end, 129.0f);
    } else {
      EXPECT_FLOAT_EQ(s.fog.density, 0.01f);
    }
    // Lighting code that takes dot products with this direction needs it at unit length, or the
    // brightness would scale with it.
    EXPECT_NEAR(glm::length(s.light_direction), 1.0f, 1e-5f);
    EXPECT_LT(s.light_direction.y, 0.0f);  // the sun shines down
  }
}

}  // namespace
}  // namespace rf::render
