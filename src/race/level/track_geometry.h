// Track geometry: the centre line as a centripetal Catmull-Rom spline with an
// arc-length table (frames at any distance), the road's cross-section, and the
// meshes made from it: the road and ground surfaces for physics and drawing,
// barrier boxes, ramp wedges, the pits in the gaps and the opponents' route.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_types.h"
#include "platform/render/mesh_data.h"
#include "platform/render/road_strip.h"
#include "race/level/level_template.h"

namespace rf::level {

/// The road at one distance along the track.
struct TrackFrame {
  glm::vec3 position{0.0f};            ///< centre of the road surface
  glm::vec3 tangent{0.0f, 0.0f, -1.0f};  ///< driving direction, with the slope
  glm::vec3 right{1.0f, 0.0f, 0.0f};   ///< across the road to the right, banked
  glm::vec3 up{0.0f, 1.0f, 0.0f};      ///< road normal
  glm::vec3 flat_right{1.0f, 0.0f, 0.0f};  ///< horizontal right
  float bank = 0.0f;                   ///< radians, positive lifts the left edge

  /// A point `offset` metres to the right and `lift` metres above the surface.
  glm::vec3 point(float offset, float lift = 0.0f) const { return position + right * offset + up * lift; }
  /// Forward (-Z) along the tangent, up along the road normal.
  glm::quat rotation() const;
  /// Forward along the horizontal tangent, up world up.
  glm::quat flat_rotation() const;
};

/// The centre line. Open tracks clamp distances to [0, length]; closed ones wrap.
class TrackPath {
 public:
  TrackPath() = default;
  /// `points` as (x, elevation, z); `bank` in radians per point (may be empty).
  TrackPath(const std::vector<glm::vec3>& points, const std::vector<float>& bank, bool closed);
  /// From a template's track description.
  explicit TrackPath(const TrackDesc& desc);

  bool empty() const { return s_.size() < 2; }
  float length() const { return s_.empty() ? 0.0f : s_.back(); }
  bool closed() const { return closed_; }
  /// `s` wrapped into [0, length) on a closed track, clamped on an open one.
  float wrap(float s) const;

  glm::vec3 position(float s) const;
  TrackFrame frame(float s) const;
  /// Signed horizontal curvature at `s` in 1/m (positive turns right), over +-`span` metres.
  float curvature(float s, float span = 4.0f) const;
  /// The tightest corner: radius in metres (a large number on a straight track) and where.
  std::pair<float, float> tightest_corner(float step = 2.0f) const;
  /// Total change of heading between two distances, radians (absolute values summed).
  float turn_between(float a, float b) const;
  /// Distance along the track of the centre point nearest to `p` (horizontally).
  float nearest(glm::vec3 p) const;
  /// Lowest and highest centre-line elevation.
  std::pair<float, float> height_range() const;

 private:
  float sample_bank(float s) const;
  std::vector<float> s_;          // arc length at each table entry
  std::vector<glm::vec3> p_;      // position at each table entry
  std::vector<float> bank_;       // bank at each table entry, radians
  bool closed_ = false;
};

/// The road's cross-section and the ground beside it.
struct RoadProfile {
  float half_width = 6.0f;
  float kerb = 0.9f;
  float shoulder = 2.5f;
  float shoulder_drop = 0.25f;
  float ground_width = 30.0f;  ///< drivable ground beyond the shoulder, each side
  float ground_fall = 1.2f;    ///< how far that ground sinks towards its outer edge
  float skirt = 22.0f;         ///< horizontal run of the bank down to the floor
  /// Centre to the outer shoulder edge.
  float edge() const { return half_width + kerb + shoulder; }
  static RoadProfile from(const render::RoadStyle& style, float road_width);
};

/// A stretch of road between gaps; `to` may pass the length on a closed track
/// (the stretch runs through the start line).
struct Span {
  float from = 0.0f;
  float to = 0.0f;
  bool loop = false;  ///< the whole closed track with no gap
};

/// The stretches of road left once the gaps are cut out.
std::vector<Span> road_spans(const TrackPath& path, const std::vector<Gap>& gaps);
/// Distances along a span at even spacing close to `step`, both ends included.
std::vector<float> span_samples(const Span& span, float step);

/// Per-sample ground reach beside the road (narrowed on the inside of bends so
/// the ground never folds over itself), for the terrain, the props and the pits.
class TrackSurface {
 public:
  TrackSurface(const TrackPath& path, const RoadProfile& profile, float floor_y, float step = 2.0f);
  const TrackPath& path() const { return *path_; }
  const RoadProfile& profile() const { return profile_; }
  /// Height of the floor (the far ground) under everything.
  float floor_y() const { return floor_y_; }
  /// Ground width beyond the shoulder on `side` (-1 left, 1 right) at `s`.
  float ground_width(float s, int side) const;
  /// Horizontal run of the bank from the ground's outer edge down to the floor.
  float skirt_width(float s, int side) const;
  /// The cross-section at `s` from the far left to the far right: floor edge,
  /// ground edge, shoulder edge, kerb edge (and mirrored).
  std::vector<glm::vec3> cross_section(float s) const;
  /// Height of the surface at `s`, `offset` metres from the centre (floor beyond the skirt).
  float height_at(float s, float offset) const;

 private:
  const TrackPath* path_;
  RoadProfile profile_;
  float floor_y_;
  float step_;
  std::vector<float> left_, right_;  // ground widths per step
};

/// The road surface with its shoulders, gaps cut out, in world space.
physics::TriangleMesh road_collision(const TrackPath& path, const std::vector<Span>& spans,
                                     const RoadProfile& profile, float step);
/// Centre line of one span for the road strip builder (no repeated end on a loop).
std::vector<render::RoadPoint> road_centre_line(const TrackPath& path, const Span& span, float width, float step);

/// An oriented box in world space.
struct BoxPiece {
  glm::vec3 centre{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 size{1.0f};
};
/// Low walls along both outer shoulder edges, straight runs merged into one box.
std::vector<BoxPiece> barrier_boxes(const TrackPath& path, const std::vector<Span>& spans,
                                    const RoadProfile& profile, float step);
/// Barrier blocks for drawing, cut into chunks.
std::vector<render::MeshData> barrier_meshes(const TrackPath& path, const std::vector<Span>& spans,
                                             const RoadProfile& profile, float step, render::Colour body,
                                             render::Colour stripe_a, render::Colour stripe_b);

/// Colours of the ground beside the road.
struct GroundColours {
  render::Colour a, b;  ///< the drivable ground, cells shaded between these
  render::Colour bank;  ///< the slope down to the floor
};
/// The ground beside the road and its bank down to the floor: a collision mesh
/// and drawing chunks (none when `meshes` is false: the collision is the same).
struct GroundBuild {
  physics::TriangleMesh collision;
  std::vector<render::MeshData> chunks;
};
GroundBuild build_ground(const TrackSurface& surface, const std::vector<Span>& spans, float step,
                         const GroundColours& colours, std::uint32_t seed, bool meshes = true);

/// A solid ramp wedge in its own space: low edge at z = +length/2, top edge
/// (height) at z = -length/2, standing on y = 0. Same shape as the drawn ramp.
physics::TriangleMesh wedge_collision(float width, float length, float height);

/// The pit in a gap: walls at both cut edges and water, lava or nothing below.
struct PitBuild {
  render::MeshData walls;    ///< opaque walls (and lava)
  render::MeshData surface;  ///< water, drawn transparent; empty for other kinds
  float trigger_top = 0.0f;  ///< where the fail zone should start (world height)
};
PitBuild build_pit(const TrackSurface& surface, const Gap& gap);

/// The opponents' route: the template's explicit points (heights from the road),
/// or the centre line every ~8 m from the opponent start to a little past the
/// finish (the whole loop on a closed track).
std::vector<glm::vec3> level_route(const LevelTemplate& level, const TrackPath& path);
/// The route point nearest to the track at `s`, or the one after it when the
/// nearest lies behind (so a car woken there never turns back).
int route_index_ahead(const std::vector<glm::vec3>& route, const TrackPath& path, float s);

}  // namespace rf::level
