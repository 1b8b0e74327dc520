// The OpenGL device: buffers, textures and programs, and the execution of the
// renderer's draws. Uses only calls that OpenGL ES 3.0 also has.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/gl_api.h"

#include "platform/core/log.h"
#include "platform/render/gl_depth_of_field.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_scene_target.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gpu_device.h"

namespace rf::render {
namespace {

// One mesh vertex as it lies in the buffer: 12 + 12 + 4 + 8 + 4 = 40 bytes without padding.
// create_mesh() maps the members in this order to attributes 0 to 4, so a change here needs a
// matching change there and in the mesh shader.
struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  std::uint32_t colour;
  glm::vec2 uv;
  float emission;
};
// The GPU reads these structs byte for byte, so a padded or resized one should stop the build.
// InstanceData is 128 bytes: four matrix columns (64), three normal-matrix columns (48) and a tint
// (16).
static_assert(sizeof(MeshVertex) == 40);
static_assert(sizeof(InstanceData) == 128);
static_assert(sizeof(ParticleVertex) == 32);

// A shader program with what is needed to build it late. `id` stays 0 until linking succeeds, and
// `pass_serial` holds the last pass whose camera and fog values were uploaded, so they are sent
// once a pass instead of once a draw.
struct Program {
  const char* vertex = nullptr;
  const char* fragment = nullptr;
  const char* name = "";
  bool made = false;  // compiled (or tried to) on first use
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  std::uint64_t pass_serial = 0;

  // Looks a uniform up once and keeps the answer, including -1 for a name the program lacks;
  // glUniform calls ignore -1. The program must be linked before the first call, or the wrong
  // answer would be kept.
  GLint u(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
  }
};

// Builds the program and leaves it in use, which use() relies on when it records the current
// program. On failure `p.id` is 0.
bool link(Program& p, const std::string& header, const char* vs, const char* fs) {
  p.id = build_program(header, vs, fs, p.name);
  if (!p.id) return false;
  glUseProgram(p.id);
  // Pictures are bound on unit 0 throughout this device, so the sampler is set once here and not
  // per draw.
  glUniform1i(glGetUniformLocation(p.id, "u_texture"), 0);
  return true;
}

class GlDevice final : public GpuDevice {
 public:
  // Needs a current GL context. Creates the vertex arrays and stream buffers, whose storage comes
  // with the first upload, and the white texture of slot 0. It fails if GL has recorded any error
  // by the end.
  bool init(GlApi api) {
    // Programs are compiled when first drawn with: a screen that shows only
    // the interface does not wait for the mesh, sky and particle programs.
    header_ = api == GlApi::es3 ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    mesh_ = {glsl::kMeshVertex, glsl::kMeshFragment, "mesh"};
    sky_ = {glsl::kSkyVertex, glsl::kSkyFragment, "sky"};
    particle_ = {glsl::kParticleVertex, glsl::kParticleFragment, "particle"};
    ui_ = {glsl::kUiVertex, glsl::kUiFragment, "interface"};
    dof_.init(header_);
    scene_.init(header_);
    glGenVertexArrays(1, &empty_vao_);
    glGenBuffers(1, &instance_vbo_);

    // Particles: stream of quads over a shared index pattern.
    glGenVertexArrays(1, &particle_vao_);
    glGenBuffers(1, &particle_vbo_);
    glGenBuffers(1, &particle_ibo_);
    // A vertex array remembers the element buffer bound while it is bound, and each attribute
    // remembers the array buffer of its glVertexAttribPointer call. That is why both buffers are
    // bound before the attributes are described, and why a draw later needs only the vertex array.
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particle_ibo_);
    const GLsizei ps = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(offsetof(ParticleVertex, centre)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ps,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, size_rotation)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, ps, reinterpret_cast<void*>(offsetof(ParticleVertex, colour)));

    // 2D layer.
    glGenVertexArrays(1, &ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    // The same arrangement for the interface, but without indices: draw_ui() draws its vertices as
    // plain triangles.
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    const GLsizei us = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, us, reinterpret_cast<void*>(offsetof(UiVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, half_size)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, shape)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Slot 0 is the one-pixel white picture that bind_texture() falls back on, so an untextured
    // draw samples 1 and keeps its own colour.
    set_texture(0, 1, 1, TextureFormat::rgba8, white, {true, false, false});
    return glGetError() == GL_NO_ERROR;
  }

  // The context must still be current here. dof_ and scene_ are members, so their own destructors
  // run after this body.
  ~GlDevice() override {
    for (auto& [slot, m] : meshes_) free_mesh(m);
    for (auto& [slot, t] : textures_) glDeleteTextures(1, &t);
    for (Program* p : {&mesh_, &sky_, &particle_, &ui_})
      if (p->id) glDeleteProgram(p->id);
    const GLuint buffers[] = {instance_vbo_, particle_vbo_, particle_ibo_, ui_vbo_};
    glDeleteBuffers(4, buffers);
    const GLuint vaos[] = {empty_vao_, particle_vao_, ui_vao_};
    glDeleteVertexArrays(3, vaos);
  }

  bool draws() const override { return true; }

  // Fills one MeshVertex per vertex and gives a default to each attribute whose array is too
  // short: normal up, white, uv 0, no emission. With 100 vertices and 40 colours, vertices 40 to
  // 99 are white. It only writes to `v`, never reads it, because `v` may be GPU memory mapped for
  // writing alone.
  static void interleave(const MeshData& d, MeshVertex* v) {
    for (std::size_t i = 0, n = d.vertex_count(); i < n; ++i) {
      v[i].position = d.positions[i];
      v[i].normal = i < d.normals.size() ? d.normals[i] : glm::vec3(0, 1, 0);
      v[i].colour = i < d.colours.size() ? pack_colour(d.colours[i]) : 0xFFFFFFFFu;
      v[i].uv = i < d.uvs.size() ? d.uvs[i] : glm::vec2(0.0f);
      v[i].emission = i < d.emission.size() ? d.emission[i] : 0.0f;
    }
  }

  // Uploads the mesh under fresh GL names and then puts it in the slot, releasing what the slot
  // held before. Indices are 32 bits wide, as draw_mesh() expects.
  bool create_mesh(std::uint32_t slot, const MeshData& d) override {
    Mesh m;
    m.index_count = static_cast<GLsizei>(d.indices.size());
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    const auto vertex_bytes = static_cast<GLsizeiptr>(d.vertex_count() * sizeof(MeshVertex));
#ifdef __EMSCRIPTEN__
    // WebGL 2 cannot map a buffer, so here the vertices are gathered in memory first.
    std::vector<MeshVertex> v(d.vertex_count());
    interleave(d, v.data());
    glBufferData(GL_ARRAY_BUFFER, vertex_bytes, v.data(), GL_STATIC_DRAW);
#else
    // Interleaved straight into the buffer's own storage: through a staging
    // copy, a big level's vertices were written, copied and their pages
    // touched twice on the way up.
    glBufferData(GL_ARRAY_BUFFER, vertex_bytes, nullptr, GL_STATIC_DRAW);
    void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, vertex_bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped) {
      interleave(d, static_cast<MeshVertex*>(mapped));
      mapped = glUnmapBuffer(GL_ARRAY_BUFFER) ? mapped : nullptr;  // false: the storage was lost, write it again
    }
    // Reached when the mapping was refused or its contents were lost on unmapping; the ordinary
    // upload then replaces the whole buffer.
    if (!mapped) {
      std::vector<MeshVertex> v(d.vertex_count());
      interleave(d, v.data());
      glBufferData(GL_ARRAY_BUFFER, vertex_bytes, v.data(), GL_STATIC_DRAW);
    }
#endif
    // Bound while the mesh's vertex array is bound, so the array keeps it and draws need not name
    // it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    const GLsizei s = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, reinterpret_cast<void*>(offsetof(MeshVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, emission)));
    // Instance attributes: enabled with a divisor here, pointed per draw.
    for (GLuint a = 5; a <= 12; ++a) {
      // Attributes 5 to 8 carry the instance's matrix columns, 9 to 11 those of its normal matrix
      // and 12 its tint. A divisor of 1 moves them on once per instance instead of once per
      // vertex.
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later element-buffer bind cannot change this mesh's vertex array.
    glBindVertexArray(0);
    auto it = meshes_.find(slot);
    if (it != meshes_.end()) free_mesh(it->second);
    meshes_[slot] = m;
    uploads_unchecked_ = true;
    return true;
  }

  // An unknown slot is ignored. Draws that still name a destroyed slot are skipped by draw_mesh().
  void destroy_mesh(std::uint32_t slot) override {
    auto it = meshes_.find(slot);
    if (it == meshes_.end()) return;
    free_mesh(it->second);
    meshes_.erase(it);
  }

  bool set_texture(std::uint32_t slot, int w, int h, TextureFormat format, const std::uint8_t* pixels,
                   const TextureOptions& o) override {
    // A new slot starts as 0 in the map and gets a GL name below; a known slot keeps its name and
    // has its picture replaced.
    GLuint& t = textures_[slot];
    if (!t) glGenTextures(1, &t);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel picture 3 pixels
    // wide would be read as 4 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == TextureFormat::alpha8) {
#ifdef __EMSCRIPTEN__
      // WebGL 2 has no texture swizzle: the picture goes up as white RGBA with its channel as alpha.
      std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4, 255);
      if (pixels)
        for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i) rgba[i * 4 + 3] = pixels[i];
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels ? rgba.data() : nullptr);
#else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
      // Sampled as white with the single channel as alpha.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    const GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (o.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Without mipmaps the filter must not be a mipmap one: the texture would be incomplete and
    // sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    o.mipmaps ? (o.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                              : (o.smooth ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, o.smooth ? GL_LINEAR : GL_NEAREST);
    // The bind above went past bind_texture(), so its cache is brought up to date here.
    bound_texture_ = t;
    uploads_unchecked_ = true;
    return true;
  }

  void destroy_texture(std::uint32_t slot) override {
    // The white picture has to stay, because bind_texture() uses it for every slot it cannot find.
    if (slot == 0) return;
    auto it = textures_.find(slot);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second);
    textures_.erase(it);
  }

  // Read by begin_pass(): below 1 the scene is drawn into a smaller target, otherwise straight
  // into the window.
  void set_scene_scale(float scale) override { scene_scale_ = scale; }

  // Puts GL into a known state for the frame. The cached values set along the way must agree with
  // the GL calls beside them, since set_blend(), set_depth_write() and set_cull() skip a call
  // whenever the cache already matches.
  void begin_frame(glm::ivec2 size, bool clear) override {
    size_ = size;
    calls_ = 0;
    // No program counts as current, so the first use() of the frame binds one.
    program_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    cull_ = true;
    blend_ = Blend::none;
    depth_write_ = true;
    if (clear) {
      // glClear obeys the scissor and the depth mask, so both had to be reset above for the whole
      // window to be cleared.
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Not before the first frame is shown: the start-up waits for nothing more.
    if (frame_ > 0 && rehearsal_ < kRehearsals) rehearse(rehearsal_++);
  }

  // Replaces all instances from the previous call; a draw's first_instance counts from the start
  // of the latest upload.
  void upload_instances(std::span<const InstanceData> data) override {
    stream(instance_vbo_, instance_bytes_, data.data(), data.size_bytes());
  }

  // Uploads four vertices per quad, and extends the index buffer only when there are more quads
  // than it has covered so far.
  void upload_particles(std::span<const ParticleVertex> data) override {
    // The element buffer belongs to the vertex array, so this one must be bound before the index
    // buffer is touched; otherwise another array's indices would be replaced.
    glBindVertexArray(particle_vao_);
    stream(particle_vbo_, particle_bytes_, data.data(), data.size_bytes());
    const std::size_t quads = data.size() / 4;
    if (quads > particle_quads_) {
      std::vector<std::uint32_t> idx;
      idx.reserve(quads * 6);
      // Two triangles per quad over its four corners: quad 1 gives 4, 5, 6 and 4, 6, 7. The
      // pattern never depends on the particles, so a longer one also serves smaller uploads.
      for (std::uint32_t q = 0; q < quads; ++q)
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particle_ibo_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
      particle_quads_ = quads;
    }
    glBindVertexArray(0);
  }

  // Chooses where the pass draws, then clears that area. The targets nest: a reduced scene goes
  // into scene_, and a pass with depth of field goes into dof_, which is later resolved into
  // scene_'s framebuffer or the window.
  void begin_pass(const GpuPass& pass) override {
    finish_depth_of_field();
    pass_ = pass;
    // A new serial makes every program upload its camera and fog values again at its first draw in
    // this pass.
    ++pass_serial_;
    if (scene_scale_ < 1.0f && !scene_.active() && scene_.begin(size_, scene_scale_)) {
      // Forgetting the program and the texture makes the next use() and bind_texture() bind again,
      // whatever starting the scene target did to GL.
      program_ = 0;
      bound_texture_ = 0;
      depth_write_ = true;
    }
    // From here on the stored pass holds the viewport in the reduced target's pixels, which is
    // also what dof_ is given.
    if (scene_.active()) pass_.viewport = scale_rect(pass.viewport, scene_scale_);
    glm::ivec4 vp = pass_.viewport;
    if (pass.dof.enabled && dof_.begin(pass_, scene_.framebuffer())) {
      // The offscreen target is only as big as the viewport, so the pass draws from its origin.
      vp = {0, 0, vp.z, vp.w};
      bound_texture_ = 0;  // making the target rebinds texture unit 0
      program_ = 0;        // and making its program leaves that in use
    }
    glViewport(vp.x, vp.y, vp.z, vp.w);
    GLbitfield bits = 0;
    if (pass.clear == ClearMode::sky || pass.clear == ClearMode::colour) bits |= GL_COLOR_BUFFER_BIT;
    if (pass.clear != ClearMode::none) bits |= GL_DEPTH_BUFFER_BIT;
    if (bits) {
      glEnable(GL_SCISSOR_TEST);
      // glClear ignores the viewport; without the scissor, one camera's clear would wipe the
      // others' parts of the window.
      glScissor(vp.x, vp.y, vp.z, vp.w);
      glClearColor(pass.clear_colour.r, pass.clear_colour.g, pass.clear_colour.b, 1.0f);
      // Depth is cleared only while depth writes are on, and a sky, particle or transparent draw
      // may have left them off.
      set_depth_write(true);
      glClear(bits);
      glDisable(GL_SCISSOR_TEST);
    }
  }

  // Draws one mesh for a run of instances in the instance buffer. An unknown mesh, an empty run or
  // an unavailable program draws nothing and is not counted as a call.
  void draw_mesh(const GpuMeshDraw& d) override {
    auto it = meshes_.find(d.mesh);
    if (it == meshes_.end() || d.instance_count == 0) return;
    const Mesh& m = it->second;
    if (!use(mesh_)) return;
    camera_uniforms(mesh_);
    const GpuMaterial& mat = d.material;
    const bool transparent = mat.kind == ShaderKind::transparent;
    set_blend(transparent ? Blend::alpha : Blend::none);
    // Transparent surfaces are tested against depth but do not write it, so they do not hide what
    // is drawn behind them later; their order is up to the caller.
    set_depth_write(!transparent);
    set_cull(!mat.double_sided);
    glUniform4f(mesh_.u("u_colour"), mat.colour.r, mat.colour.g, mat.colour.b, mat.colour.a);
    glUniform4fv(mesh_.u("u_texture_st"), 1, &mat.texture_st.x);
    glUniform1f(mesh_.u("u_lit"), mat.kind == ShaderKind::unlit ? 0.0f : 1.0f);
    glUniform1f(mesh_.u("u_flash"), mat.flash);
    glUniform1f(mesh_.u("u_alpha"), transparent ? mat.alpha : 1.0f);
    glUniform1f(mesh_.u("u_textured"), bind_texture(mat.texture) ? 1.0f : 0.0f);
    glBindVertexArray(m.vao);
    // Must be bound before the pointers below, because each of them captures the array buffer
    // bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // OpenGL ES 3.0 has no base-instance draw, so the attributes are pointed at the first instance
    // instead: first_instance 3 starts at byte 3 * 128 = 384.
    const std::size_t base = static_cast<std::size_t>(d.first_instance) * sizeof(InstanceData);
    const GLsizei s = sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(5 + c, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(base + c * 16));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(9 + c, 4, GL_FLOAT, GL_FALSE, s,
                            reinterpret_cast<void*>(base + offsetof(InstanceData, normal_matrix) + c * 16));
    glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(d.instance_count));
    ++calls_;
  }

  // Draws the sky as one triangle without vertex data, from the camera's axes and field of view.
  // Its uniforms are sent on every call, as the colours come with the call and not with the pass.
  void draw_sky(const GpuSky& sky) override {
    if (!use(sky_)) return;
    glUniform3fv(sky_.u("u_forward"), 1, &pass_.camera_forward.x);
    glUniform3fv(sky_.u("u_right"), 1, &pass_.camera_right.x);
    glUniform3fv(sky_.u("u_up"), 1, &pass_.camera_up.x);
    glUniform2fv(sky_.u("u_tan"), 1, &pass_.tan_half_fov.x);
    glUniform3fv(sky_.u("u_top"), 1, &sky.top.x);
    glUniform3fv(sky_.u("u_horizon"), 1, &sky.horizon.x);
    glUniform3fv(sky_.u("u_ground"), 1, &sky.ground.x);
    glUniform3fv(sky_.u("u_sun_colour"), 1, &sky.sun.x);
    glUniform3fv(sky_.u("u_cloud_colour"), 1, &sky.cloud.x);
    glUniform3fv(sky_.u("u_sun_direction"), 1, &sky.sun_direction.x);
    glUniform3f(sky_.u("u_sky"), sky.clouds, sky.sun_size, sky.rotation);
    // Sines and cosines that are the same for every pixel are worked out once here instead of in
    // the shader.
    glUniform4f(sky_.u("u_sky_trig"), std::cos(sky.sun_size), std::cos(sky.sun_size * 0.7f), std::cos(sky.rotation),
                std::sin(sky.rotation));
    fog_uniforms(sky_);
    set_blend(Blend::none);
    set_depth_write(false);
    set_cull(false);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls_;
  }

  // Draws a run of quads from the latest upload_particles(). The camera's values are sent once a
  // pass, the blend mode with each draw.
  void draw_particles(const GpuParticleDraw& d) override {
    if (d.quad_count == 0) return;
    if (!use(particle_)) return;
    if (particle_.pass_serial != pass_serial_) {
      particle_.pass_serial = pass_serial_;
      glUniformMatrix4fv(particle_.u("u_view_proj"), 1, GL_FALSE, &pass_.view_proj[0][0]);
      glUniform3fv(particle_.u("u_right"), 1, &pass_.camera_right.x);
      glUniform3fv(particle_.u("u_up"), 1, &pass_.camera_up.x);
      glUniform3fv(particle_.u("u_camera"), 1, &pass_.camera_position.x);
      fog_uniforms(particle_);
    }
    const bool additive = d.blend == ParticleBlend::additive;
    glUniform1f(particle_.u("u_additive"), additive ? 1.0f : 0.0f);
    set_blend(additive ? Blend::additive : Blend::alpha);
    set_depth_write(false);
    set_cull(false);
    glBindVertexArray(particle_vao_);
    // Six indices of four bytes per quad, so first_quad 10 starts at byte 240 of the index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.quad_count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(d.first_quad) * 6 * 4));
    ++calls_;
  }

  void draw_ui(std::span<const UiVertex> vertices, std::span<const GpuUiBatch> batches, glm::vec2 canvas) override {
    // Comes before the early return, so the scene still reaches the window when there is no
    // interface to draw.
    finish_scene();
    if (vertices.empty() || !use(ui_)) return;
    // The last pass may have left a smaller viewport; the interface covers the whole window.
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_DEPTH_TEST);
    glUniform2f(ui_.u("u_canvas"), canvas.x, canvas.y);
    set_blend(Blend::alpha);
    set_depth_write(false);
    set_cull(false);
    glBindVertexArray(ui_vao_);
    stream(ui_vbo_, ui_bytes_, vertices.data(), vertices.size_bytes());
    for (const GpuUiBatch& b : batches) {
      if (b.vertex_count == 0) continue;
      // A negative scissor width means the batch is not clipped. A width of 0 is a real rectangle
      // that hides everything.
      if (b.scissor.z >= 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(b.scissor.x, b.scissor.y, b.scissor.z, b.scissor.w);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      bind_texture(b.texture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first_vertex), static_cast<GLsizei>(b.vertex_count));
      ++calls_;
    }
    // Passes count on depth testing being on, and a scissor left enabled would cut off later
    // draws.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
  }

  void end_frame() override {
    // Covers frames in which draw_ui() was not called; if it was, nothing is active and this does
    // nothing.
    finish_scene();
    glBindVertexArray(0);
    // Asking for errors waits for a threaded driver (or a browser's GPU
    // process) to catch up: uploads are checked once at the end of the frame
    // that follows them, frames themselves now and then.
    const bool now_and_then = frame_++ % 600 == 0;
    // A regular check falls on frames 0, 600, 1200 and so on. After the first logged error no more
    // are asked for, so a lasting fault does not flood the log.
    if (error_logged_ || (!now_and_then && !uploads_unchecked_)) return;
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
      log::error("render: GL error " + std::to_string(err) +
                 (uploads_unchecked_ ? " after uploading meshes or textures" : " during a frame"));
      error_logged_ = true;
    }
    uploads_unchecked_ = false;
  }

  void finish() override { glFinish(); }

  // Copies the window's back buffer, so it has to run with the window's framebuffer bound and
  // before the buffers are swapped. It also returns false for an error left over from earlier
  // calls, as glGetError reports those too.
  bool read_pixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size) override {
    size = size_;
    if (size.x <= 0 || size.y <= 0) return false;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(size.x) * size.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    // GL's first row is the bottom one while the result starts at the top: with a height of 3,
    // output row 0 is taken from raw row 2.
    for (int y = 0; y < size.y; ++y)
      std::copy_n(raw.data() + row * static_cast<std::size_t>(size.y - 1 - y), row, rgba.data() + row * y);
    // Blending leaves arbitrary alpha in the window; a saved picture should be opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
  }

  int draw_calls() const override { return calls_; }

 private:
  // Plain GL names without a destructor, so copying one into the map is harmless; free_mesh() must
  // be called once before an entry is dropped or replaced.
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
  };
  enum class Blend { none, alpha, additive };

  // Draws a pass that went offscreen into the window and forgets the GL
  // state the blur changed.
  void finish_depth_of_field() {
    if (!dof_.active()) return;
    dof_.resolve();
    ++calls_;
    program_ = 0;
    bound_texture_ = 0;
    // resolve() has switched blending and depth testing off: the cache takes over the first, and
    // the second is switched on again for the next pass.
    blend_ = Blend::none;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    depth_write_ = true;
  }

  // Stretches a scene drawn at a reduced scale over the window, where the 2D
  // layer then draws at full resolution.
  void finish_scene() {
    // Depth of field first: its result is drawn into the reduced scene, which must be complete
    // before it is stretched.
    finish_depth_of_field();
    if (!scene_.active()) return;
    scene_.resolve();
    ++calls_;
    program_ = 0;
    bound_texture_ = 0;
    blend_ = Blend::none;
    glEnable(GL_DEPTH_TEST);
  }

  // A frame's stream of vertices or instances: the buffer is orphaned once
  // (the driver may still be reading last frame's) and filled in pieces small
  // enough for a driver's submission thread to take along, where one large
  // upload makes the game's thread wait for that thread to catch up.
  void stream(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
#ifdef __EMSCRIPTEN__
    // A browser checks and copies each call, and zero-fills an orphaned
    // buffer before handing it over: one upload of exactly the frame's bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    // Here the value is only the largest size seen; the buffer itself is always as large as the
    // latest upload.
    capacity = std::max(capacity, bytes);
#else
    constexpr std::size_t kPiece = 4096;
    // Grows to at least double, and to no less than 64 KiB, so slowly rising sizes do not
    // reallocate each time: from 65536, a need for 70000 bytes gives 131072.
    if (bytes > capacity) capacity = std::max({bytes, capacity * 2, std::size_t{64 * 1024}});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    const auto* p = static_cast<const std::uint8_t*>(data);
    // 10000 bytes go up as 4096, 4096 and 1808.
    for (std::size_t at = 0; at < bytes; at += kPiece)
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(std::min(kPiece, bytes - at)),
                      p + at);
#endif
  }

  // A software driver (llvmpipe) makes a program's machine code for each
  // combination of blend, depth and texture states it is drawn with, at the
  // first such draw: a race's first frame used to wait for every one of its
  // combinations. The frames before it (the menu's) rehearse them, one a
  // frame, each a draw on a degenerate shape clipped to no pixel, so nothing
  // shows and the race's first frame finds them made.
  static constexpr int kRehearsals = 9;
  // These slots share the maps with real meshes and textures, so callers must not use these
  // numbers themselves.
  static constexpr std::uint32_t kRehearsalMesh = 0xFFFFFFF0u;
  static constexpr std::uint32_t kRehearsalRepeat = 0xFFFFFFF1u, kRehearsalClamp = 0xFFFFFFF2u;

  // Runs inside begin_frame() through the ordinary draw functions, so the cached state stays true.
  // Steps 0, 7 and 8 overwrite the instance or particle stream; a frame's own uploads must
  // therefore come after begin_frame().
  void rehearse(int step) {
    if (step == 0) make_rehearsal_resources();
    glEnable(GL_SCISSOR_TEST);
    // An empty scissor rectangle rejects every pixel, yet the draw is still issued with its full
    // state.
    glScissor(0, 0, 0, 0);
    pass_ = GpuPass{};
    ++pass_serial_;
    GpuMeshDraw mesh{kRehearsalMesh, {}, 0, 1};
    switch (step) {
      case 0: break;  // the opaque mesh, untextured (below)
      case 1: mesh.material.texture = kRehearsalRepeat; break;
      case 2: mesh.material.texture = kRehearsalClamp; break;
      case 3: mesh.material.kind = ShaderKind::transparent; break;
      case 4:
        mesh.material.kind = ShaderKind::transparent;
        mesh.material.texture = kRehearsalRepeat;
        break;
      case 5:
        mesh.material.kind = ShaderKind::transparent;
        mesh.material.texture = kRehearsalClamp;
        break;
      default: break;
    }
    if (step <= 5) {
      draw_mesh(mesh);
    } else if (step == 6) {
      draw_sky(GpuSky{});
    } else {
      const ParticleVertex corner{};
      const ParticleVertex quad[4] = {corner, corner, corner, corner};
      upload_particles(quad);
      draw_particles({0, 1, step == 7 ? ParticleBlend::alpha : ParticleBlend::additive});
    }
    // Rehearsed draws are left out of the frame's count, which begin_frame() had just set to 0.
    calls_ = 0;
    glDisable(GL_SCISSOR_TEST);
    if (step + 1 == kRehearsals) {
      destroy_mesh(kRehearsalMesh);
      destroy_texture(kRehearsalRepeat);
      destroy_texture(kRehearsalClamp);
    }
  }

  // The shapes and pictures rehearsed with: the race's vertex layout and the
  // texture states its materials use (a tiled ground, a clamped sign).
  void make_rehearsal_resources() {
    MeshData shape;
    shape.positions.assign(3, glm::vec3(0.0f));
    shape.indices = {0, 1, 2};
    create_mesh(kRehearsalMesh, shape);
    // Four by four pixels of four bytes each, all 128: half-transparent grey.
    const std::vector<std::uint8_t> grey(4 * 4 * 4, 128);
    set_texture(kRehearsalRepeat, 4, 4, TextureFormat::rgba8, grey.data(), {true, true, true});
    set_texture(kRehearsalClamp, 4, 4, TextureFormat::rgba8, grey.data(), {false, true, true});
    const InstanceData instance{glm::mat4(1.0f), {}, glm::vec4(1.0f)};
    upload_instances({&instance, 1});
  }

  // Releases the GL objects only; the caller erases or overwrites the map entry.
  void free_mesh(Mesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  // Makes `p` current; false when it could not be built (its draws are skipped).
  bool use(Program& p) {
    if (!p.made) {
      // Marked before linking, so a broken program is reported once and its later draws return at
      // the test below without compiling again.
      p.made = true;
      if (!link(p, header_, p.vertex, p.fragment))
        log::error(std::string("render: the ") + p.name + " program is unavailable; what it draws is left out");
      program_ = p.id;  // linking left it in use
    }
    if (!p.id) return false;
    if (program_ != p.id) {
      glUseProgram(p.id);
      program_ = p.id;
    }
    return true;
  }
  // `p` must be in use. The mode goes up as 0 for off, 1 for linear and 2 for anything else; range
  // and density are sent in every mode and the shader picks.
  void fog_uniforms(Program& p) {
    const Fog& f = pass_.fog;
    const float mode = f.mode == FogMode::off ? 0.0f : (f.mode == FogMode::linear ? 1.0f : 2.0f);
    glUniform4f(p.u("u_fog"), mode, f.start, f.end, f.density);
    glUniform3f(p.u("u_fog_colour"), f.colour.r, f.colour.g, f.colour.b);
  }
  void camera_uniforms(Program& p) {
    // Several draws in one pass share these values, so only the first sends them. The serial is
    // kept per program because uniforms belong to a program.
    if (p.pass_serial == pass_serial_) return;
    p.pass_serial = pass_serial_;
    glUniformMatrix4fv(p.u("u_view_proj"), 1, GL_FALSE, &pass_.view_proj[0][0]);
    glUniform3fv(p.u("u_to_light"), 1, &pass_.to_light.x);
    glUniform3fv(p.u("u_light"), 1, &pass_.light.x);
    glUniform3fv(p.u("u_ambient"), 1, &pass_.ambient.x);
    glUniform3fv(p.u("u_camera"), 1, &pass_.camera_position.x);
    fog_uniforms(p);
  }
  // Binds the slot's texture, or the white one for none; true for a real picture.
  bool bind_texture(std::uint32_t slot) {
    auto it = textures_.find(slot);
    const GLuint t = it != textures_.end() ? it->second : textures_[0];
    if (t != bound_texture_) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, t);
      bound_texture_ = t;
    }
    return slot != 0 && it != textures_.end();
  }
  void set_blend(Blend b) {
    // Alpha blending adds up coverage in the target's alpha: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75. Additive blending adds colour weighted by the source's alpha and leaves the target's
    // alpha as it was.
    if (b == blend_) return;
    if (b == Blend::none) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (b == Blend::alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    blend_ = b;
  }
  // Code that calls glDepthMask directly must set depth_write_ as well, or the next change asked
  // for here may be skipped.
  void set_depth_write(bool on) {
    if (on == depth_write_) return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    depth_write_ = on;
  }
  void set_cull(bool on) {
    if (on == cull_) return;
    if (on)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    cull_ = on;
  }

  std::string header_;
  Program mesh_, sky_, particle_, ui_;
  GlDepthOfField dof_;
  GlSceneTarget scene_;
  float scene_scale_ = 1.0f;
  GLuint empty_vao_ = 0, instance_vbo_ = 0;
  GLuint particle_vao_ = 0, particle_vbo_ = 0, particle_ibo_ = 0;
  // How many quads the shared index buffer covers; it never shrinks.
  std::size_t particle_quads_ = 0;
  GLuint ui_vao_ = 0, ui_vbo_ = 0;
  std::size_t instance_bytes_ = 0, particle_bytes_ = 0, ui_bytes_ = 0;  // stream buffers' sizes
  std::unordered_map<std::uint32_t, Mesh> meshes_;
  std::unordered_map<std::uint32_t, GLuint> textures_;
  glm::ivec2 size_{0};
  // The current pass, with its viewport already scaled when the scene is reduced; later draws take
  // their camera, light and fog from it.
  GpuPass pass_;
  // Raised before use, so the first pass is 1 and never matches the 0 a new Program starts with.
  std::uint64_t pass_serial_ = 0;
  // What GL is believed to have bound. Setting one to 0 is the way to force a new bind after other
  // code has changed GL.
  GLuint program_ = 0, bound_texture_ = 0;
  Blend blend_ = Blend::none;
  bool depth_write_ = true, cull_ = true, error_logged_ = false;
  bool uploads_unchecked_ = false;  // a mesh or texture went up since errors were last asked for
  int calls_ = 0;
  std::uint64_t frame_ = 0;
  int rehearsal_ = 0;  // the next of kRehearsals
};

}  // namespace

// The GL context must be current and its functions loaded. On failure the half-made device is
// destroyed, which deletes what init() had created, and the caller gets null.
std::unique_ptr<GpuDevice> make_gl_device(GlApi api) {
  auto d = std::make_unique<GlDevice>();
  if (!d->init(api)) {
    log::error("render: OpenGL device setup failed");
    return nullptr;
  }
  return d;
}

}  // namespace rf::render
