// The render server's device-independent half: resource tables with checked
// handles, and the per-frame work of culling, sorting and batching the draw
// list into device draws.
#include "platform/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_map>

#include <stb_image.h>
#include <stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"

namespace rf::render {

namespace {

// Slots with generations: a handle is valid while its slot is alive with the
// same generation. Index 0 is never handed out.
template <typename T>
class SlotTable {
 public:
  // A slot outlives the values put in it. Its generation starts at 1 and goes up on erase, so
  // after slot 5 is erased a stale handle {5, 1} no longer matches generation 2, even once the
  // slot is used again.
  struct Slot {
    T value{};
    std::uint32_t generation = 1;
    bool alive = false;
  };

  // Takes the most recently freed slot if there is one, otherwise appends. Appending can move the
  // whole vector, so a pointer from get() must not be kept across an insert.
  template <typename H>
  H insert(T value) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.value = std::move(value);
    s.alive = true;
    ++count_;
    return H{index, s.generation};
  }
  template <typename H>
  T* get(H h) {
    // The index is checked against the table's size before it is used, so a handle with an
    // arbitrary index gives nullptr instead of reading past the end.
    if (h.index == 0 || h.index >= slots_.size()) return nullptr;
    Slot& s = slots_[h.index];
    return (s.alive && s.generation == h.generation) ? &s.value : nullptr;
  }
  template <typename H>
  const T* get(H h) const {
    // The cast only lets both overloads share one lookup; the non-const get() changes nothing
    // itself.
    return const_cast<SlotTable*>(this)->get(h);
  }
  template <typename H>
  bool erase(H h) {
    // A dead or already erased handle stops here. Without this a second erase would push the index
    // on the free list twice, and two later inserts would share one slot.
    if (!get(h)) return false;
    Slot& s = slots_[h.index];
    s.alive = false;
    // Overwriting with an empty value drops what the old one held now, not when the slot is next
    // used.
    s.value = T{};
    ++s.generation;
    free_.push_back(h.index);
    --count_;
    return true;
  }
  [[nodiscard]] int count() const { return count_; }

 private:
  // Starts with one dead slot, so the first append gets index 1 and index 0 stays free to mean
  // "none".
  std::vector<Slot> slots_ = std::vector<Slot>(1);
  std::vector<std::uint32_t> free_;
  // Live values only; neither the reserved slot 0 nor freed slots are counted.
  int count_ = 0;
};

struct TextureRecord {
  glm::ivec2 size{0};
  TextureFormat format = TextureFormat::rgba8;
  TextureOptions options;
  // Starts at 0 on creation. update_alpha_texture compares it to skip uploads of content the
  // device already has.
  std::uint64_t version = 0;
};

// The points where dot(n, p) + d = 0. With n of unit length that sum is a signed distance,
// positive on the inner side of the frustum.
struct Plane {
  glm::vec3 n;
  float d;
};

std::array<Plane, 6> frustum_planes(const glm::mat4& m) {
  // Rows of the matrix combined (Gribb and Hartmann); glm is column-major.
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  // A point is inside the clip volume when -w <= x, y, z <= w. Each of the six inequalities is a
  // sum or difference of the w row and another row, in the order left, right, bottom, top, near,
  // far.
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> out{};
  for (int i = 0; i < 6; ++i) {
    // Dividing by the normal's length turns the result into world units; sphere_visible compares
    // it with a radius, which would be meaningless on the raw rows.
    const float len = glm::length(glm::vec3(raw[i]));
    out[static_cast<std::size_t>(i)] = {glm::vec3(raw[i]) / len, raw[i].w / len};
  }
  return out;
}

// Large meshes with many triangles (a level's ground, long road pieces) are
// kept as square parts across X and Z, each culled on its own: most of such a
// mesh is behind the camera or past the fog, and a software driver pays for
// every vertex it is given. A mesh qualifies from this many triangles and this
// radius, and is cut into cells at least kMinCell units wide.
constexpr std::size_t kSplitTriangles = 1024;
constexpr float kSplitRadius = 64.0f;
constexpr float kMinCell = 32.0f;
constexpr int kMaxCellsPerSide = 16;

// Sorts whole triangles into a grid over X and Z, then builds one self-contained mesh per occupied
// cell with its own vertex numbering. Height is ignored. Triangles are not cut, so a part may
// reach past its cell, and the caller must measure its bounds from its own vertices.
std::vector<MeshData> split_into_cells(const MeshData& d, const Bounds& b) {
  const glm::vec3 size = b.max - b.min;
  // Cells grow once the longer side passes 16 * 32 = 512 units. A 200 x 100 mesh keeps 32-unit
  // cells in a 7 x 4 grid; a 1000 x 100 one gets 62.5-unit cells in a 16 x 2 grid.
  const float cell = std::max(kMinCell, std::max(size.x, size.z) / static_cast<float>(kMaxCellsPerSide));
  // At least one cell each way: a mesh with no extent along an axis would otherwise give a count
  // of 0 and an empty grid.
  const int nx = std::max(1, static_cast<int>(std::ceil(size.x / cell)));
  const int nz = std::max(1, static_cast<int>(std::ceil(size.z / cell)));
  std::vector<std::vector<std::uint32_t>> cell_tris(static_cast<std::size_t>(nx * nz));
  // The loop condition ignores one or two indices left over after the last whole triangle.
  for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
    // The centroid decides the cell, so a triangle lands in exactly one part and is never drawn
    // twice.
    const glm::vec3 c = (d.positions[d.indices[t]] + d.positions[d.indices[t + 1]] + d.positions[d.indices[t + 2]]) / 3.0f;
    // A centroid on the far edge would fall one past the end: in a mesh 64 wide, 64 / 32 = 2 while
    // the cells are 0 and 1. The clamp puts it in the last cell.
    const int cx = std::clamp(static_cast<int>((c.x - b.min.x) / cell), 0, nx - 1);
    const int cz = std::clamp(static_cast<int>((c.z - b.min.z) / cell), 0, nz - 1);
    // Stores the position of the triangle's first index in d.indices, not the triangle's number,
    // so the loop below can add 0 to 2 to it directly.
    cell_tris[static_cast<std::size_t>(cz * nx + cx)].push_back(static_cast<std::uint32_t>(t));
  }
  std::vector<MeshData> parts;
  // remap[v] is the vertex's number in the part being built, and holds only while stamp[v] equals
  // the current round. Stamping saves clearing the whole table for every cell.
  std::vector<std::uint32_t> remap(d.vertex_count(), 0);
  std::vector<std::uint32_t> stamp(d.vertex_count(), 0);
  std::uint32_t round = 0;
  for (const auto& tris : cell_tris) {
    if (tris.empty()) continue;
    // Raised before first use, so the zeros that stamp starts with never pass for a vertex already
    // copied.
    ++round;
    MeshData part;
    // At most three vertices a triangle (flat-shaded meshes are close to it).
    const std::size_t most = 3 * tris.size();
    part.indices.reserve(most);
    part.positions.reserve(most);
    if (!d.normals.empty()) part.normals.reserve(most);
    if (!d.colours.empty()) part.colours.reserve(most);
    if (!d.uvs.empty()) part.uvs.reserve(most);
    if (!d.emission.empty()) part.emission.reserve(most);
    for (std::uint32_t t : tris) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t v = d.indices[t + k];
        // The first use of a vertex in this part copies it with every stream the mesh has; later
        // uses take the number given then. A vertex on the border of two cells is copied into both
        // parts.
        if (stamp[v] != round) {
          stamp[v] = round;
          remap[v] = static_cast<std::uint32_t>(part.positions.size());
          part.positions.push_back(d.positions[v]);
          if (!d.normals.empty()) part.normals.push_back(d.normals[v]);
          if (!d.colours.empty()) part.colours.push_back(d.colours[v]);
          if (!d.uvs.empty()) part.uvs.push_back(d.uvs[v]);
          if (!d.emission.empty()) part.emission.push_back(d.emission[v]);
        }
        part.indices.push_back(remap[v]);
      }
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

// Rejects a sphere only when it lies wholly behind one plane: at distance -3 a radius of 2 is out
// and a radius of 4 is kept. A sphere near a corner can pass while outside the frustum, which
// costs a draw but loses nothing visible.
bool sphere_visible(const std::array<Plane, 6>& planes, glm::vec3 c, float r) {
  for (const Plane& p : planes)
    if (glm::dot(p.n, c) + p.d < -r) return false;
  return true;
}

}  // namespace

// Holds the resource tables and the state of one frame. A live handle's index doubles as the
// device's slot number for textures and unsplit meshes, so the tables and the device must be
// changed together. The frame methods share the scratch vectors below and depend on being called
// in the order render() uses.
struct Renderer::Impl {
  std::unique_ptr<GpuDevice> device;
  SlotTable<MeshInfo> meshes;
  SlotTable<TextureRecord> textures;
  SlotTable<MaterialDesc> materials;

  // The parts a large mesh is drawn as (see split_into_cells), by the
  // mesh's index. Parts have device slots of their own above every handle.
  struct Part {
    std::uint32_t slot;
    // Centre and radius are in the mesh's own space; cull() moves them to the world with each
    // instance's matrix.
    glm::vec3 centre;
    float radius;
    std::uint32_t index_count;
  };
  // Looked up by index alone, without a generation, so an entry must go when its mesh is destroyed
  // or the next mesh given that index would be drawn with the old parts.
  std::unordered_map<std::uint32_t, std::vector<Part>> parts;
  std::vector<std::uint32_t> free_part_slots;
  // Handle indices count up from 1, so starting halfway through the 32-bit range keeps the two
  // apart while a slot still fits the low half of an Item's key.
  std::uint32_t next_part_slot = 0x80000000u;

  // Per-frame scratch, kept to avoid allocations.
  struct Item {
    // Bit 63 marks transparent, the bits from 32 up hold the material's index and the low 32 the
    // device mesh slot. Items with equal keys can share one instanced draw.
    std::uint64_t key;
    // From the camera to the centre of the bounding sphere; used to order transparent items.
    float distance;
    std::uint32_t instance;
    std::uint32_t slot;          // device mesh: the mesh's own or one of its parts
    std::uint32_t index_count;
  };
  struct Pass {
    GpuPass gpu;
    std::uint32_t layer_mask;
    bool sky;
    // Ranges in `draws`, which all passes of the frame share.
    std::size_t first_opaque, opaque_count, first_transparent, transparent_count;
  };
  // Instances in draw order for the whole frame, all cameras together. One scene instance appears
  // here once per camera and part that shows it.
  std::vector<InstanceData> instance_data;
  // Indexed like the draw list's instances. An entry is current only if prepared_done has its flag
  // set; otherwise it may be left from an earlier frame.
  std::vector<InstanceData> prepared;
  std::vector<std::uint8_t> prepared_done;
  std::vector<Item> items;
  std::vector<GpuMeshDraw> draws;
  std::vector<Pass> passes;
  std::vector<std::size_t> camera_order;
  std::vector<ParticleVertex> particle_vertices;
  std::vector<GpuParticleDraw> particle_draws;
  std::vector<GpuUiBatch> ui_batches;

  // Resolves a material into plain values for the device. It runs for each batch in each frame, so
  // changes made through the setters show in the next render without any notice to the device.
  GpuMaterial gpu_material(const MaterialDesc& m) const {
    GpuMaterial g;
    g.kind = m.shader;
    g.colour = m.colour;
    // A texture destroyed while a material still names it fails this lookup, and the material is
    // drawn with GpuMaterial's default texture value.
    if (m.main_texture.set() && textures.get(m.main_texture)) g.texture = m.main_texture.index;
    g.texture_st = glm::vec4(m.texture_scale, m.texture_offset);
    g.double_sided = m.double_sided;
    // A brightness of 1 gives 0.6 and a brightness of 2 would give 1.2 but stops at 0.9.
    if (m.shader == ShaderKind::ghost) g.flash = std::clamp(m.get_float("_Brightness") * 0.6f, 0.0f, 0.9f);
    // The colour's alpha and the property multiply: 0.5 and 0.5 give 0.25. Without the property
    // the colour's alpha stands alone.
    if (m.shader == ShaderKind::transparent)
      g.alpha = std::clamp(m.colour.a * m.get_float("_Transparency", 1.0f), 0.0f, 1.0f);
    return g;
  }

  // An instance's matrices and tint, worked out once a frame however many cameras draw it.
  const InstanceData& prepared_instance(const MeshInstance& inst, std::size_t i) {
    if (!prepared_done[i]) {
      InstanceData& d = prepared[i];
      d.model = inst.world;
      // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: with a
      // scale of (2, 1, 1) the X part of a normal is halved, not doubled.
      const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(inst.world)));
      for (int c = 0; c < 3; ++c) d.normal_matrix[c] = glm::vec4(nm[c], 0.0f);
      d.tint = inst.tint;
      prepared_done[i] = 1;
    }
    return prepared[i];
  }

  // What every camera of a frame shares: the light and the sky material.
  struct FrameScene {
    // Points from the scene towards the light, the opposite of the settings' light_direction.
    // Straight up unless frame_scene finds a usable direction.
    glm::vec3 to_light{0.0f, 1.0f, 0.0f};
    const MaterialDesc* sky = nullptr;  // set only for a skybox material
  };

  static bool covers_window(const Camera& c) {
    // The viewport is in fractions of the window, so the right half (x = 0.5, w = 0.5) fails on x.
    // A camera with any other clear mode does not count even at full size, since what was drawn
    // before it can still show.
    return (c.clear == ClearMode::sky || c.clear == ClearMode::colour) && c.viewport.x <= 0.0f &&
           c.viewport.y <= 0.0f && c.viewport.x + c.viewport.w >= 1.0f && c.viewport.y + c.viewport.h >= 1.0f;
  }

  // Prepare: blank the window unless a camera clears all of it anyway, put
  // every emitter's quads in one stream (one range per emitter) and reset the
  // per-frame scratch.
  void prepare_frame(const DrawList& list, glm::ivec2 size) {
    // With no cameras this is false, so the window is blanked and a list with only a 2D layer gets
    // a clean background.
    const bool covered = std::any_of(list.cameras.begin(), list.cameras.end(), covers_window);
    device->begin_frame(size, !covered);

    particle_vertices.clear();
    particle_draws.clear();
    for (const ParticleDraw& pd : list.particles) {
      GpuParticleDraw d;
      // Four vertices make a quad. If the first emitter has 10 particles it writes 40 vertices,
      // and the second emitter's range starts at quad 10.
      d.first_quad = static_cast<std::uint32_t>(particle_vertices.size() / 4);
      // A missing emitter still gets an entry, with no quads: submit() reads particle_draws and
      // list.particles with the same index, so neither may skip one.
      if (pd.emitter) {
        d.blend = pd.emitter->config().blend;
        for (const Particle& p : pd.emitter->particles()) {
          const std::uint32_t c = pack_colour(pd.emitter->colour_of(p));
          const glm::vec2 sr(pd.emitter->size_of(p), p.rotation);
          // All four vertices carry the particle's centre and differ only in the corner, going
          // round the quad.
          for (glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
            particle_vertices.push_back({p.position, corner, sr, c});
        }
      }
      d.quad_count = static_cast<std::uint32_t>(particle_vertices.size() / 4) - d.first_quad;
      particle_draws.push_back(d);
    }
    if (!particle_vertices.empty()) device->upload_particles(particle_vertices);

    const std::size_t n = list.instances.size();
    prepared.resize(n);
    // Clearing the flags is enough to retire last frame's matrices; the entries themselves are
    // rewritten on first use. Sizing `prepared` here also keeps the references handed out by
    // prepared_instance valid for the whole frame.
    prepared_done.assign(n, 0);
    instance_data.clear();
    draws.clear();
    passes.clear();
  }

  // Order cameras: by depth, stable for equal depths. A camera that clears the
  // whole window hides everything drawn before it (the shake camera over the
  // chase camera): those cameras are not drawn.
  void order_cameras(const DrawList& list) {
    camera_order.resize(list.cameras.size());
    std::iota(camera_order.begin(), camera_order.end(), std::size_t{0});
    std::stable_sort(camera_order.begin(), camera_order.end(),
                     [&](std::size_t a, std::size_t b) { return list.cameras[a].depth < list.cameras[b].depth; });
    // Searches from the last camera drawn down to position 1, so the latest covering camera wins
    // and everything before it is dropped. Position 0 needs no test, as nothing precedes it, and
    // an empty list ends the loop at once.
    for (std::size_t k = camera_order.size(); k-- > 1;) {
      if (covers_window(list.cameras[camera_order[k]])) {
        camera_order.erase(camera_order.begin(), camera_order.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    }
  }

  FrameScene frame_scene(const SceneSettings& st) const {
    FrameScene s;
    // A zero vector cannot be normalised, so it leaves the default direction in place.
    if (glm::length(st.light_direction) > 0) s.to_light = -glm::normalize(st.light_direction);
    // A dead handle gives nullptr, the same as no sky. The pointer goes into the material table,
    // so no material may be created or destroyed until submit() is done with it.
    s.sky = materials.get(st.sky);
    if (s.sky && s.sky->shader != ShaderKind::skybox) s.sky = nullptr;
    return s;
  }

  // The device's view of one camera; a zero-sized viewport gives nullopt.
  std::optional<Pass> camera_pass(const Camera& cam, glm::ivec2 size, const SceneSettings& st,
                                  const FrameScene& scene) const {
    Pass pass{};
    GpuPass& g = pass.gpu;
    const CameraMatrices cm = camera_matrices(cam, size);
    // Must come before the aspect ratio, which divides by the height.
    if (cm.viewport.z <= 0 || cm.viewport.w <= 0) return std::nullopt;
    g.viewport = cm.viewport;
    const float aspect = static_cast<float>(cm.viewport.z) / static_cast<float>(cm.viewport.w);
    const glm::quat rot = glm::normalize(cam.rotation);
    // The tangent of half the angle grows without limit towards 180 degrees, hence the clamp. At
    // 60 degrees tan_y is about 0.577, and a 16:9 viewport makes the X value about 1.026.
    const float tan_y = std::tan(glm::radians(std::clamp(cam.fov_y_degrees, 1.0f, 179.0f)) * 0.5f);
    g.view_proj = cm.view_projection;
    g.camera_position = cam.position;
    g.camera_right = rot * glm::vec3(1, 0, 0);
    g.camera_up = rot * glm::vec3(0, 1, 0);
    g.camera_forward = rot * glm::vec3(0, 0, -1);
    g.tan_half_fov = glm::vec2(tan_y * aspect, tan_y);
    g.orthographic = cam.orthographic;
    g.fog = st.fog;
    // Changes this pass's copy only. cull() reads the same copy, so a camera without fog also
    // loses the fog's draw distance.
    if (!cam.fog) g.fog.mode = FogMode::off;
    g.to_light = scene.to_light;
    g.light = glm::vec3(st.light_colour) * st.light_intensity;
    g.ambient = glm::vec3(st.ambient);
    g.clear = cam.clear;
    g.clear_colour = cam.clear_colour;
    g.near_clip = cam.near_clip;
    g.far_clip = cam.far_clip;
    g.dof = cam.dof;
    if (cam.orthographic) g.dof.enabled = false;
    pass.sky = cam.clear == ClearMode::sky && scene.sky != nullptr;
    // Sky was asked for but there is no skybox material: the background takes the fog's colour so
    // that distant objects fade into it, or the camera's own colour when this camera has no fog.
    if (cam.clear == ClearMode::sky && !scene.sky)
      g.clear_colour = g.fog.mode != FogMode::off ? st.fog.colour : cam.clear_colour;
    if (pass.sky) g.clear_colour = scene.sky->get_colour("_HorizonColor", cam.clear_colour);
    pass.layer_mask = cam.layer_mask;
    return pass;
  }

  // Cull: the instances (or the parts of split meshes) this camera can see,
  // into `items`, opaque first, grouped by (material, mesh); transparent ones
  // far to near. Past the point where fog is total nothing can be seen (the
  // sky's horizon is fog coloured too), so fog is also a draw distance.
  void cull(const DrawList& list, const Camera& cam, const GpuPass& g, FrameStats& stats) {
    const auto planes = frustum_planes(g.view_proj);
    float fog_limit = std::numeric_limits<float>::max();
    // An end at or before the start sets no draw distance. The exponential case below does the
    // same for a density of 0; with a density of 0.01 it stops at 555 units.
    if (g.fog.mode == FogMode::linear && g.fog.end > g.fog.start) fog_limit = g.fog.end;
    if (g.fog.mode == FogMode::exponential && g.fog.density > 0.0f) fog_limit = 5.55f / g.fog.density;  // 1/256 left
    items.clear();
    for (std::size_t i = 0; i < list.instances.size(); ++i) {
      const MeshInstance& inst = list.instances[i];
      const MeshInfo* mesh = meshes.get(inst.mesh);
      const MaterialDesc* mat = materials.get(inst.material);
      // Instances whose mesh or material has been destroyed are passed over quietly and do not
      // count as culled. A skybox material is drawn by the sky step, never on a mesh.
      if (!mesh || !mat || mat->shader == ShaderKind::skybox) continue;
      // Masking with 31 keeps the shift inside the 32-bit mask, so layer 33 tests the same bit as
      // layer 1.
      if (!(cam.layer_mask & (1u << (inst.layer & 31u)))) {
        ++stats.instances_culled;
        continue;
      }
      // The matrix's columns give the scale along each axis. Using the largest keeps the sphere
      // around the mesh under uneven scale: radius 2 with a scale of (1, 3, 1) becomes 6.
      const float scale = std::max({glm::length(glm::vec3(inst.world[0])), glm::length(glm::vec3(inst.world[1])),
                                    glm::length(glm::vec3(inst.world[2]))});
      const bool transparent = mat->shader == ShaderKind::transparent;
      // Opaque: keyed by material then mesh. Transparent: marked by the top bit.
      auto add = [&](glm::vec3 centre, float sphere_radius, std::uint32_t slot, std::uint32_t index_count) {
        const glm::vec3 c = glm::vec3(inst.world * glm::vec4(centre, 1.0f));
        const float radius = sphere_radius * scale;
        // The fog test uses the sphere's nearest point, so a large mesh whose centre is past the
        // limit stays while its near side can still be seen.
        if (!sphere_visible(planes, c, radius) || glm::length(c - cam.position) - radius > fog_limit) return false;
        Item item;
        item.instance = static_cast<std::uint32_t>(i);
        item.distance = glm::length(c - cam.position);
        item.slot = slot;
        item.index_count = index_count;
        // Material 3 with mesh slot 7 gives 0x0000000300000007. The material sits in the higher
        // bits, so sorting by key keeps all meshes of one material together.
        item.key = (static_cast<std::uint64_t>(inst.material.index) << 32) | slot;
        if (transparent) item.key |= 1ull << 63;
        items.push_back(item);
        return true;
      };
      // For a split mesh this becomes true if any part is kept. The parts are joined with |=,
      // which still calls add() for the rest after the first hit; a short-circuiting || would lose
      // them.
      bool seen = false;
      if (auto pit = parts.find(inst.mesh.index); pit != parts.end()) {
        // One test of the whole mesh first saves testing every part when none of it is in view.
        if (sphere_visible(planes, glm::vec3(inst.world * glm::vec4(mesh->sphere_centre, 1.0f)),
                           mesh->sphere_radius * scale))
          for (const Part& part : pit->second) seen |= add(part.centre, part.radius, part.slot, part.index_count);
      } else {
        seen = add(mesh->sphere_centre, mesh->sphere_radius, inst.mesh.index, mesh->index_count);
      }
      if (!seen) ++stats.instances_culled;
    }
  }

  // Batch: runs of equal (material, mesh) in items[from, to) become one
  // instanced draw each, their instances appended to the frame's stream.
  void batch(const DrawList& list, std::size_t from, std::size_t to, FrameStats& stats) {
    // Only neighbours are merged, so the order of the items is kept. Sorted opaque items give one
    // draw per key; transparent ones, sorted by distance, merge only where equal keys happen to be
    // adjacent.
    std::size_t i = from;
    while (i < to) {
      std::size_t j = i + 1;
      while (j < to && items[j].key == items[i].key) ++j;
      const MeshInstance& first = list.instances[items[i].instance];
      GpuMeshDraw d;
      d.mesh = items[i].slot;
      // The lookup cannot fail here: cull() dropped items with a dead material, and nothing is
      // destroyed during a frame. Equal keys mean equal materials, so the first item speaks for
      // the run.
      d.material = gpu_material(*materials.get(first.material));
      // Taken before the run's instances are appended, so it is where they start in the shared
      // stream.
      d.first_instance = static_cast<std::uint32_t>(instance_data.size());
      d.instance_count = static_cast<std::uint32_t>(j - i);
      for (std::size_t k = i; k < j; ++k)
        instance_data.push_back(prepared_instance(list.instances[items[k].instance], items[k].instance));
      // 300 indices and 4 instances count as 400 triangles. A split mesh adds once per visible
      // part, to instances_drawn as well.
      stats.triangles += static_cast<int>(items[i].index_count / 3 * d.instance_count);
      stats.instances_drawn += static_cast<int>(d.instance_count);
      draws.push_back(d);
      i = j;
    }
  }

  // Cull and batch one camera into a pass of draws.
  void cull_and_batch(const DrawList& list, const Camera& cam, glm::ivec2 size, const FrameScene& scene,
                      FrameStats& stats) {
    std::optional<Pass> made = camera_pass(cam, size, list.settings, scene);
    if (!made) return;
    Pass& pass = *made;
    ++stats.cameras;
    cull(list, cam, pass.gpu, stats);
    // The opaque half must be split off first because the two halves are sorted by different
    // rules.
    const auto mid = std::partition(items.begin(), items.end(), [](const Item& a) { return !(a.key >> 63); });
    const auto transparent_start = static_cast<std::size_t>(mid - items.begin());
    std::sort(items.begin(), mid, [](const Item& a, const Item& b) { return a.key < b.key; });
    // Far to near, so that nearer surfaces blend over what is already behind them.
    std::sort(mid, items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    // Batches are appended to a list shared by all cameras, so a pass remembers where its own
    // begin and how many they are.
    pass.first_opaque = draws.size();
    batch(list, 0, transparent_start, stats);
    pass.opaque_count = draws.size() - pass.first_opaque;
    pass.first_transparent = draws.size();
    batch(list, transparent_start, items.size(), stats);
    pass.transparent_count = draws.size() - pass.first_transparent;
    // Kept even when it has no draws, since its clear, sky and particles still have to be done.
    passes.push_back(pass);
  }

  static GpuSky gpu_sky(const MaterialDesc* sky, glm::vec3 to_light) {
    GpuSky g{};
    // Without a skybox material the zeroed sky is returned; submit() does not draw it, because
    // pass.sky is false as well.
    if (!sky) return g;
    g.top = sky->get_colour("_TopColor", Colour(0.35f, 0.6f, 0.85f, 1));
    g.horizon = sky->get_colour("_HorizonColor", Colour(0.75f, 0.85f, 0.92f, 1));
    g.ground = sky->get_colour("_GroundColor", Colour(0.5f, 0.5f, 0.5f, 1));
    g.sun = sky->get_colour("_SunColor", Colour(1.0f));
    g.cloud = sky->get_colour("_CloudColor", Colour(1.0f));
    g.clouds = sky->get_float("_Clouds", 0.0f);
    g.sun_size = sky->get_float("_SunSize", 0.03f);
    // The material stores degrees.
    g.rotation = glm::radians(sky->get_float("_Rotation", 0.0f));
    g.sun_direction = to_light;
    return g;
  }

  // The 2D layer's batches in window pixels (clip rectangles become scissors).
  void ui_batches_for(const DrawList& list, const CanvasMetrics& cm, glm::ivec2 size) {
    ui_batches.clear();
    for (const UiBatch& b : list.ui.batches()) {
      // Empty batches never reach the device or the ui_draws count.
      if (b.vertex_count == 0) continue;
      GpuUiBatch g;
      // Index 0 is never a live texture, so it can stand for an untextured batch; a destroyed
      // texture ends up the same way.
      g.texture = (b.texture.set() && textures.get(b.texture)) ? b.texture.index : 0;
      g.first_vertex = b.first_vertex;
      g.vertex_count = b.vertex_count;
      // A negative width means no clipping, and the scissor keeps its default.
      if (b.clip.w >= 0) {
        const int cx = static_cast<int>(std::floor(b.clip.x * cm.scale));
        const int cy = static_cast<int>(std::floor(b.clip.y * cm.scale));
        const int cw = static_cast<int>(std::ceil(b.clip.w * cm.scale));
        const int ch = static_cast<int>(std::ceil(b.clip.h * cm.scale));
        // Clips are measured down from the top and scissors up from the bottom. In a window 720
        // high at scale 1, a clip at y = 100 with height 50 ends at 150, so its scissor starts at
        // 720 - 150 = 570.
        g.scissor = {cx, size.y - (cy + ch), cw, ch};
      }
      ui_batches.push_back(g);
    }
  }

  // Submit: one upload of every pass's instances, then each pass in camera
  // order (opaque, sky, transparent, particles on its layers), then the 2D
  // layer over the whole window.
  void submit(const DrawList& list, glm::ivec2 size, const FrameScene& scene, FrameStats& stats) {
    GpuDevice& dev = *device;
    // Must come before any draw_mesh, whose first_instance counts from the start of this one
    // stream.
    if (!instance_data.empty()) dev.upload_instances(instance_data);
    const GpuSky sky = gpu_sky(scene.sky, scene.to_light);
    for (const Pass& pass : passes) {
      dev.begin_pass(pass.gpu);
      for (std::size_t i = 0; i < pass.opaque_count; ++i) dev.draw_mesh(draws[pass.first_opaque + i]);
      if (pass.sky) dev.draw_sky(sky);
      for (std::size_t i = 0; i < pass.transparent_count; ++i) dev.draw_mesh(draws[pass.first_transparent + i]);
      for (std::size_t i = 0; i < list.particles.size(); ++i) {
        const GpuParticleDraw& d = particle_draws[i];
        // Emitters are not tested against the frustum, only by layer. One shown by two cameras is
        // drawn twice and its particles are counted twice.
        if (d.quad_count == 0 || !(pass.layer_mask & (1u << (list.particles[i].layer & 31u)))) continue;
        dev.draw_particles(d);
        ++stats.particle_draws;
        stats.particles += static_cast<int>(d.quad_count);
      }
      stats.mesh_draws += static_cast<int>(pass.opaque_count + pass.transparent_count);
    }
    if (!list.ui.empty()) {
      const CanvasMetrics cm = canvas_metrics(size);
      ui_batches_for(list, cm, size);
      dev.draw_ui(list.ui.vertices(), ui_batches, cm.size);
      stats.ui_draws = static_cast<int>(ui_batches.size());
    }
    dev.end_frame();
    stats.draw_calls = dev.draw_calls();
  }
};

Renderer::Renderer(std::unique_ptr<GpuDevice> device) : impl_(std::make_unique<Impl>()) {
  // A null device is replaced by the one that draws nothing, so the other methods can use
  // impl_->device without checking it.
  impl_->device = device ? std::move(device) : make_null_device();
}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Renderer::~Renderer() = default;

bool Renderer::draws() const { return impl_->device->draws(); }

// Meshes -------------------------------------------------------------------

MeshHandle Renderer::create_mesh(const MeshData& data) {
  if (data.empty() || !data.well_formed()) {
    log::problem("render: mesh rejected (empty or streams of unequal length)");
    return {};
  }
  MeshInfo info;
  info.vertex_count = static_cast<std::uint32_t>(data.vertex_count());
  info.index_count = static_cast<std::uint32_t>(data.indices.size());
  info.bounds = data.bounds();
  // The sphere sits at the centre of the box and reaches the farthest vertex, so it is never
  // larger than the one around the box's corners.
  info.sphere_centre = info.bounds.centre();
  // One root for the farthest point: a rounded root never reorders, so this
  // is the largest of the per-vertex lengths exactly.
  float farthest2 = 0.0f;
  for (const auto& p : data.positions) {
    const glm::vec3 d = p - info.sphere_centre;
    farthest2 = std::max(farthest2, glm::dot(d, d));
  }
  info.sphere_radius = std::sqrt(farthest2);
  // The record goes in before the device sees the mesh because its index is the device's slot
  // number. Each failure below therefore has to erase it again.
  const MeshHandle h = impl_->meshes.insert<MeshHandle>(info);
  // Both limits must be met: a small dense mesh is seen whole or not at all, and a large simple
  // one is cheap to draw in full.
  if (data.triangle_count() >= kSplitTriangles && info.sphere_radius >= kSplitRadius) {
    std::vector<Impl::Part> parts;
    for (const MeshData& pd : split_into_cells(data, info.bounds)) {
      Impl::Part part;
      if (!impl_->free_part_slots.empty()) {
        part.slot = impl_->free_part_slots.back();
        impl_->free_part_slots.pop_back();
      } else {
        part.slot = impl_->next_part_slot++;
      }
      // Measured from the part's own vertices, as its triangles can reach past their cell.
      part.centre = pd.bounds().centre();
      part.radius = 0.0f;
      for (const auto& p : pd.positions) part.radius = std::max(part.radius, glm::length(p - part.centre));
      part.index_count = static_cast<std::uint32_t>(pd.indices.size());
      // A failure undoes the whole mesh: the slot just taken and those of the parts already made
      // go back on the free list, so no half-built mesh is left.
      if (!impl_->device->create_mesh(part.slot, pd)) {
        log::error("render: the device could not take a mesh");
        impl_->free_part_slots.push_back(part.slot);
        for (const Impl::Part& made : parts) {
          impl_->device->destroy_mesh(made.slot);
          impl_->free_part_slots.push_back(made.slot);
        }
        impl_->meshes.erase(h);
        return {};
      }
      parts.push_back(part);
    }
    impl_->parts[h.index] = std::move(parts);
    return h;
  }
  if (!impl_->device->create_mesh(h.index, data)) {
    log::error("render: the device could not take a mesh");
    impl_->meshes.erase(h);
    return {};
  }
  return h;
}

void Renderer::destroy_mesh(MeshHandle mesh) {
  // A dead or already destroyed handle ends here, before the device could be told to drop a slot
  // that a newer mesh may now own.
  if (!impl_->meshes.erase(mesh)) return;
  auto it = impl_->parts.find(mesh.index);
  if (it == impl_->parts.end()) {
    // An unsplit mesh has its data in the slot of its own index; a split one never used that slot
    // and has only its parts to release.
    impl_->device->destroy_mesh(mesh.index);
    return;
  }
  for (const Impl::Part& part : it->second) {
    impl_->device->destroy_mesh(part.slot);
    impl_->free_part_slots.push_back(part.slot);
  }
  impl_->parts.erase(it);
}

bool Renderer::valid(MeshHandle mesh) const { return impl_->meshes.get(mesh) != nullptr; }
const MeshInfo* Renderer::mesh_info(MeshHandle mesh) const { return impl_->meshes.get(mesh); }
int Renderer::mesh_count() const { return impl_->meshes.count(); }

// Textures -----------------------------------------------------------------

TextureHandle Renderer::create_texture(int width, int height, std::span<const std::uint8_t> rgba,
                                       const TextureOptions& options) {
  // Widening to size_t before multiplying avoids int overflow on large sizes. 256 x 256 needs
  // 262144 bytes; a longer buffer is accepted and the rest is ignored.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    log::problem("render: texture rejected (size " + std::to_string(width) + "x" + std::to_string(height) +
                 ", " + std::to_string(rgba.size()) + " bytes)");
    return {};
  }
  const TextureHandle h = impl_->textures.insert<TextureHandle>({{width, height}, TextureFormat::rgba8, options, 0});
  // If the device refuses, the record is taken back, so a live handle always has a texture behind
  // it.
  if (!impl_->device->set_texture(h.index, width, height, TextureFormat::rgba8, rgba.data(), options)) {
    impl_->textures.erase(h);
    return {};
  }
  return h;
}

TextureHandle Renderer::create_alpha_texture(int width, int height, std::span<const std::uint8_t> alpha,
                                             const TextureOptions& options) {
  // One byte a texel here, against four in create_texture.
  if (width <= 0 || height <= 0 ||
      alpha.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    log::problem("render: alpha texture rejected (size " + std::to_string(width) + "x" + std::to_string(height) +
                 ")");
    return {};
  }
  const TextureHandle h = impl_->textures.insert<TextureHandle>({{width, height}, TextureFormat::alpha8, options, 0});
  if (!impl_->device->set_texture(h.index, width, height, TextureFormat::alpha8, alpha.data(), options)) {
    impl_->textures.erase(h);
    return {};
  }
  return h;
}

bool Renderer::update_alpha_texture(TextureHandle texture, int width, int height,
                                    std::span<const std::uint8_t> alpha, std::uint64_t version) {
  TextureRecord* t = impl_->textures.get(texture);
  if (!t || t->format != TextureFormat::alpha8) {
    log::problem("render: update of a texture that is not a live alpha texture");
    return false;
  }
  // Nothing changed since the last upload. This comes before the byte check, so a caller with an
  // unchanged version and size need not supply the pixels. Creation counts as version 0.
  if (t->version == version && t->size == glm::ivec2(width, height)) return true;
  if (width <= 0 || height <= 0 ||
      alpha.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    log::problem("render: alpha texture update with too few bytes");
    return false;
  }
  if (!impl_->device->set_texture(texture.index, width, height, TextureFormat::alpha8, alpha.data(), t->options))
    return false;
  // Recorded only after the upload succeeded, so a failed update is tried again when the same
  // version is next passed. The size may differ from the one at creation.
  t->size = {width, height};
  t->version = version;
  return true;
}

TextureHandle Renderer::load_texture(const std::string& path, const TextureOptions& options) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image expand any file to RGBA, so the buffer holds w * h * 4 bytes
  // whatever the file had; n receives the file's own channel count and is not used.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!pixels) {
    log::problem("render: cannot load texture " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    return {};
  }
  const TextureHandle t =
      create_texture(w, h, std::span<const std::uint8_t>(pixels, static_cast<std::size_t>(w) * h * 4), options);
  // Freed whether or not the texture was made. The device must therefore be finished with the
  // pixels by the time set_texture returns.
  stbi_image_free(pixels);
  return t;
}

TextureHandle Renderer::decode_texture(std::span<const std::uint8_t> bytes, const TextureOptions& options) {
  int w = 0, h = 0, n = 0;
  // Empty input skips the decoder and joins the failure path below.
  stbi_uc* pixels = bytes.empty() ? nullptr
                                  : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!pixels) {
    log::problem(std::string("render: cannot decode an image of ") + std::to_string(bytes.size()) + " bytes: " +
                 (stbi_failure_reason() ? stbi_failure_reason() : "empty"));
    return {};
  }
  const TextureHandle t =
      create_texture(w, h, std::span<const std::uint8_t>(pixels, static_cast<std::size_t>(w) * h * 4), options);
  stbi_image_free(pixels);
  return t;
}

void Renderer::destroy_texture(TextureHandle texture) {
  // Materials naming this texture are left alone; gpu_material notices the dead handle when they
  // are next drawn.
  if (impl_->textures.erase(texture)) impl_->device->destroy_texture(texture.index);
}

bool Renderer::valid(TextureHandle texture) const { return impl_->textures.get(texture) != nullptr; }

glm::ivec2 Renderer::texture_size(TextureHandle texture) const {
  const TextureRecord* t = impl_->textures.get(texture);
  return t ? t->size : glm::ivec2(0);
}

// Materials ----------------------------------------------------------------

MaterialHandle Renderer::create_material(std::string_view shader, Colour colour) {
  MaterialDesc d;
  // An unknown name is reported but is not a failure: the caller still gets a live material.
  if (!shader_from_name(shader, d.shader))
    log::problem("render: unknown shader \"" + std::string(shader) + "\", using Standard");
  d.colour = colour;
  return impl_->materials.insert<MaterialHandle>(std::move(d));
}

MaterialHandle Renderer::create_material(const MaterialDesc& desc) {
  return impl_->materials.insert<MaterialHandle>(desc);
}

MaterialHandle Renderer::clone_material(MaterialHandle source) {
  const MaterialDesc* m = impl_->materials.get(source);
  if (!m) {
    log::problem("render: clone of a dead material");
    return {};
  }
  // The values are copied out first, because the insert may move the table and leave m dangling.
  MaterialDesc copy = *m;
  return impl_->materials.insert<MaterialHandle>(std::move(copy));
}

// Instances still using the material are skipped by cull() from then on.
void Renderer::destroy_material(MaterialHandle material) { impl_->materials.erase(material); }
bool Renderer::valid(MaterialHandle material) const { return impl_->materials.get(material) != nullptr; }
const MaterialDesc* Renderer::material(MaterialHandle material) const { return impl_->materials.get(material); }

bool Renderer::set_shader(MaterialHandle material, std::string_view shader) {
  MaterialDesc* m = impl_->materials.get(material);
  ShaderKind kind;
  // The material is tested first, and kind is read only after the name was found, so a failure
  // leaves the material as it was.
  if (!m || !shader_from_name(shader, kind)) {
    log::problem("render: cannot set shader \"" + std::string(shader) + "\"" + (m ? "" : " on a dead material"));
    return false;
  }
  m->shader = kind;
  return true;
}

void Renderer::set_colour(MaterialHandle material, Colour colour) {
  // Like the setters below, this silently ignores a dead handle, where set_shader reports one.
  if (MaterialDesc* m = impl_->materials.get(material)) m->colour = colour;
}
void Renderer::set_main_texture(MaterialHandle material, TextureHandle texture) {
  // The texture is stored unchecked; whether it is alive is decided at each draw.
  if (MaterialDesc* m = impl_->materials.get(material)) m->main_texture = texture;
}
void Renderer::set_texture_offset(MaterialHandle material, glm::vec2 offset) {
  if (MaterialDesc* m = impl_->materials.get(material)) m->texture_offset = offset;
}
void Renderer::set_texture_scale(MaterialHandle material, glm::vec2 scale) {
  if (MaterialDesc* m = impl_->materials.get(material)) m->texture_scale = scale;
}
void Renderer::set_double_sided(MaterialHandle material, bool on) {
  if (MaterialDesc* m = impl_->materials.get(material)) m->double_sided = on;
}
void Renderer::set_float(MaterialHandle material, std::string_view name, float value) {
  if (MaterialDesc* m = impl_->materials.get(material)) m->set_float(name, value);
}
void Renderer::set_colour_value(MaterialHandle material, std::string_view name, Colour value) {
  if (MaterialDesc* m = impl_->materials.get(material)) m->set_colour(name, value);
}
float Renderer::get_float(MaterialHandle material, std::string_view name, float fallback) const {
  const MaterialDesc* m = impl_->materials.get(material);
  // The fallback serves both a dead material and a property that was never set.
  return m ? m->get_float(name, fallback) : fallback;
}
Colour Renderer::get_colour_value(MaterialHandle material, std::string_view name, Colour fallback) const {
  const MaterialDesc* m = impl_->materials.get(material);
  return m ? m->get_colour(name, fallback) : fallback;
}

// Frames -------------------------------------------------------------------

// A frame is four stages: prepare (the window, the particle stream, the
// scratch), order the cameras, cull and batch the instances for each camera,
// then submit everything to the device. Only the last one talks to the device
// about drawing, so the null renderer counts exactly what the GL one draws.
void Renderer::render(const DrawList& list, glm::ivec2 size) {
  Impl& im = *impl_;
  stats_ = {};
  // A minimised window can report 0 x 0; one pixel each way keeps the viewport arithmetic going.
  size = glm::max(size, glm::ivec2(1));
  im.prepare_frame(list, size);
  im.order_cameras(list);
  const Impl::FrameScene scene = im.frame_scene(list.settings);
  // Every camera adds to the same instance and draw lists, so submit() has to wait until the last
  // one is done to upload them in one go.
  for (std::size_t ci : im.camera_order) im.cull_and_batch(list, list.cameras[ci], size, scene, stats_);
  im.submit(list, size, scene, stats_);
}

void Renderer::set_render_scale(float scale) {
  // NaN needs its own test: comparisons with it are false, so clamp would hand it straight through
  // to the device.
  render_scale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, kMinRenderScale, 1.0f);
  impl_->device->set_scene_scale(render_scale_);
}

float default_render_scale() {
#ifdef __EMSCRIPTEN__
  return 0.75f;
#else
  return 1.0f;
#endif
}

void Renderer::finish() { impl_->device->finish(); }

bool Renderer::read_pixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size) {
  return impl_->device->read_pixels(rgba, size);
}

bool Renderer::save_screenshot(const std::string& path) {
  std::vector<std::uint8_t> px;
  glm::ivec2 size;
  if (!read_pixels(px, size)) {
    log::warn("render: no frame to take a screenshot of (" + path + ")");
    return false;
  }
  return write_png(path, size, px);
}

bool write_png(const std::string& path, glm::ivec2 size, std::span<const std::uint8_t> rgba) {
  // The buffer must hold at least size.x * size.y RGBA pixels, since stb_image_write reads that
  // many without checking.
  if (size.x <= 0 || size.y <= 0 || rgba.size() < static_cast<std::size_t>(size.x) * size.y * 4) {
    log::error("render: write_png given too few pixels for " + path);
    return false;
  }
  // The last argument is the length of a row in bytes: rows follow each other with no padding.
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4)) {
    log::error("render: cannot write " + path);
    return false;
  }
  return true;
}

std::unique_ptr<Renderer> create_gl_renderer(GlApi api) {
  auto device = make_gl_device(api);
  // Tested here because the constructor would quietly turn a null device into the one that draws
  // nothing, hiding the failure from the caller.
  if (!device) return nullptr;
  return std::make_unique<Renderer>(std::move(device));
}

std::unique_ptr<Renderer> create_null_renderer() { return std::make_unique<Renderer>(make_null_device()); }

// Draw list helpers ----------------------------------------------------------

void DrawList::clear() {
  // Empties the content only; the list's settings stay as they were, so light, fog and sky carry
  // over to the next frame unless set again.
  cameras.clear();
  instances.clear();
  particles.clear();
  ui.clear();
}

glm::mat4 compose(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
  // Applied from right to left: scale, then rotation, then translation. With scale 2, no rotation
  // and position (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
  return glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

SceneSettings environment_settings(int environment) {
  SceneSettings s;
  // Used by the linear cases. The negative start means fog has begun at the camera itself, about
  // 5% at distance 0 (7 / 136), and the end of 129 is also where cull() stops drawing.
  s.fog.start = -7.0f;
  s.fog.end = 129.0f;
  switch (environment) {
    case 2:
      // Ignores the start and end above and works from density alone.
      s.fog.mode = FogMode::exponential;
      s.fog.density = 0.01f;
      s.fog.colour = rgb255(87, 80, 67);
      s.light_direction = glm::normalize(glm::vec3(0.7f, -0.35f, 0.5f));
      s.light_colour = rgb255(255, 222, 170);
      s.ambient = rgb255(120, 100, 84);
      break;
    case 3:
      s.fog.mode = FogMode::linear;
      s.fog.colour = rgb255(219, 199, 207);
      s.light_direction = glm::normalize(glm::vec3(-0.8f, -0.3f, 0.3f));
      s.light_colour = rgb255(255, 190, 170);
      s.light_intensity = 0.7f;
      s.ambient = rgb255(110, 96, 130);
      break;
    case 4:
      s.fog.mode = FogMode::linear;
      s.fog.colour = rgb255(228, 228, 238);
      s.light_direction = glm::normalize(glm::vec3(-0.3f, -0.9f, -0.3f));
      s.light_colour = rgb255(230, 234, 245);
      s.light_intensity = 0.55f;
      s.ambient = rgb255(150, 158, 180);
      break;
    // Any number without a case of its own, 1 included, gets these settings.
    default:
      s.fog.mode = FogMode::linear;
      s.fog.colour = rgb255(150, 186, 205);
      s.light_direction = glm::normalize(glm::vec3(-0.4f, -0.75f, -0.5f));
      s.light_colour = rgb255(255, 246, 228);
      s.ambient = rgb255(112, 122, 136);
      break;
  }
  return s;
}

}  // namespace rf::render
