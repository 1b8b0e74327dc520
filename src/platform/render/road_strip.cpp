// Road strip builder: smooths and resamples the centre line, frames each
// sample (banked right and up vectors), then lays bands across it.
#include "platform/render/road_strip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace rf::render {
namespace {

// Turns a sparse centre line into a banked, coloured road mesh. build_road first asks densify for
// a fine spline, then walks its arc length to pick evenly spaced samples, and from these derives
// tangent, right and up vectors and the kerb flags. These arrays share one index per sample, so
// the last stage can join sample i to sample i + 1 with a row of quads and cut the result into
// chunks. The stages must run in this order, since each reads what the one before it filled in.
struct Sample {
  glm::vec3 p;
  float width;
  float bank;
};

Sample lerp(const Sample& a, const Sample& b, float t) {
  return {a.p + (b.p - a.p) * t, a.width + (b.width - a.width) * t, a.bank + (b.bank - a.bank) * t};
}

// Catmull-Rom through the points, densified so corners come out round.
std::vector<Sample> densify(const std::vector<RoadPoint>& pts, bool closed, float spacing) {
  // Needs at least two points and a positive spacing, which build_road ensures; with no points, n
  // - 1 would wrap to a huge unsigned count.
  std::vector<Sample> out;
  const std::size_t n = pts.size();
  const std::size_t segs = closed ? n : n - 1;
  // Neighbours wrap on a loop and clamp on an open road, so the end segments reuse their end
  // point. The second modulo is for negative indices: with n = 5, i = -1 gives -1 + 5 = 4, the
  // last point.
  auto at = [&](long i) -> const RoadPoint& {
    if (closed) return pts[static_cast<std::size_t>(((i % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n))];
    return pts[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
  };
  for (std::size_t s = 0; s < segs; ++s) {
    const long i = static_cast<long>(s);
    const RoadPoint &p0 = at(i - 1), &p1 = at(i), &p2 = at(i + 1), &p3 = at(i + 2);
    const float len = glm::length(p2.position - p1.position);
    const int k = std::max(1, static_cast<int>(std::ceil(len / spacing)));
    // Stops short of t = 1, because that point is the next segment's t = 0; emitting both would
    // leave zero-length pieces. The final point is added after the loop.
    for (int j = 0; j < k; ++j) {
      const float t = static_cast<float>(j) / k, t2 = t * t, t3 = t2 * t;
      const glm::vec3 p = 0.5f * ((2.0f * p1.position) + (-p0.position + p2.position) * t +
                                  (2.0f * p0.position - 5.0f * p1.position + 4.0f * p2.position - p3.position) * t2 +
                                  (-p0.position + 3.0f * p1.position - 3.0f * p2.position + p3.position) * t3);
      // Width and bank blend linearly rather than along the spline, so they cannot overshoot the
      // values given at the two points.
      out.push_back({p, p1.width + (p2.width - p1.width) * t, p1.bank + (p2.bank - p1.bank) * t});
    }
  }
  if (closed)
    out.push_back(out.front());
  else
    out.push_back({pts.back().position, pts.back().width, pts.back().bank});
  return out;
}

// Scrambles the bits so that neighbouring step numbers give unrelated values, with no state kept
// between calls. Zero maps to zero.
std::uint32_t hash_u32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace

RoadStrip build_road(const std::vector<RoadPoint>& centre_line, const RoadStyle& style) {
  RoadStrip strip;
  if (centre_line.size() < 2) return strip;
  // A loop needs three points; with two, the road is built open even if the style asks for a
  // closed one.
  const bool closed = style.closed && centre_line.size() >= 3;
  // The floor keeps a zero or negative step out of the divisions below. The dense line is four
  // times finer than the goal, so its straight pieces follow the curve closely when measured.
  const float step_goal = std::max(0.05f, style.step);
  const std::vector<Sample> dense = densify(centre_line, closed, step_goal * 0.25f);

  // Arc length along the dense line, then uniform resampling.
  std::vector<float> dist(dense.size(), 0.0f);
  for (std::size_t i = 1; i < dense.size(); ++i) dist[i] = dist[i - 1] + glm::length(dense[i].p - dense[i - 1].p);
  const float total = dist.back();
  if (total <= 1e-4f) return strip;
  // The step is stretched or shrunk to fit a whole number into the length: 9 units at a goal of 2
  // gives round(4.5) = 5 steps of 1.8.
  const int steps = std::max(1, static_cast<int>(std::round(total / step_goal)));
  const float step = total / steps;
  std::vector<Sample> s;
  // Distances only grow, so seg moves forward and never restarts. It stops at the last piece,
  // which keeps seg + 1 a valid index.
  std::size_t seg = 0;
  for (int i = 0; i <= steps; ++i) {
    const float d = std::min(total, step * i);
    while (seg + 2 < dense.size() && dist[seg + 1] < d) ++seg;
    const float span = dist[seg + 1] - dist[seg];
    // A zero-length piece, from repeated points, takes its start instead of dividing by zero.
    const float t = span > 0.0f ? std::clamp((d - dist[seg]) / span, 0.0f, 1.0f) : 0.0f;
    s.push_back(lerp(dense[seg], dense[seg + 1], t));
  }
  // Copying the first sample makes the seam meet exactly. The last distinct sample of a loop is
  // therefore count - 2, which the wrapped neighbour lookups rely on.
  if (closed) s.back() = s.front();
  const std::size_t count = s.size();

  // Frames: tangent by central difference (wrapping on a loop).
  std::vector<glm::vec3> tangent(count), right(count), up(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t prev = i == 0 ? (closed ? count - 2 : 0) : i - 1;
    std::size_t next = i + 1 >= count ? (closed ? 1 : count - 1) : i + 1;
    glm::vec3 t = s[next].p - s[prev].p;
    if (glm::length(t) < 1e-6f) t = glm::vec3(0, 0, -1);
    tangent[i] = glm::normalize(t);
    // Heading along -z gives a right vector of +x. A vertical tangent has no horizontal right, so
    // +x stands in before the normalise.
    glm::vec3 flat_right = glm::cross(tangent[i], glm::vec3(0, 1, 0));
    if (glm::length(flat_right) < 1e-5f) flat_right = glm::vec3(1, 0, 0);
    flat_right = glm::normalize(flat_right);
    right[i] = glm::angleAxis(s[i].bank, tangent[i]) * flat_right;
    up[i] = glm::normalize(glm::cross(right[i], tangent[i]));
  }

  // Kerbs where the heading turns fast, widened by a step each way.
  std::vector<bool> bend(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t prev = i == 0 ? (closed ? count - 2 : 0) : i - 1;
    const std::size_t next = i + 1 >= count ? (closed ? 1 : count - 1) : i + 1;
    // Height is dropped so that crests and dips do not count as bends. The tiny offset keeps a
    // vertical tangent from normalising a zero vector.
    const glm::vec3 a = glm::normalize(glm::vec3(tangent[prev].x, 0, tangent[prev].z) + glm::vec3(1e-9f));
    const glm::vec3 b = glm::normalize(glm::vec3(tangent[next].x, 0, tangent[next].z) + glm::vec3(1e-9f));
    // Rounding can push the dot product just past 1, where acos would give NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    // Next is below prev only where a loop wraps, and there the two are also two steps apart. With
    // step 2 the span is 4, so a limit of 0.012 is passed above 0.048 radians.
    const float span = step * static_cast<float>((next > prev) ? next - prev : 2);
    bend[i] = angle / std::max(span, 1e-4f) > style.kerb_curvature;
  }
  std::vector<bool> kerb(count, false);
  for (std::size_t i = 0; i < count; ++i)
    for (int o = -2; o <= 2; ++o) {
      const long j = static_cast<long>(i) + o;
      if (j >= 0 && j < static_cast<long>(count) && bend[static_cast<std::size_t>(j)]) kerb[i] = true;
    }
  if (closed) kerb.back() = kerb.front();

  // Bands across the road, left to right: offset range, height at each edge
  // (kerb raised at its outer edge), and a colour chooser per step.
  enum class Kind { shoulder, kerb, asphalt, edge_line, centre_line };
  struct Band {
    // Signed distances from the centre line, negative to the left.
    float o0, o1;
    Kind kind;
    int side;  // -1 left, +1 right, 0 middle
  };
  MeshBuilder b;
  int chunk_step = 0;
  for (int i = 0; i < steps; ++i) {
    const std::size_t i0 = static_cast<std::size_t>(i), i1 = i0 + 1;
    // With two dash and two gap steps, steps 0 and 1 are painted and 2 and 3 are not. The sum is a
    // divisor, so it must not be zero.
    const bool dash_on = (i % (style.dash_steps + style.gap_steps)) < style.dash_steps;
    auto frame = [&](std::size_t k, float offset, float lift) {
      return s[k].p + right[k] * offset + up[k] * lift;
    };
    // Worked out per sample because the width can change along the road. Order and count stay
    // fixed, so band k at one sample joins band k at the next. At width 10 with default style, the
    // left kerb spans -5.9 to -5 and the left edge line -4.65 to -4.4.
    auto bands_at = [&](std::size_t k) {
      const float hw = s[k].width * 0.5f, kw = style.kerb_width, sw = style.shoulder_width;
      const float in = style.edge_line_inset, el = style.edge_line_width, cl = style.centre_line_width * 0.5f;
      return std::vector<Band>{{-(hw + kw + sw), -(hw + kw), Kind::shoulder, -1},
                               {-(hw + kw), -hw, Kind::kerb, -1},
                               {-hw, -hw + in, Kind::asphalt, 0},
                               {-hw + in, -hw + in + el, Kind::edge_line, 0},
                               {-hw + in + el, -cl, Kind::asphalt, 0},
                               {-cl, cl, Kind::centre_line, 0},
                               {cl, hw - in - el, Kind::asphalt, 0},
                               {hw - in - el, hw - in, Kind::edge_line, 0},
                               {hw - in, hw, Kind::asphalt, 0},
                               {hw, hw + kw, Kind::kerb, 1},
                               {hw + kw, hw + kw + sw, Kind::shoulder, 1}};
    };
    // The shoulder's inner edge takes the kerb's outer height, so no gap opens between them. Flags
    // are read per sample, so a kerb ramps up over one step where it begins.
    auto lift = [&](std::size_t k, const Band& band, bool outer_edge) -> float {
      const float kh = kerb[k] ? style.kerb_height : 0.0f;
      if (band.kind == Kind::kerb) return outer_edge ? kh : 0.0f;
      if (band.kind == Kind::shoulder) return outer_edge ? -style.shoulder_drop : kh;
      return 0.0f;
    };
    const auto b0 = bands_at(i0), b1 = bands_at(i1);
    const float shade = static_cast<float>(hash_u32(static_cast<std::uint32_t>(i) * 7919u) % 1000u) / 1000.0f;
    const Colour asphalt = mix(style.asphalt, style.asphalt_alt, shade);
    const float v0 = step * static_cast<float>(i), v1 = v0 + step;
    for (std::size_t k = 0; k < b0.size(); ++k) {
      const Band& a = b0[k];
      const Band& c = b1[k];
      Colour col = asphalt;
      switch (a.kind) {
        case Kind::shoulder: col = style.shoulder; break;
        // Without a kerb the strip is still laid, flat and in the shoulder colour, which keeps the
        // band layout the same everywhere.
        case Kind::kerb: col = kerb[i0] ? ((i % 2) ? style.kerb_white : style.kerb_red) : style.shoulder; break;
        case Kind::asphalt: col = asphalt; break;
        case Kind::edge_line: col = style.line; break;
        case Kind::centre_line: col = dash_on ? style.line : asphalt; break;
      }
      // Outer edge of a left band is o0, of a right band o1.
      const bool left = a.side < 0;
      const float y00 = lift(i0, a, left), y01 = lift(i0, a, !left);
      const float y10 = lift(i1, c, left), y11 = lift(i1, c, !left);
      // Corners run near left, near right, far right, far left, which is counter-clockwise from
      // above.
      const glm::vec3 pa = frame(i0, a.o0, y00), pb = frame(i0, a.o1, y01);
      const glm::vec3 pc = frame(i1, c.o1, y11), pd = frame(i1, c.o0, y10);
      // Half of the full width including kerbs and shoulders, so u runs from 0 at the left
      // shoulder to 1 at the right.
      const float hw = s[i0].width * 0.5f + style.kerb_width + style.shoulder_width;
      auto u = [hw](float o) { return (o + hw) / (2.0f * hw); };
      b.quad_uv(pa, pb, pc, pd, {u(a.o0), v0}, {u(a.o1), v0}, {u(c.o1), v1}, {u(c.o0), v1}, col);
    }
    // The last step also closes a chunk, so a remainder is kept: 150 steps at 64 per chunk give
    // 64, 64 and 22.
    if (++chunk_step >= std::max(1, style.chunk_steps) || i + 1 == steps) {
      strip.chunks.push_back(b.finish());
      chunk_step = 0;
    }
  }
  strip.centres.reserve(count);
  // These arrays hold steps + 1 entries, and on a loop the last centre repeats the first.
  for (std::size_t i = 0; i < count; ++i) strip.centres.push_back(s[i].p);
  strip.rights = right;
  strip.kerbed = kerb;
  strip.length = total;
  return strip;
}

}  // namespace rf::render
