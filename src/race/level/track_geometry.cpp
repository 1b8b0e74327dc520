// Track geometry. The spline is centripetal Catmull-Rom (no cusps or loops on
// unevenly spaced points), tabulated every half metre of arc length; frames,
// meshes and placements all read that one table so they agree to the
// centimetre.
#include "race/level/track_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/shapes.h"

namespace rf::level {
namespace {

// Turns a level's control points into a sampled centre line, then sweeps cross-sections along it
// to build road collision, ground, barriers, pits and driver routes. A TrackPath holds parallel
// tables of position, bank and running distance, and a distance s is wrapped before it is looked
// up there. road_spans cuts the track at its gaps, span_samples picks distances within each piece,
// and the builders join the frames at neighbouring distances with quads or boxes. TrackSurface
// adds the ground beside the road and keeps a pointer to its path, so the path must outlive it and
// stay where it is.
constexpr float kTableSpacing = 0.5f;
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);

std::uint32_t mix_bits(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Gives a repeatable value from 0 to 0.9999 in steps of 1/10000. The second key is mixed before it
// is combined with the first, so swapping a and b gives an unrelated result.
float unit_hash(std::uint32_t a, std::uint32_t b) {
  return static_cast<float>(mix_bits(a * 0x9E3779B1u ^ mix_bits(b + 0x632BE5ABu)) % 10000u) / 10000.0f;
}

// The knots of one segment (t0 is 0): the same for every sample along it.
struct Knots {
  float t1, t2, t3;
};

// Knot intervals are square roots of chord lengths, which is what makes the spline centripetal:
// chords of 4, 9 and 16 m give t1 = 2, t2 = 5, t3 = 9. The 1e-3 floor keeps the intervals above
// zero when two control points coincide, because centripetal() divides by them.
Knots knots(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
  auto knot = [](const glm::vec3& a, const glm::vec3& b) {
    return std::max(1e-3f, std::sqrt(glm::length(b - a)));
  };
  const float t1 = knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
  return {t1, t2, t3};
}

// Blends the four points in three rounds of linear interpolation. Only the stretch between p1 and
// p2 is covered: u = 0 lands on p1 and u = 1 on p2, while p0 and p3 just shape the curve.
glm::vec3 centripetal(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                      const Knots& k, float u) {
  const float t0 = 0.0f, t1 = k.t1, t2 = k.t2, t3 = k.t3;
  const float t = t1 + (t2 - t1) * u;
  const glm::vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
  const glm::vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
  const glm::vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
  const glm::vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const glm::vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
}

// Drops the height and normalises. A vertical or zero vector has no heading, so it yields -Z
// instead of a division by zero.
glm::vec3 horizontal(glm::vec3 v) {
  v.y = 0.0f;
  const float l = glm::length(v);
  return l > 1e-6f ? v / l : glm::vec3(0.0f, 0.0f, -1.0f);
}

// Positive when b points to the right of a seen from above: from heading -Z to +X it gives +1. The
// sign of curvature() rests on this.
float cross2(const glm::vec3& a, const glm::vec3& b) { return a.x * b.z - a.z * b.x; }

// The third column is -forward, so local -Z is the direction of travel and local +Z points back.
// The three axes must be perpendicular unit vectors, or quat_cast does not get a pure rotation.
glm::quat basis(const glm::vec3& right, const glm::vec3& up, const glm::vec3& forward) {
  return glm::normalize(glm::quat_cast(glm::mat3(right, up, -forward)));
}

// Splits the quad along a-c and keeps the winding a, b, c, d. Corners are not shared with
// neighbouring quads, so base must be read before the vertices are inserted.
void add_quad(physics::TriangleMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Frames ------------------------------------------------------------------

glm::quat TrackFrame::rotation() const { return basis(right, up, tangent); }

// Keeps the heading alone: pitch and bank are dropped, so an object turned by this stands upright
// on a slope.
glm::quat TrackFrame::flat_rotation() const {
  const glm::vec3 f = horizontal(tangent);
  return basis(glm::normalize(glm::cross(f, kUp)), kUp, f);
}

// Path --------------------------------------------------------------------

TrackPath::TrackPath(const TrackDesc& desc) {
  std::vector<float> bank;
  bank.reserve(desc.bank_degrees.size());
  for (float d : desc.bank_degrees) bank.push_back(glm::radians(d));
  *this = TrackPath(desc.points, bank, desc.closed);
}

// Fewer than two points leave the path empty. A closed path needs at least three, otherwise it is
// treated as open.
TrackPath::TrackPath(const std::vector<glm::vec3>& pts, const std::vector<float>& bank, bool closed) {
  const std::size_t n = pts.size();
  if (n < 2) return;
  closed_ = closed && n >= 3;
  const long count = static_cast<long>(n);
  // Gives the spline neighbours past either end. A closed path wraps the index; an open one
  // mirrors the second point through the end, so points at x = 0 and 10 get a ghost at x = -10 and
  // the curve leaves the end straight.
  auto at = [&](long i) -> glm::vec3 {
    if (closed_) return pts[static_cast<std::size_t>(((i % count) + count) % count)];
    if (i < 0) return 2.0f * pts[0] - pts[1];
    if (i >= count) return 2.0f * pts[n - 1] - pts[n - 2];
    return pts[static_cast<std::size_t>(i)];
  };
  // A bank list that does not match the points one to one is ignored as a whole, and the road is
  // then flat.
  auto bank_at = [&](long i) -> float {
    if (bank.size() != n) return 0.0f;
    return bank[static_cast<std::size_t>(((i % count) + count) % count)];
  };
  const long segs = closed_ ? count : count - 1;
  // Counts the entries first so both tables are allocated once. The count per segment and the
  // skipping of tiny chords must match the filling loop below; the initial 1 is the closing point.
  std::size_t table = 1;
  for (long i = 0; i < segs; ++i) {
    const float chord = glm::length(at(i + 1) - at(i));
    if (chord >= 1e-4f) table += static_cast<std::size_t>(std::max(4, static_cast<int>(std::ceil(chord / kTableSpacing))));
  }
  p_.reserve(table);
  bank_.reserve(table);
  for (long i = 0; i < segs; ++i) {
    const glm::vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const float chord = glm::length(p2 - p1);
    // Coincident neighbours would add repeated points with no length between them, so the segment
    // is skipped.
    if (chord < 1e-4f) continue;
    const int k = std::max(4, static_cast<int>(std::ceil(chord / kTableSpacing)));
    const float b1 = bank_at(i), b2 = bank_at(i + 1);
    const Knots kn = knots(p0, p1, p2, p3);
    // Stops short of u = 1, because that point is the first sample of the next segment. A 10 m
    // chord gives 20 samples, a 1 m chord the minimum of 4. They are even in u but not exactly in
    // distance, which is why s_ is measured afterwards.
    for (int j = 0; j < k; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(k);
      p_.push_back(centripetal(p0, p1, p2, p3, kn, u));
      // Smoothstep makes the bank change start and end at zero rate at each control point, so the
      // road does not twist abruptly there. Going from 0 to 20 degrees, a quarter of the way along
      // gives 20 * 0.15625, about 3.1 degrees.
      const float e = u * u * (3.0f - 2.0f * u);
      bank_.push_back(b1 + (b2 - b1) * e);
    }
  }
  // A closed path repeats its first point here, so the last distance in the table is the full lap
  // and the final piece can be interpolated like the others.
  p_.push_back(closed_ ? pts.front() : pts.back());
  bank_.push_back(closed_ ? bank_at(0) : bank_at(count - 1));
  s_.assign(p_.size(), 0.0f);
  for (std::size_t i = 1; i < p_.size(); ++i) s_[i] = s_[i - 1] + glm::length(p_[i] - p_[i - 1]);
  // A path with no usable length is emptied, which spares locate() from a table with fewer than
  // two entries.
  if (p_.size() < 2 || s_.back() < 1e-3f) {
    s_.clear();
    p_.clear();
    bank_.clear();
  }
}

// On a closed track distances run round the lap, so with a length of 100, -5 becomes 95 and 100
// becomes 0. On an open track they stop at the ends.
float TrackPath::wrap(float s) const {
  const float len = length();
  if (len <= 0.0f) return 0.0f;
  if (closed_) {
    float w = std::fmod(s, len);
    if (w < 0.0f) w += len;
    return w;
  }
  return std::clamp(s, 0.0f, len);
}

namespace {
// Index of the table entry at or before `s` (s already wrapped) and the blend to the next.
std::pair<std::size_t, float> locate(const std::vector<float>& table, float s) {
  // upper_bound finds the first entry beyond s, so the one before it starts the piece. With
  // entries 0, 0.5 and 1.0, s = 0.6 gives index 1 and blend 0.2.
  auto it = std::upper_bound(table.begin(), table.end(), s);
  std::size_t i = it == table.begin() ? 0 : static_cast<std::size_t>(it - table.begin()) - 1;
  // Keeps i + 1 inside the table: at the very end this picks the last piece with a blend of 1. The
  // table must hold at least two entries.
  i = std::min(i, table.size() - 2);
  const float span = table[i + 1] - table[i];
  const float t = span > 0.0f ? std::clamp((s - table[i]) / span, 0.0f, 1.0f) : 0.0f;
  return {i, t};
}
}  // namespace

glm::vec3 TrackPath::position(float s) const {
  if (empty()) return glm::vec3(0.0f);
  const auto [i, t] = locate(s_, wrap(s));
  return p_[i] + (p_[i + 1] - p_[i]) * t;
}

float TrackPath::sample_bank(float s) const {
  if (empty()) return 0.0f;
  const auto [i, t] = locate(s_, wrap(s));
  return bank_[i] + (bank_[i + 1] - bank_[i]) * t;
}

TrackFrame TrackPath::frame(float s) const {
  TrackFrame f;
  if (empty()) return f;
  s = wrap(s);
  f.position = position(s);
  // The tangent is the chord from 1 m behind to 1 m ahead, which smooths over the corners between
  // table entries. A closed path may leave 0..length here because position() wraps; an open one is
  // clamped, making the chord one-sided at its ends.
  float a = s - 1.0f, b = s + 1.0f;
  if (!closed_) {
    a = std::max(a, 0.0f);
    b = std::min(b, length());
  }
  glm::vec3 t = position(b) - position(a);
  f.tangent = glm::length(t) > 1e-6f ? glm::normalize(t) : glm::vec3(0.0f, 0.0f, -1.0f);
  // flat_right stays level whatever the bank. A vertical tangent gives no cross product, so +X
  // stands in.
  glm::vec3 fr = glm::cross(f.tangent, kUp);
  f.flat_right = glm::length(fr) > 1e-5f ? glm::normalize(fr) : glm::vec3(1.0f, 0.0f, 0.0f);
  f.bank = sample_bank(s);
  // Rotates about the direction of travel, so a positive bank lowers the right-hand side. up is
  // then rebuilt from right and tangent to stay perpendicular to both.
  f.right = glm::normalize(glm::angleAxis(f.bank, f.tangent) * f.flat_right);
  f.up = glm::normalize(glm::cross(f.right, f.tangent));
  return f;
}

// Heading change per metre seen from above, positive for a right-hand bend and 1/radius in size.
// On a 50 m right-hand bend with span 4, the heading turns 0.16 rad over 8 m, giving 0.02.
// Dividing by b - a, not 2 * span, keeps it right where an open end cuts the window short.
float TrackPath::curvature(float s, float span) const {
  if (empty()) return 0.0f;
  float a = s - span, b = s + span;
  if (!closed_) {
    a = std::max(a, 0.0f);
    b = std::min(b, length());
  }
  if (b - a < 1e-3f) return 0.0f;
  const glm::vec3 ta = horizontal(position(a + 0.5f) - position(a - 0.5f));
  const glm::vec3 tb = horizontal(position(b + 0.5f) - position(b - 0.5f));
  const float angle = std::atan2(cross2(ta, tb), glm::dot(ta, tb));
  return angle / (b - a);
}

std::pair<float, float> TrackPath::tightest_corner(float step) const {
  float worst = 0.0f, where = 0.0f;
  for (float s = 0.0f; s <= length(); s += step) {
    const float k = std::abs(curvature(s));
    if (k > worst) {
      worst = k;
      where = s;
    }
  }
  // Converts curvature to a radius in metres; a track with no measurable bend reports 1e6 rather
  // than dividing by zero.
  return {worst > 1e-6f ? 1.0f / worst : 1e6f, where};
}

// Sums the size of each heading change, so the two halves of an S-bend add up instead of
// cancelling. A last part step longer than 1 m is sampled at b itself.
float TrackPath::turn_between(float a, float b) const {
  float total = 0.0f;
  const float step = 2.0f;
  glm::vec3 prev = horizontal(frame(a).tangent);
  for (float s = a + step; s < b + step * 0.5f; s += step) {
    const glm::vec3 t = horizontal(frame(std::min(s, b)).tangent);
    total += std::abs(std::atan2(cross2(prev, t), glm::dot(prev, t)));
    prev = t;
  }
  return total;
}

// Projects p onto each piece of the table in plan and keeps the closest, so the cost grows with
// track length. Height plays no part: where the track passes over itself, the two levels compete
// on horizontal distance alone, and a tie goes to the smaller s.
float TrackPath::nearest(glm::vec3 p) const {
  if (empty()) return 0.0f;
  float best = 1e30f, best_s = 0.0f;
  for (std::size_t i = 0; i + 1 < p_.size(); ++i) {
    const glm::vec2 a(p_[i].x, p_[i].z), b(p_[i + 1].x, p_[i + 1].z), q(p.x, p.z);
    const glm::vec2 ab = b - a;
    const float l2 = glm::dot(ab, ab);
    const float t = l2 > 0.0f ? std::clamp(glm::dot(q - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(q - (a + ab * t));
    if (d < best) {
      best = d;
      best_s = s_[i] + (s_[i + 1] - s_[i]) * t;
    }
  }
  return best_s;
}

std::pair<float, float> TrackPath::height_range() const {
  if (empty()) return {0.0f, 0.0f};
  float lo = p_[0].y, hi = p_[0].y;
  for (const glm::vec3& p : p_) {
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  return {lo, hi};
}

// Profile and spans -------------------------------------------------------

RoadProfile RoadProfile::from(const render::RoadStyle& style, float road_width) {
  // Sets just the road part of the profile; the ground and skirt values keep what RoadProfile
  // starts with.
  RoadProfile p;
  p.half_width = road_width * 0.5f;
  p.kerb = style.kerb_width;
  p.shoulder = style.shoulder_width;
  p.shoulder_drop = style.shoulder_drop;
  return p;
}

// Returns the stretches of road between gaps, leaving out slivers of 1 cm or less. Gaps are sorted
// in a copy, so the caller may pass them in whatever order.
std::vector<Span> road_spans(const TrackPath& path, const std::vector<Gap>& gaps_in) {
  std::vector<Span> out;
  const float len = path.length();
  if (len <= 0.0f) return out;
  std::vector<Gap> gaps = gaps_in;
  std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.at < b.at; });
  if (path.closed() && gaps.empty()) {
    out.push_back({0.0f, len, true});
    return out;
  }
  if (path.closed()) {
    // The stretch through the start line runs from the last gap's end to the first gap.
    const float from = gaps.back().at + gaps.back().length;
    // The end lies past the lap length so that from stays below to. On a 400 m lap with gaps at
    // 100-110 and 300-320, this span is 320..500 and the other is 110..300; lookups on the path
    // wrap the excess.
    const float to = len + gaps.front().at;
    if (to - from > 0.01f) out.push_back({from, to, false});
    for (std::size_t i = 0; i + 1 < gaps.size(); ++i) {
      const float a = gaps[i].at + gaps[i].length, b = gaps[i + 1].at;
      if (b - a > 0.01f) out.push_back({a, b, false});
    }
    // The span through the start line was added first but usually begins last. Comparing wrapped
    // starts also handles a last gap that crosses the line, whose end at 410 on a 400 m lap counts
    // as 10.
    std::sort(out.begin(), out.end(), [&](const Span& x, const Span& y) {
      return path.wrap(x.from) < path.wrap(y.from);
    });
    return out;
  }
  float cursor = 0.0f;
  for (const Gap& g : gaps) {
    if (g.at - cursor > 0.01f) out.push_back({cursor, g.at, false});
    // The maximum keeps a gap nested in an earlier one from pulling the cursor back: after 50-70,
    // a gap at 60-65 leaves it at 70.
    cursor = std::max(cursor, g.at + g.length);
  }
  if (len - cursor > 0.01f) out.push_back({cursor, len, false});
  return out;
}

// Rounds to a whole number of equal intervals so both ends of the span are hit exactly. A 10.4 m
// span at step 2 becomes 5 intervals of 2.08 m. Even the shortest span gets two samples.
std::vector<float> span_samples(const Span& span, float step) {
  const float len = span.to - span.from;
  const int n = std::max(1, static_cast<int>(std::round(len / std::max(0.1f, step))));
  std::vector<float> out(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) out[static_cast<std::size_t>(i)] = span.from + len * static_cast<float>(i) / n;
  return out;
}

// Ground reach ------------------------------------------------------------

TrackSurface::TrackSurface(const TrackPath& path, const RoadProfile& profile, float floor_y, float step)
    : path_(&path), profile_(profile), floor_y_(floor_y), step_(std::max(0.5f, step)) {
  const float len = path.length();
  // At least two entries, since table_value() interpolates between neighbours. The last one lies
  // at or just beyond the end of the track.
  const int n = std::max(2, static_cast<int>(std::ceil(len / step_)) + 1);
  // How far the ground may reach on the inside of each bend before it folds.
  std::vector<float> inner_left(static_cast<std::size_t>(n)), inner_right(static_cast<std::size_t>(n));
  const float nominal = profile.ground_width + profile.skirt;
  for (int i = 0; i < n; ++i) {
    const float k = path.curvature(static_cast<float>(i) * step_, 4.0f);
    // Offsets on the inside of a bend meet at its centre, so the ground stops at 85% of the
    // radius, measured from the centre line. With a radius of 40 m and an edge at 8 m, 34 - 8 = 26
    // m remain. The outside keeps the nominal reach.
    const float allowed = std::abs(k) > 1e-6f ? 0.85f / std::abs(k) - profile.edge() : nominal;
    inner_left[static_cast<std::size_t>(i)] = k < 0.0f ? std::clamp(allowed, 0.0f, nominal) : nominal;
    inner_right[static_cast<std::size_t>(i)] = k > 0.0f ? std::clamp(allowed, 0.0f, nominal) : nominal;
  }
  // Narrowing eases in and out over 24 m either way.
  const int window = std::max(1, static_cast<int>(24.0f / step_));
  left_.assign(static_cast<std::size_t>(n), nominal);
  right_.assign(static_cast<std::size_t>(n), nominal);
  // Takes the smallest reach within the window around each entry, so ground is already narrow
  // before a tight bend starts and stays so until after it. On a closed track indices wrap by n -
  // 1, because the last entry falls on or just past the start line and stands for the first again.
  for (int i = 0; i < n; ++i)
    for (int j = -window; j <= window; ++j) {
      int k = i + j;
      if (path.closed())
        k = ((k % (n - 1)) + (n - 1)) % (n - 1);
      else
        k = std::clamp(k, 0, n - 1);
      left_[static_cast<std::size_t>(i)] = std::min(left_[static_cast<std::size_t>(i)], inner_left[static_cast<std::size_t>(k)]);
      right_[static_cast<std::size_t>(i)] = std::min(right_[static_cast<std::size_t>(i)], inner_right[static_cast<std::size_t>(k)]);
    }
}

namespace {
// Interpolates between entries spaced step apart, holding the end values outside the table. It
// needs at least two entries.
float table_value(const std::vector<float>& v, float s, float step) {
  const float x = std::clamp(s / step, 0.0f, static_cast<float>(v.size() - 1));
  const std::size_t i = std::min(static_cast<std::size_t>(x), v.size() - 2);
  const float t = x - static_cast<float>(i);
  return v[i] + (v[i + 1] - v[i]) * t;
}
}  // namespace

// Reach is spent on the ground first and the skirt gets what is left. For a ground of 20 m and a
// skirt of 10 m, a reach of 24 gives 20 and 4, while a reach of 12 gives 12 and 0. A negative side
// means left.
float TrackSurface::ground_width(float s, int side) const {
  const float reach = table_value(side < 0 ? left_ : right_, path_->wrap(s), step_);
  return std::min(profile_.ground_width, reach);
}

float TrackSurface::skirt_width(float s, int side) const {
  const float reach = table_value(side < 0 ? left_ : right_, path_->wrap(s), step_);
  return std::clamp(reach - profile_.ground_width, 0.0f, profile_.skirt);
}

// Returns eight points from left to right: floor, ground, shoulder, kerb, then kerb, shoulder,
// ground, floor. height_at, build_ground and build_pit address them by index, so the order and
// count must not change without them.
std::vector<glm::vec3> TrackSurface::cross_section(float s) const {
  const TrackFrame f = path_->frame(s);
  const float kerb = profile_.half_width + profile_.kerb, edge = profile_.edge();
  std::vector<glm::vec3> out(8);
  for (int side : {-1, 1}) {
    const float sd = static_cast<float>(side);
    const glm::vec3 kerb_pt = f.point(sd * kerb, 0.0f);
    const glm::vec3 shoulder = f.point(sd * edge, -profile_.shoulder_drop);
    const float gw = ground_width(s, side);
    // Extends along flat_right, not the banked right, so the ground does not tilt with the road.
    glm::vec3 ground = shoulder + f.flat_right * (sd * gw);
    // Scaling the fall by the width keeps the slope the same where the ground is narrowed: half
    // the width drops half as far.
    ground.y -= profile_.ground_fall * (profile_.ground_width > 0.0f ? gw / profile_.ground_width : 0.0f);
    glm::vec3 floor = ground + f.flat_right * (sd * skirt_width(s, side));
    // Puts the foot of the bank half a metre below both the floor and the ground edge, so the bank
    // always descends and its lower edge is buried.
    floor.y = std::min(floor_y_ - 0.5f, ground.y - 0.5f);
    const std::size_t base = side < 0 ? 0 : 4;
    if (side < 0) {
      out[base + 0] = floor;
      out[base + 1] = ground;
      out[base + 2] = shoulder;
      out[base + 3] = kerb_pt;
    } else {
      out[base + 0] = kerb_pt;
      out[base + 1] = shoulder;
      out[base + 2] = ground;
      out[base + 3] = floor;
    }
  }
  return out;
}

// Walks the section from left to right until it passes the offset, then interpolates the height
// between the two points around it. Offsets are horizontal, negative to the left; outside the
// section the answer is the floor height.
float TrackSurface::height_at(float s, float offset) const {
  const TrackFrame f = path_->frame(s);
  const std::vector<glm::vec3> cs = cross_section(s);
  float prev_d = glm::dot(cs[0] - f.position, f.flat_right);
  if (offset <= prev_d) return floor_y_;
  for (std::size_t i = 1; i < cs.size(); ++i) {
    const float d = glm::dot(cs[i] - f.position, f.flat_right);
    if (offset <= d) {
      // Where the skirt has shrunk to nothing, two points share one offset; the blend of 1 avoids
      // dividing by zero.
      const float t = d - prev_d > 1e-4f ? (offset - prev_d) / (d - prev_d) : 1.0f;
      return cs[i - 1].y + (cs[i].y - cs[i - 1].y) * t;
    }
    prev_d = d;
  }
  return floor_y_;
}

// Road --------------------------------------------------------------------

physics::TriangleMesh road_collision(const TrackPath& path, const std::vector<Span>& spans,
                                     const RoadProfile& profile, float step) {
  physics::TriangleMesh m;
  const float kerb = profile.half_width + profile.kerb, edge = profile.edge();
  for (const Span& span : spans) {
    const std::vector<float> ss = span_samples(span, step);
    // prev starts afresh for each span, so no surface is stretched across a gap.
    std::array<glm::vec3, 4> prev{};
    for (std::size_t i = 0; i < ss.size(); ++i) {
      const TrackFrame f = path.frame(ss[i]);
      const std::array<glm::vec3, 4> cur{f.point(-edge, -profile.shoulder_drop), f.point(-kerb),
                                         f.point(kerb), f.point(edge, -profile.shoulder_drop)};
      // Makes three strips per step: left shoulder, road between the kerbs, right shoulder. The
      // corner order makes the triangles face up. A loop span closes by itself, because its last
      // sample wraps to the start.
      if (i > 0)
        for (std::size_t k = 0; k < 3; ++k) add_quad(m, prev[k], prev[k + 1], cur[k + 1], cur[k]);
      prev = cur;
    }
  }
  return m;
}

std::vector<render::RoadPoint> road_centre_line(const TrackPath& path, const Span& span, float width, float step) {
  std::vector<render::RoadPoint> out;
  std::vector<float> ss = span_samples(span, step);
  // On a loop the last sample is the start point again, so one copy is dropped.
  if (span.loop && ss.size() > 1) ss.pop_back();
  out.reserve(ss.size());
  for (float s : ss) {
    const TrackFrame f = path.frame(s);
    out.push_back({f.position, width, f.bank});
  }
  return out;
}

// Barriers ----------------------------------------------------------------

namespace {
constexpr float kBarrierHeight = 1.4f;
constexpr float kBarrierThickness = 0.5f;
constexpr float kBarrierSink = 0.3f;

std::vector<glm::vec3> barrier_line(const TrackPath& path, const std::vector<float>& ss, const RoadProfile& profile,
                                    int side) {
  std::vector<glm::vec3> q;
  q.reserve(ss.size());
  // Distance to the wall's middle: half the thickness plus a 5 cm gap, so the inner face clears
  // the shoulder. The base is taken at the shoulder edge and then moved 0.3 m out horizontally,
  // which keeps it at shoulder height on a banked road.
  const float off = static_cast<float>(side) * (profile.edge() + kBarrierThickness * 0.5f + 0.05f);
  for (float s : ss) {
    const TrackFrame f = path.frame(s);
    glm::vec3 p = f.point(static_cast<float>(side) * profile.edge(), -profile.shoulder_drop);
    p += f.flat_right * (off - static_cast<float>(side) * profile.edge());
    q.push_back(p);
  }
  return q;
}

// Lays a box along a-b with its length on local Z. right is kept horizontal, so the wall pitches
// with the road but does not roll with its bank.
BoxPiece block_between(glm::vec3 a, glm::vec3 b, float height, float thickness, float overlap) {
  BoxPiece piece;
  const glm::vec3 d = b - a;
  const float len = glm::length(d);
  const glm::vec3 fwd = len > 1e-5f ? d / len : glm::vec3(0.0f, 0.0f, -1.0f);
  glm::vec3 right = glm::cross(fwd, kUp);
  right = glm::length(right) > 1e-5f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 up = glm::normalize(glm::cross(right, fwd));
  piece.rotation = basis(right, up, fwd);
  // Shifts the centre so the box reaches from 0.3 m below the line to 1.1 m above it, hiding its
  // foot in uneven ground.
  piece.centre = (a + b) * 0.5f + up * (height * 0.5f - kBarrierSink);
  piece.size = glm::vec3(thickness, height, len + overlap);
  return piece;
}
}  // namespace

std::vector<BoxPiece> barrier_boxes(const TrackPath& path, const std::vector<Span>& spans, const RoadProfile& profile,
                                    float step) {
  std::vector<BoxPiece> out;
  for (const Span& span : spans) {
    const std::vector<float> ss = span_samples(span, step);
    for (int side : {-1, 1}) {
      const std::vector<glm::vec3> q = barrier_line(path, ss, profile, side);
      std::size_t i = 0;
      while (i + 1 < q.size()) {
        // Grow the run while the wall stays within 8 cm of the line and under 32 m.
        std::size_t j = i + 1;
        while (j + 1 < q.size()) {
          const std::size_t next = j + 1;
          if (glm::length(q[next] - q[i]) > 32.0f) break;
          bool straight = true;
          const glm::vec3 ab = q[next] - q[i];
          const float l2 = glm::dot(ab, ab);
          // Each longer run has a new chord, so the points in between are all tested again. The
          // first piece of a run is accepted untested, which guarantees that the outer loop
          // advances.
          for (std::size_t m = i + 1; m < next && straight; ++m) {
            const float t = glm::dot(q[m] - q[i], ab) / l2;
            straight = glm::length(q[m] - (q[i] + ab * t)) < 0.08f;
          }
          if (!straight) break;
          j = next;
        }
        // The extra 0.4 m is split over both ends, so consecutive boxes overlap at bends and leave
        // no slot for a car to catch in.
        out.push_back(block_between(q[i], q[j], kBarrierHeight, kBarrierThickness, 0.4f));
        i = j;
      }
    }
  }
  return out;
}

std::vector<render::MeshData> barrier_meshes(const TrackPath& path, const std::vector<Span>& spans,
                                             const RoadProfile& profile, float step, render::Colour body,
                                             render::Colour stripe_a, render::Colour stripe_b) {
  std::vector<render::MeshData> chunks;
  render::MeshBuilder b;
  int blocks = 0;
  for (const Span& span : spans) {
    const std::vector<float> ss = span_samples(span, step);
    for (int side : {-1, 1}) {
      const std::vector<glm::vec3> q = barrier_line(path, ss, profile, side);
      // Each visible block covers two sample intervals, with a shorter last one if the count is
      // odd. These blocks follow the line more closely than the long collision boxes.
      for (std::size_t i = 0; i + 1 < q.size(); i += 2) {
        const std::size_t j = std::min(i + 2, q.size() - 1);
        const BoxPiece p = block_between(q[i], q[j], kBarrierHeight, kBarrierThickness, 0.05f);
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), p.centre) * glm::mat4_cast(p.rotation);
        b.box(m * glm::scale(glm::mat4(1.0f), p.size), body);
        const float stripe = 0.22f;
        // m carries no scale, so these offsets are in metres. The stripe is 2 cm proud on each
        // side and 1 cm on top, which keeps its faces from flickering against the body.
        const glm::mat4 top = m * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, p.size.y * 0.5f - stripe * 0.5f + 0.01f, 0.0f)) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(p.size.x + 0.04f, stripe, p.size.z));
        b.box(top, ((i / 2) % 2) ? stripe_a : stripe_b);
        // Cuts a chunk every 160 blocks, counted across sides and spans, so one chunk can hold
        // parts of both. The remainder is added after the loops.
        if (++blocks % 160 == 0) chunks.push_back(b.finish());
      }
    }
  }
  if (!b.data().empty()) chunks.push_back(b.finish());
  return chunks;
}

// Ground ------------------------------------------------------------------

GroundBuild build_ground(const TrackSurface& surface, const std::vector<Span>& spans, float step,
                         const GroundColours& colours, std::uint32_t seed, bool meshes) {
  GroundBuild out;
  render::MeshBuilder b;
  const int chunk_steps = 64;
  int steps = 0;
  // Bands of the cross-section that are ground: left bank, left ground, right ground, right bank.
  constexpr std::size_t bands[4] = {0, 1, 5, 6};
  // Tint changes every 6 m of track, not at every quad: with 2 m steps, about three quads in a row
  // share a colour.
  const float cell = 6.0f;
  for (const Span& span : spans) {
    const std::vector<float> ss = span_samples(span, step);
    std::vector<glm::vec3> prev;
    for (std::size_t i = 0; i < ss.size(); ++i) {
      std::vector<glm::vec3> cur = surface.cross_section(ss[i]);
      if (i > 0) {
        // Uses the wrapped distance, so a span running past the start line gets the same tints as
        // the same place on the lap.
        const auto cell_index = static_cast<std::uint32_t>(std::max(0.0f, surface.path().wrap(ss[i]) / cell));
        for (std::size_t band : bands) {
          const glm::vec3 a = prev[band], bb = prev[band + 1], c = cur[band + 1], d = cur[band];
          // Collision is built even when meshes are not wanted, and from the same corners, so what
          // is seen and what is hit coincide. The middle bands are left to the road.
          add_quad(out.collision, a, bb, c, d);
          if (!meshes) continue;
          const bool bank = band == 0 || band == 6;
          const float h = unit_hash(cell_index + seed, static_cast<std::uint32_t>(band));
          const render::Colour col =
              bank ? render::mix(colours.bank, colours.bank * 0.85f, h) : render::mix(colours.a, colours.b, h);
          // Scaling the bank colour by 0.85 also scales its alpha, so alpha is set back to 1 to
          // keep the ground opaque.
          b.quad(a, bb, c, d, glm::vec4(glm::vec3(col), 1.0f));
        }
        if (++steps % chunk_steps == 0 && meshes) out.chunks.push_back(b.finish());
      }
      prev = std::move(cur);
    }
  }
  if (!b.data().empty()) out.chunks.push_back(b.finish());
  return out;
}

// Ramps -------------------------------------------------------------------

physics::TriangleMesh wedge_collision(float width, float length, float height) {
  // Takes the triangles of the rendered ramp shape, so the drivable wedge matches the visible one
  // for the same dimensions.
  const render::MeshData d = render::shapes::ramp(width, length, height);
  physics::TriangleMesh m;
  m.vertices = d.positions;
  m.indices = d.indices;
  return m;
}

// Pits --------------------------------------------------------------------

PitBuild build_pit(const TrackSurface& surface, const Gap& gap) {
  PitBuild out;
  const TrackPath& path = surface.path();
  const std::vector<glm::vec3> near = surface.cross_section(gap.at);
  const std::vector<glm::vec3> far = surface.cross_section(gap.at + gap.length);
  // Indices 3 and 4 are the kerb points, so this is the lowest road edge on either side of the
  // gap, and depths are measured from it.
  const float road_y = std::min({near[3].y, near[4].y, far[3].y, far[4].y});
  // A drop goes below the far floor; lava and water lie 3.5 m under the road. With road_y at 10,
  // the liquid is at 6.5 and trigger_top at 6.9, while a drop has its trigger_top at 7.
  const float level = gap.kind == GapKind::drop ? surface.floor_y() - 0.5f : road_y - 3.5f;
  out.trigger_top = gap.kind == GapKind::drop ? road_y - 3.0f : level + 0.4f;

  const render::Colour rock_top = render::rgb255(104, 92, 80), rock_low = render::rgb255(58, 50, 46);
  const render::Colour glow = render::rgb255(255, 120, 30);
  render::MeshBuilder walls;
  for (const std::vector<glm::vec3>* cs : {&near, &far}) {
    for (std::size_t k = 0; k + 1 < cs->size(); ++k) {
      const glm::vec3 a = (*cs)[k], b = (*cs)[k + 1];
      // Edges already at or below the pit level need no wall.
      if (a.y <= level + 0.05f && b.y <= level + 0.05f) continue;
      // The minimum leaves a corner that is already lower than the pit level where it is, instead
      // of raising it.
      const glm::vec3 a2(a.x, std::min(a.y, level), a.z), b2(b.x, std::min(b.y, level), b.z);
      // Both windings: the wall is seen from the gap and, at the bank, from outside.
      const bool lava = gap.kind == GapKind::lava;
      walls.set_emission(0.0f);
      const glm::vec3 am = (a + a2) * 0.5f, bm = (b + b2) * 0.5f;
      walls.quad(a, b, bm, am, rock_top);
      walls.quad(b, a, am, bm, rock_top);
      if (lava) walls.set_emission(0.45f);
      const render::Colour low = lava ? render::mix(rock_low, glow, 0.5f) : rock_low;
      walls.quad(am, bm, b2, a2, low);
      walls.quad(bm, am, a2, b2, low);
      walls.set_emission(0.0f);
    }
  }
  if (gap.kind != GapKind::drop) {
    render::MeshBuilder water;
    // Lava is opaque and joins the walls mesh. Water has an alpha of 210 and goes into a mesh of
    // its own, so surface is filled for water alone.
    render::MeshBuilder& b = gap.kind == GapKind::lava ? walls : water;
    const TrackFrame fn = path.frame(gap.at), ff = path.frame(gap.at + gap.length);
    const float reach_n0 = glm::dot(near[0] - fn.position, fn.flat_right);
    const float reach_n1 = glm::dot(near[7] - fn.position, fn.flat_right);
    const float reach_f0 = glm::dot(far[0] - ff.position, ff.flat_right);
    const float reach_f1 = glm::dot(far[7] - ff.position, ff.flat_right);
    const int parts = 10;
    b.set_emission(gap.kind == GapKind::lava ? 1.0f : 0.0f);
    for (int i = 0; i < parts; ++i) {
      const float t0 = static_cast<float>(i) / parts, t1 = static_cast<float>(i + 1) / parts;
      auto at = [&](const TrackFrame& f, float r0, float r1, float t) {
        glm::vec3 p = f.position + f.flat_right * (r0 + (r1 - r0) * t);
        // Flattens the point to the liquid level, so the surface is horizontal even when the two
        // ends of the gap differ in height.
        p.y = level;
        return p;
      };
      // Lengthen into the walls so no seam shows under the cut edges.
      const glm::vec3 back = -fn.tangent * 0.5f, ahead = ff.tangent * 0.5f;
      const glm::vec3 a = at(fn, reach_n0, reach_n1, t0) + back, bq = at(fn, reach_n0, reach_n1, t1) + back;
      const glm::vec3 c = at(ff, reach_f0, reach_f1, t1) + ahead, d = at(ff, reach_f0, reach_f1, t0) + ahead;
      // Tints each of the ten strips from its index and the gap's whole-metre position, so a pit
      // looks the same on every build.
      const float h = unit_hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(gap.at));
      const render::Colour col = gap.kind == GapKind::lava
                                     ? render::mix(render::rgb255(255, 96, 16), render::rgb255(255, 170, 40), h)
                                     : render::mix(render::rgb255(36, 104, 160, 210), render::rgb255(52, 128, 180, 210), h);
      b.quad(a, bq, c, d, col);
    }
    b.set_emission(0.0f);
    if (gap.kind == GapKind::water) out.surface = water.finish();
  }
  out.walls = walls.finish();
  return out;
}

// Route -------------------------------------------------------------------

std::vector<glm::vec3> level_route(const LevelTemplate& level, const TrackPath& path) {
  std::vector<glm::vec3> out;
  if (path.empty()) return out;
  if (!level.route.empty()) {
    for (const glm::vec2& p : level.route) {
      // Route points are given in plan, with p.y as z. The height comes from the nearest place on
      // the centre line, while x and z stay as given.
      const float s = path.nearest(glm::vec3(p.x, 0.0f, p.y));
      out.emplace_back(p.x, path.position(s).y, p.y);
    }
    return out;
  }
  const float len = path.length();
  const float spacing = 8.0f;
  if (path.closed()) {
    // The spacing is stretched to fit the lap evenly, and i stops before n because that point
    // would be the first one again.
    const int n = std::max(2, static_cast<int>(std::round(len / spacing)));
    for (int i = 0; i < n; ++i) out.push_back(path.position(level.opponent_start.at + len * static_cast<float>(i) / n));
    return out;
  }
  // A little past the finish, so drivers cross the line at speed.
  const float a = level.opponent_start.at;
  // Stays 2 m short of the end of the track: with the finish at 500 and a length of 520, the route
  // ends at 518 rather than 530. The outer maximum keeps it at least one spacing long.
  const float b = std::max(a + spacing, std::min(level.finish + 30.0f, len - 2.0f));
  const int n = std::max(1, static_cast<int>(std::ceil((b - a) / spacing)));
  for (int i = 0; i <= n; ++i) out.push_back(path.position(a + (b - a) * static_cast<float>(i) / n));
  return out;
}

int route_index_ahead(const std::vector<glm::vec3>& route, const TrackPath& path, float s) {
  if (route.empty()) return 0;
  const TrackFrame f = path.frame(s);
  int best = 0;
  float best_d = 1e30f;
  for (std::size_t i = 0; i < route.size(); ++i) {
    const glm::vec2 d(route[i].x - f.position.x, route[i].z - f.position.z);
    const float l = glm::dot(d, d);
    if (l < best_d) {
      best_d = l;
      best = static_cast<int>(i);
    }
  }
  const glm::vec3 to = route[static_cast<std::size_t>(best)] - f.position;
  // If the nearest point is behind the direction of travel, the next one is taken, so a driver is
  // not sent back. It stops at the last index, so a route with points yields a valid one.
  if (glm::dot(horizontal(to), horizontal(f.tangent)) < 0.0f && best + 1 < static_cast<int>(route.size())) ++best;
  return best;
}

}  // namespace rf::level
