// Scenery placement. Props are walked along the track side by side: near props
// on the drivable ground (kept clear of every part of the road), big ones on
// the far ground beyond the banks. Each kind has a few shape variants, made
// once per build and merged into chunk meshes with their own scale and turn.
#include "race/level/scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/shapes.h"

namespace rf::level {
namespace {

using render::rgb255;

// Small deterministic generator (splitmix64): the same seed gives the same
// props on every platform.
class Dice {
 public:
  // The added constant keeps seed 0 from starting at state 0. All the arithmetic here is unsigned,
  // so it wraps modulo 2^64 by definition and gives the same bits everywhere.
  explicit Dice(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 24 bits, as many as a float holds exactly, so the result lies in [0, 1) and
  // rounding cannot push it up to 1.
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
  // Uses up one draw even when `lo` equals `hi`, so a kind of fixed size still advances the
  // sequence.
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  // Gives 0 to n - 1. The clamp to 1 avoids a division by zero and makes an `n` of zero or less
  // give 0.
  int pick(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(std::max(1, n))); }

 private:
  std::uint64_t state_;
};

// Filled by position in the order of EnvLook: ground a, b and bank; then the two floor colours and
// the shoulder; then barrier body and its two stripes. Reordering fields of the same type there
// would swap colours here without a compile error.
const std::array<EnvLook, 4> kLooks = {{
    // 1: cool morning hills
    {{rgb255(104, 132, 90), rgb255(124, 148, 102), rgb255(112, 104, 86)},
     rgb255(38, 92, 138), rgb255(52, 112, 156), rgb255(122, 130, 100),
     rgb255(204, 204, 200), rgb255(206, 36, 36), rgb255(240, 240, 240)},
    // 2: dusty canyon
    {{rgb255(190, 146, 94), rgb255(172, 126, 80), rgb255(152, 88, 56)},
     rgb255(236, 92, 22), rgb255(250, 150, 30), rgb255(178, 150, 112),
     rgb255(150, 118, 86), rgb255(232, 196, 56), rgb255(52, 44, 38)},
    // 3: dusk city
    {{rgb255(78, 78, 88), rgb255(90, 88, 98), rgb255(112, 110, 120)},
     rgb255(30, 20, 44), rgb255(58, 30, 70), rgb255(140, 140, 148),
     rgb255(184, 184, 190), rgb255(214, 44, 54), rgb255(242, 242, 246)},
    // 4: snow pass
    {{rgb255(238, 240, 248), rgb255(220, 228, 242), rgb255(196, 208, 232)},
     rgb255(70, 124, 168), rgb255(96, 150, 188), rgb255(214, 218, 230),
     rgb255(88, 96, 112), rgb255(226, 60, 40), rgb255(244, 244, 244)},
}};

// Turns the 1-based environment into an index from 0 to 3. Any other number falls back to 0, so
// the result can index `kLooks` directly.
int env_index(int env) { return (env >= 1 && env <= 4) ? env - 1 : 0; }


// Where a prop goes: near (on the drivable ground) or far (on the floor).
enum class Zone { near_road, far };

// One sort of prop, filled by position in `kinds_for`. Footprint, box and mesh are all given at
// size 1, and `place` scales them by the same drawn size, so they must be changed together.
struct Kind {
  Zone zone;
  // Share among the kinds of the same zone only; the sum need not be 1.
  float weight;
  float min_size, max_size;  // the scale drawn for the variant
  float radius;              // footprint radius at size 1
  bool solid;                // gets a collision box
  glm::vec3 solid_box;       // box at size 1 (width, height, depth), standing on y = 0
  std::function<render::MeshData(std::uint32_t seed)> make;  // variant at size 1
};

// Weights count within a zone: in environment 1 the near pines have 6 and the rocks 2, so about
// three of four near picks are pines. Each environment needs at least one near kind, because
// `choose` is called for that zone without a check.
std::vector<Kind> kinds_for(int env) {
  using namespace render::shapes;
  std::vector<Kind> k;
  switch (env_index(env)) {
    case 0:
      // The box covers the trunk, not the crown: at size 10 it is 1.2 m wide and 5 m high.
      k.push_back({Zone::near_road, 6.0f, 8.0f, 14.0f, 0.3f, true, {0.12f, 0.5f, 0.12f},
                   [](std::uint32_t s) { return pine_tree(1.0f, s); }});
      k.push_back({Zone::near_road, 2.0f, 1.2f, 3.2f, 1.0f, true, {1.6f, 0.6f, 1.4f},
                   [](std::uint32_t s) { return rock(1.0f, s, rgb255(128, 126, 120)); }});
      k.push_back({Zone::far, 5.0f, 10.0f, 18.0f, 0.3f, false, {},
                   [](std::uint32_t s) { return pine_tree(1.0f, s); }});
      break;
    case 1:
      k.push_back({Zone::near_road, 5.0f, 3.0f, 6.0f, 0.25f, true, {0.2f, 0.9f, 0.2f},
                   [](std::uint32_t s) { return cactus(1.0f, s); }});
      k.push_back({Zone::near_road, 3.0f, 1.5f, 4.0f, 1.0f, true, {1.6f, 0.6f, 1.4f},
                   [](std::uint32_t s) { return rock(1.0f, s, rgb255(160, 92, 60)); }});
      // The mesh is already in metres here, so the size is a factor around 1 and not a height as
      // it is for the trees.
      k.push_back({Zone::far, 4.0f, 1.0f, 2.2f, 22.0f, false, {},
                   [](std::uint32_t s) { return mesa(glm::vec3(40.0f, 30.0f, 36.0f), s); }});
      break;
    case 2:
      // Size is fixed at 1 because the metres are in the mesh. The box is 4 m high whatever height
      // the building draws.
      k.push_back({Zone::near_road, 1.5f, 1.0f, 1.0f, 6.0f, true, {10.4f, 4.0f, 10.4f},
                   [](std::uint32_t s) {
                     // A generator of its own, seeded by the variant, so shaping a building takes
                     // nothing from the dice that place the props.
                     Dice d(s);
                     return building(glm::vec3(10.0f, d.range(9.0f, 18.0f), 10.0f), rgb255(120, 112, 130), s);
                   }});
      k.push_back({Zone::far, 6.0f, 1.0f, 1.0f, 12.0f, false, {},
                   [](std::uint32_t s) {
                     Dice d(s);
                     const render::Colour walls[4] = {rgb255(112, 104, 128), rgb255(136, 120, 124),
                                                      rgb255(92, 96, 116), rgb255(150, 136, 140)};
                     return building(glm::vec3(d.range(16.0f, 24.0f), d.range(28.0f, 70.0f), d.range(16.0f, 24.0f)),
                                     walls[d.pick(4)], s);
                   }});
      break;
    // Environment 4, as `env_index` gives nothing outside 0 to 3.
    default:
      k.push_back({Zone::near_road, 6.0f, 7.0f, 13.0f, 0.3f, true, {0.12f, 0.5f, 0.12f},
                   [](std::uint32_t s) { return fir(1.0f, s, true); }});
      k.push_back({Zone::near_road, 1.5f, 1.2f, 3.0f, 1.0f, true, {1.6f, 0.6f, 1.4f},
                   [](std::uint32_t s) { return rock(1.0f, s, rgb255(116, 124, 140)); }});
      k.push_back({Zone::far, 5.0f, 10.0f, 16.0f, 0.3f, false, {},
                   [](std::uint32_t s) { return fir(1.0f, s, s % 3 != 0); }});
      break;
  }
  return k;
}

// Appends a unit box moved by `xf`: 1 wide and deep around the origin, with y from 0 to 1, so a
// scale in `xf` reads as the box size and the box stands on its origin. The triangles wind
// counter-clockwise seen from outside; a mirroring `xf` would turn them inward.
void add_box(physics::TriangleMesh& m, const glm::mat4& xf) {
  static const glm::vec3 c[8] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 1, -0.5f}, {-0.5f, 1, -0.5f},
                                 {-0.5f, 0, 0.5f},  {0.5f, 0, 0.5f},  {0.5f, 1, 0.5f},  {-0.5f, 1, 0.5f}};
  static const std::uint32_t faces[36] = {4, 5, 6, 4, 6, 7, 1, 0, 3, 1, 3, 2, 5, 1, 2, 5, 2, 6,
                                          0, 4, 7, 0, 7, 3, 7, 6, 2, 7, 2, 3, 0, 1, 5, 0, 5, 4};
  // Taken before the corners are added, since the face indices count from this box's first vertex
  // in the shared mesh.
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const glm::vec3& p : c) m.vertices.push_back(glm::vec3(xf * glm::vec4(p, 1.0f)));
  for (std::uint32_t i : faces) m.indices.push_back(base + i);
}

// Builds an upright transform: the x axis is flattened and normalised, so callers may pass a
// sloped or unnormalised vector, and one too short to have a direction becomes world x. Taking z
// as x cross y keeps the basis right-handed, which preserves the winding in `add_box`.
glm::mat4 pose(glm::vec3 at, glm::vec3 x_axis, float scale) {
  x_axis.y = 0.0f;
  x_axis = glm::length(x_axis) > 1e-5f ? glm::normalize(x_axis) : glm::vec3(1, 0, 0);
  const glm::vec3 y(0, 1, 0), z = glm::cross(x_axis, y);
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(x_axis * scale, 0.0f);
  m[1] = glm::vec4(y * scale, 0.0f);
  m[2] = glm::vec4(z * scale, 0.0f);
  m[3] = glm::vec4(at, 1.0f);
  return m;
}

// Metres of track per merged mesh: a piece at 400 m goes into chunk 2.
constexpr float kChunkLength = 160.0f;
constexpr int kVariants = 6;

}  // namespace

// Unknown environments flow as water, in line with the fallback to environment 1.
FloorFlow floor_flow(int env) {
  switch (env_index(env)) {
    case 1: return FloorFlow::lava;
    case 2: return FloorFlow::none;
    default: return FloorFlow::water;
  }
}

std::vector<std::uint8_t> ripple_pixels() {
  constexpr int n = kRippleSize;
  constexpr float two_pi = 6.2831853f;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Whole periods across the tile keep its edges seamless.
      const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      // The inner sines bend the crests. Their multipliers and the outer 2 and 3 must stay whole
      // numbers for the tile to join, while 0.35 and 0.25 can change freely.
      const float wave = std::sin(two_pi * (2.0f * u + 0.35f * std::sin(two_pi * v))) *
                         std::sin(two_pi * (3.0f * v + 0.25f * std::sin(two_pi * 2.0f * u)));
      // Maps the wave from -1..1 to 0.84..1, so bytes run from 214 in the troughs to 255 on the
      // crests, with 235 at a wave of 0.
      const float shade = 0.84f + 0.16f * (0.5f + 0.5f * wave);
      const auto c = static_cast<std::uint8_t>(std::lround(255.0f * shade));
      const std::size_t i = static_cast<std::size_t>(y * n + x) * 4;
      px[i] = px[i + 1] = px[i + 2] = c;
      px[i + 3] = 255;
    }
  return px;
}

const EnvLook& env_look(int env) { return kLooks[static_cast<std::size_t>(env_index(env))]; }

render::RoadStyle road_style(int env, float step) {
  render::RoadStyle style;
  style.step = step;
  style.shoulder = env_look(env).shoulder;
  // Environments 1 and 3, and unknown numbers, keep the default asphalt of RoadStyle.
  if (env == 2) {
    style.asphalt = rgb255(78, 72, 68);
    style.asphalt_alt = rgb255(86, 78, 72);
  } else if (env == 4) {
    style.asphalt = rgb255(64, 68, 76);
    style.asphalt_alt = rgb255(72, 76, 84);
  }
  return style;
}

// Proximity grid ------------------------------------------------------------

TrackProximity::TrackProximity(const TrackPath& path, float spacing) {
  // Leaves `cells_` empty, which `nearest` takes as the sign that there is nothing to search.
  if (path.empty()) return;
  std::vector<Entry> all;
  // Starts inside out so that the first sample sets both corners. The y of these 2D vectors holds
  // world z.
  glm::vec2 lo(1e30f), hi(-1e30f);
  // `spacing` must be above 0 or the loop never ends. Distances are later measured to these
  // samples, not to the curve between them: on a straight with 2 m spacing, a point 10 m away
  // reads at most about 10.05 m.
  for (float s = 0.0f; s <= path.length(); s += spacing) {
    const glm::vec3 p = path.position(s);
    all.push_back({p.x, p.z, s});
    lo = glm::min(lo, glm::vec2(p.x, p.z));
    hi = glm::max(hi, glm::vec2(p.x, p.z));
  }
  // One spare cell on each side: for x from 0 to 100 the origin is -24 and `nx_` is 7, with
  // samples in cells 1 to 5.
  origin_ = lo - glm::vec2(cell_);
  nx_ = static_cast<int>((hi.x - origin_.x) / cell_) + 2;
  nz_ = static_cast<int>((hi.y - origin_.y) / cell_) + 2;
  cells_.assign(static_cast<std::size_t>(nx_ * nz_), {});
  for (const Entry& e : all) {
    // Samples lie at least a cell above the origin, so the plain cast rounds down correctly;
    // `nearest` needs floor because its point may lie outside the grid.
    const int cx = static_cast<int>((e.x - origin_.x) / cell_), cz = static_cast<int>((e.z - origin_.y) / cell_);
    cells_[static_cast<std::size_t>(cz * nx_ + cx)].push_back(e);
  }
}

std::pair<float, float> TrackProximity::nearest(glm::vec3 p, float radius) const {
  // A miss returns this value, which is above `radius`, together with 0 as the distance along the
  // track. Callers should trust the second number only when the first is within the radius.
  float best = radius + 1.0f, best_s = 0.0f;
  if (cells_.empty()) return {best, best_s};
  // The extra ring covers the metre added to `best` and the point's place within its own cell. A
  // radius of 70 m searches 4 cells each way.
  const int r = static_cast<int>(std::ceil(radius / cell_)) + 1;
  const int cx = static_cast<int>(std::floor((p.x - origin_.x) / cell_));
  const int cz = static_cast<int>(std::floor((p.z - origin_.y) / cell_));
  // Compared as squares, so the root is taken once at the end.
  float best2 = best * best;
  for (int z = std::max(0, cz - r); z <= std::min(nz_ - 1, cz + r); ++z)
    for (int x = std::max(0, cx - r); x <= std::min(nx_ - 1, cx + r); ++x)
      for (const Entry& e : cells_[static_cast<std::size_t>(z * nx_ + x)]) {
        const float dx = e.x - p.x, dz = e.z - p.z, d2 = dx * dx + dz * dz;
        if (d2 < best2) {
          best2 = d2;
          best_s = e.s;
        }
      }
  return {std::sqrt(best2), best_s};
}

// Props ---------------------------------------------------------------------

SceneryBuild build_scenery(const LevelTemplate& level, const TrackSurface& surface, const std::vector<Span>& spans,
                           bool meshes) {
  SceneryBuild out;
  const float density = level.scenery.density;
  const TrackPath& path = surface.path();
  // Also protects the spacings below, which divide by the density.
  if (density <= 0.0f || path.empty()) return out;
  const RoadProfile& prof = surface.profile();
  const float edge = prof.edge();
  // Back to 1..4 with unknown numbers turned into 1, so the comparisons with `env` below agree
  // with `kinds_for`.
  const int env = env_index(level.env) + 1;
  // The level number is mixed in so that levels sharing a seed still differ. The 64-bit factor
  // keeps the product from overflowing.
  Dice dice(level.scenery.seed * 7919ull + static_cast<std::uint64_t>(level.number));
  const TrackProximity near(path);
  const std::vector<Kind> kinds = kinds_for(env);

  // Shape variants, made once.
  std::vector<std::array<render::MeshData, kVariants>> variants(kinds.size());
  for (std::size_t k = 0; k < kinds.size() && meshes; ++k)
    for (int v = 0; v < kVariants; ++v)
      variants[k][static_cast<std::size_t>(v)] = kinds[k].make(level.scenery.seed * 31u + static_cast<std::uint32_t>(k * 97 + v));
  // Pieces are recorded per chunk while the props are walked and merged at the
  // end, so each chunk's streams are sized once: grown piece by piece, a big
  // level's chunks reallocated (and touched fresh pages) many times over.
  struct Piece {
    // Not owned: points into `variants` or `made`, and both must stay alive and in place until the
    // merge at the end.
    const render::MeshData* mesh;
    glm::mat4 transform;
  };
  std::map<int, std::vector<Piece>> chunks;
  // A deque because adding at its end leaves earlier elements where they are; a growing vector
  // would move them and break the pointers held by the pieces.
  std::deque<render::MeshData> made;  // one-off shapes (runs along the edge), kept until merged
  auto add_piece = [&](float s, const render::MeshData& mesh, const glm::mat4& m) {
    // Wrapped because a span on a closed track may run past the length, and such pieces belong to
    // the first chunks again.
    chunks[static_cast<int>(path.wrap(s) / kChunkLength)].push_back({&mesh, m});
  };
  auto add_made = [&](float s, render::MeshData mesh, const glm::mat4& m) {
    add_piece(s, made.emplace_back(std::move(mesh)), m);
  };

  // Is the ground under `p` this stretch of road's, clear of every part of the road?
  auto clear_near = [&](glm::vec3 p, float s, float r) {
    const auto [d, ns] = near.nearest(p, edge + 60.0f);
    // With the default profile the edge is 9.4 m, so a rock with a 2 m footprint must stand at
    // least 14.4 m from the centre line.
    if (d < edge + 3.0f + r) return false;
    float ds = std::abs(path.wrap(ns) - path.wrap(s));
    // The shorter way round: on a 1000 m circuit, 990 and 10 are 20 m apart, not 980.
    if (path.closed()) ds = std::min(ds, path.length() - ds);
    if (ds > 40.0f) return false;  // another part of the track is nearer
    // Tested with the nearest track distance rather than `s`, as that is the stretch the prop
    // really stands beside.
    for (const Gap& g : level.gaps)
      if (ns > g.at - 6.0f && ns < g.at + g.length + 6.0f) return false;
    return true;
  };
  // Uses the profile's full widths, not the narrowed ones. The search reaches 1 m past the limit,
  // so a miss, which returns more than the search radius, counts as clear.
  auto clear_far = [&](glm::vec3 p, float r) {
    return near.nearest(p, edge + prof.ground_width + prof.skirt + r + 4.0f).first >
           edge + prof.ground_width + prof.skirt + r + 3.0f;
  };

  auto place = [&](std::size_t k, float s, glm::vec3 at, glm::vec3 x_axis, float size, bool on_floor) {
    const Kind& kind = kinds[k];
    const glm::mat4 m = pose(at, x_axis, size);
    // The variant is drawn from the dice even without meshes, so that every
    // later prop lands where it does in a drawn build.
    const std::size_t variant = static_cast<std::size_t>(dice.pick(kVariants));
    if (meshes) add_piece(s, variants[k][variant], m);
    // Far props stand on the fail floor and get no box.
    if (kind.solid && !on_floor)
      add_box(out.solids, m * glm::scale(glm::mat4(1.0f), kind.solid_box));
    out.props.push_back({at, kind.radius * size, on_floor});
  };

  float weight_near = 0.0f, weight_far = 0.0f;
  for (const Kind& k : kinds) (k.zone == Zone::near_road ? weight_near : weight_far) += k.weight;
  // Draws a point on the summed weights and walks the kinds until it is used up. With near weights
  // 6 and 2, a draw of 0.5 gives 4 and picks the first kind; 0.8 gives 6.4, leaves 0.4 after the
  // first and picks the second. `last` catches a remainder left by rounding.
  auto choose = [&](Zone zone) -> std::size_t {
    float w = dice.unit() * (zone == Zone::near_road ? weight_near : weight_far);
    std::size_t last = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (kinds[k].zone != zone) continue;
      last = k;
      if ((w -= kinds[k].weight) <= 0.0f) return k;
    }
    return last;
  };

  // Average metres between tries on one side: density 2 halves them to 5.5 and 13.
  const float near_spacing = 11.0f / density, far_spacing = 26.0f / density;
  const render::MeshData* lamp = nullptr;  // every street lamp is the same shape
  for (const Span& span : spans) {
    // Keeps 4 m from the cut ends; a span of 8 m or less gets nothing, since the loops then end at
    // once.
    const float from = span.from + 4.0f, to = span.to - 4.0f;
    for (int side : {-1, 1}) {
      const float sd = static_cast<float>(side);
      // Near the road.
      for (float s = from + dice.range(0.0f, near_spacing); s < to; s += near_spacing * dice.range(0.6f, 1.4f)) {
        // The order of draws is part of the result: adding, removing or moving one shifts
        // everything placed after it. No draw may depend on `meshes`, or the solids would stop
        // matching the drawn props.
        const std::size_t k = choose(Zone::near_road);
        const float size = dice.range(kinds[k].min_size, kinds[k].max_size);
        const float r = kinds[k].radius * size;
        const float gw = surface.ground_width(s, side);
        // Room between the shoulder and the outer edge of the ground for the whole footprint. With
        // an edge of 9.4, 30 m of ground and a 2 m footprint, this is 14.9 to 36.4 m.
        const float lo = edge + 3.5f + r, hi = edge + gw - r - 1.0f;
        // The ground is narrowed inside bends, so a big prop may find no room there.
        if (hi <= lo) continue;
        const float off = sd * dice.range(lo, hi);
        const TrackFrame f = path.frame(s);
        glm::vec3 at = f.position + f.flat_right * off;
        at.y = surface.height_at(s, off) - 0.05f;
        if (!clear_near(at, s, r)) continue;
        // The vector need not have length 1, since `pose` normalises it.
        place(k, s, at, glm::vec3(std::cos(dice.range(0.0f, 6.283f)), 0.0f, std::sin(dice.range(0.0f, 6.283f))),
              size, false);
      }
      // Far ground.
      if (weight_far > 0.0f)
        for (float s = from + dice.range(0.0f, far_spacing); s < to; s += far_spacing * dice.range(0.6f, 1.4f)) {
          const std::size_t k = choose(Zone::far);
          const float size = dice.range(kinds[k].min_size, kinds[k].max_size);
          const float r = kinds[k].radius * size;
          // Foot of the bank on this side, using the narrowed widths here; `clear_far` then checks
          // the spot against the rest of the track.
          const float base = edge + surface.ground_width(s, side) + surface.skirt_width(s, side);
          const float off = sd * (base + r + dice.range(4.0f, 70.0f));
          const TrackFrame f = path.frame(s);
          glm::vec3 at = f.position + f.flat_right * off;
          at.y = surface.floor_y();
          if (!clear_far(at, r)) continue;
          place(k, s, at, glm::vec3(std::cos(dice.range(0.0f, 6.283f)), 0.0f, std::sin(dice.range(0.0f, 6.283f))),
                size, true);
        }
    }

    // Runs along the road edge: fences in the hills, rock walls in the canyon,
    // lamps in the city, snow banks on the pass.
    for (int side : {-1, 1}) {
      const float sd = static_cast<float>(side);
      // Lamps stand at an even 30 m whatever the density; only the other runs thin out with it.
      const float gap_each = env == 3 ? 30.0f : 70.0f / density;
      for (float s = from + dice.range(0.0f, gap_each); s < to - 20.0f; s += gap_each * (env == 3 ? 1.0f : dice.range(0.7f, 1.5f))) {
        const TrackFrame f = path.frame(s);
        const glm::vec3 along(f.tangent.x, 0.0f, f.tangent.z);
        if (env == 3) {
          const float off = sd * (edge + 1.1f);
          glm::vec3 at = f.position + f.flat_right * off;
          at.y = surface.height_at(s, off) - 0.05f;
          // A lamp stands 1.1 m beyond its own road's edge, so a centre line closer than this
          // belongs to another part of the track.
          if (near.nearest(at, edge + 4.0f).first < edge + 0.6f) continue;
          // The x axis points at the road from either side, so lamps on the left are turned round
          // rather than mirrored.
          const glm::mat4 m = pose(at, -sd * f.flat_right, 1.0f);
          if (meshes) {
            // Made at the first lamp and shared by the rest through a pointer that `made` keeps
            // valid.
            if (!lamp) lamp = &made.emplace_back(render::shapes::street_lamp(8.0f));
            add_piece(s, *lamp, m);
          }
          add_box(out.solids, m * glm::scale(glm::mat4(1.0f), glm::vec3(0.35f, 8.0f, 0.35f)));
          out.props.push_back({at, 0.3f, false});
          continue;
        }
        const float len = dice.range(12.0f, 26.0f);
        // A run is one straight piece, so it is left out where the road turns. At the limit of 6
        // degrees an even 26 m bend strays only about 0.34 m from its chord.
        if (glm::degrees(path.turn_between(s, std::min(s + len, to))) > 6.0f) continue;
        // Canyon walls stand 4 m inside the outer edge of the ground; fences and snow banks stand
        // 3 m beyond the shoulder.
        const float off = sd * (edge + (env == 2 ? surface.ground_width(s, side) - 4.0f : 3.0f));
        // The shape is placed by its middle: a 20 m run starting at 100 takes its position from
        // 110.
        const TrackFrame mid = path.frame(s + len * 0.5f);
        glm::vec3 at = mid.position + mid.flat_right * off;
        at.y = surface.height_at(s + len * 0.5f, off) - 0.1f;
        // Something nearer than the run's own offset means another part of the road passes here;
        // the metre allows for slight bends.
        if (near.nearest(at, edge + 40.0f).first < std::abs(off) - 1.0f) continue;
        bool clear = true;
        // The whole run must keep 6 m from a gap: for a gap from 200 to 210, a 20 m run cannot
        // start between 174 and 216.
        for (const Gap& g : level.gaps)
          if (s + len > g.at - 6.0f && s < g.at + g.length + 6.0f) clear = false;
        if (!clear || (env == 2 && surface.ground_width(s, side) < 12.0f)) continue;
        const glm::mat4 m = pose(at, along, 1.0f);
        if (env == 1) {
          if (meshes) add_made(s, render::shapes::fence(len), m);
        } else if (env == 2) {
          // Drawn outside the mesh branch because the box needs the height too, and so that the
          // dice stay in step without meshes.
          const float h = dice.range(7.0f, 14.0f);
          if (meshes)
            add_made(s, render::shapes::mesa(glm::vec3(len, h, 9.0f), level.scenery.seed + static_cast<std::uint32_t>(s)),
                     m * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, 0.3f)));
          // Slightly smaller than the drawn wall, which is 9 m deep scaled by 0.3, or 2.7 m.
          // Fences and snow banks add no box.
          add_box(out.solids, m * glm::scale(glm::mat4(1.0f), glm::vec3(len * 0.9f, h, 2.4f)));
        } else {
          if (meshes) add_made(s, render::shapes::snow_bank(len, level.scenery.seed + static_cast<std::uint32_t>(s)), m);
        }
        // A nominal radius around the middle; it does not cover the run's length.
        out.props.push_back({at, env == 2 ? 2.0f : 1.2f, false});
      }
    }
  }
  // The map is ordered, so chunks come out in track order. Without meshes it is empty and this
  // loop does nothing.
  for (const auto& [index, pieces] : chunks) {
    std::size_t vertices = 0, indices = 0;
    for (const Piece& p : pieces) {
      vertices += p.mesh->vertex_count();
      indices += p.mesh->indices.size();
    }
    render::MeshBuilder b;
    b.reserve(vertices, indices);
    for (const Piece& p : pieces) {
      // Must come before the append, so that each piece is added with its own transform.
      b.set_transform(p.transform);
      b.append(*p.mesh);
    }
    if (!b.data().empty()) out.chunks.push_back(b.finish());
  }
  return out;
}

render::MeshData floor_mesh(const TrackPath& path, int env, std::uint32_t seed, glm::vec2& centre) {
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (float s = 0.0f; s <= path.length(); s += 10.0f) {
    const glm::vec3 p = path.position(s);
    lo = glm::min(lo, glm::vec2(p.x, p.z));
    hi = glm::max(hi, glm::vec2(p.x, p.z));
  }
  if (lo.x > hi.x) lo = hi = glm::vec2(0.0f);
  centre = (lo + hi) * 0.5f;
  // A square on the longer side of the track's bounds, reaching 450 m past it at both ends. A
  // track of 600 by 200 m gets 1500 m and 30 cells of 50 m; above 4500 m the count stays at 90 and
  // the cells grow.
  const float size = std::max(hi.x - lo.x, hi.y - lo.y) + 900.0f;
  const int cells = std::clamp(static_cast<int>(size / 50.0f), 8, 90);
  const EnvLook& look = env_look(env);
  render::MeshData m = render::shapes::ground(size, cells, look.floor_a, look.floor_b, seed);
  // Lava glows through the canyon's haze.
  if (env_index(env) == 1) m.emission.assign(m.positions.size(), 0.55f);
  return m;
}

}  // namespace rf::level
