// The look of each environment around the road: ground colours, barrier
// paint, and the props beside the road (pines, rocks and fences in the hills;
// cacti, rock walls and mesas in the canyon; lit buildings and street lamps in
// the city; snow banks and dark firs on the pass). Props are placed from the
// level's seed, so a level looks the same every time, and never on the road.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/physics_types.h"
#include "platform/render/mesh_data.h"
#include "platform/render/road_strip.h"
#include "race/level/level_template.h"
#include "race/level/track_geometry.h"

namespace rf::level {

/// Colours of one environment's ground, road edges and barriers.
struct EnvLook {
  GroundColours ground;
  /// The floor below everything, where a car that leaves the ground lands in
  /// the fail zone: water, lava, a dark pit, icy water (env 1..4).
  render::Colour floor_a, floor_b;
  render::Colour shoulder;
  render::Colour barrier_body, barrier_a, barrier_b;
};
/// Environment 1..4 (others give 1).
const EnvLook& env_look(int env);
/// How an environment's fail floor moves when drawn: water (hills, snow),
/// lava (canyon) or not at all (the city's pit).
enum class FloorFlow { none, water, lava };
FloorFlow floor_flow(int env);
/// Side of the tileable ripple texture the flowing floors carry, px.
inline constexpr int kRippleSize = 64;
/// Its RGBA pixels: near-white with soft bright crests, so it only shades the
/// floor's own colours; tiles seamlessly in both directions.
std::vector<std::uint8_t> ripple_pixels();
/// The road strip style for an environment.
render::RoadStyle road_style(int env, float step);

/// One placed prop (for checks and for the collision footprints).
struct PlacedProp {
  glm::vec3 position{0.0f};
  float radius = 1.0f;  ///< footprint radius, metres
  bool on_floor = false;  ///< stands on the far ground below the catch plane
};

struct SceneryBuild {
  std::vector<render::MeshData> chunks;
  /// Closed boxes around the props a car should not drive through.
  physics::TriangleMesh solids;
  std::vector<PlacedProp> props;
};
/// The props of a level along its road spans. Without `meshes` the chunks stay
/// empty; the props and their solids are the same either way.
SceneryBuild build_scenery(const LevelTemplate& level, const TrackSurface& surface, const std::vector<Span>& spans,
                           bool meshes = true);

/// The far ground under the whole level, centred on the track, at y = 0 (the
/// caller lifts it to the floor height); `centre` receives the xz centre.
render::MeshData floor_mesh(const TrackPath& path, int env, std::uint32_t seed, glm::vec2& centre);

/// Horizontal distance from `p` to the nearest point of the centre line, over
/// every part of the track (a grid over the centre line, for many queries).
class TrackProximity {
 public:
  explicit TrackProximity(const TrackPath& path, float spacing = 2.0f);
  /// Distance and the distance along the track of that nearest point;
  /// beyond `radius` gives a distance above it.
  std::pair<float, float> nearest(glm::vec3 p, float radius) const;

 private:
  struct Entry {
    float x, z, s;
  };
  float cell_ = 24.0f;
  glm::vec2 origin_{0.0f};
  int nx_ = 1, nz_ = 1;
  std::vector<std::vector<Entry>> cells_;
};

}  // namespace rf::level
