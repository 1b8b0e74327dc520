// A level template as read from its data file in assets/levels/. Everything
// on the track is placed by distance along the centre line (metres from its
// first control point) and a lateral offset (metres to the right of the
// driving direction), so a level can be re-shaped without moving its pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace rf::level {

/// A place on the track: distance along the centre line and lateral offset.
struct TrackSpot {
  float at = 0.0f;
  float offset = 0.0f;
};

struct TrackDesc {
  float width = 12.0f;  ///< asphalt width, metres
  bool closed = false;  ///< the last point joins the first (circuits)
  /// Control points as (x, elevation, z); the file writes them [x, z, elevation].
  std::vector<glm::vec3> points;
  /// Banking per control point in degrees (positive lifts the left edge); empty = flat.
  std::vector<float> bank_degrees;
  bool barriers = false;     ///< low walls along both road edges
  float sample_step = 2.0f;  ///< metres between road mesh cross-sections
};

/// A solid wedge on the road that rises to `height` over `length`.
struct Ramp {
  float at = 0.0f;
  float length = 12.0f;
  float height = 2.0f;
  float width = 0.0f;  ///< 0: the whole road width
  float offset = 0.0f;
};

enum class GapKind { water, lava, drop };

/// A stretch where the road (and the ground beside it) is missing.
struct Gap {
  float at = 0.0f;
  float length = 10.0f;
  GapKind kind = GapKind::drop;
};

enum class TimeKind { time1, time2 };

struct TimeZone {
  float at = 0.0f;
  TimeKind kind = TimeKind::time1;
  float length = 4.0f;  ///< depth of the zone along the track
};

struct Handover {
  float at = 0.0f;
  int car = 0;        ///< index into extra_opponents
  int waypoint = -1;  ///< route index where the woken car goes on; -1 = nearest ahead of it
};

struct ExtraOpponent {
  float at = 0.0f;
  float offset = 0.0f;
  int template_no = 1;
};

struct ArrowSign {
  float at = 0.0f;
  int side = 1;  ///< -1 left of the road, 1 right
};

/// A turret beside the road that fires across it.
struct TurretSpot {
  float at = 0.0f;
  int side = 1;  ///< -1 left of the road, 1 right
};

struct SceneryDesc {
  float density = 1.0f;  ///< 0 leaves the level bare
  std::uint32_t seed = 1;
};

struct LevelTemplate {
  int number = 0;     ///< from the file name (level_07.json is 7)
  std::string file;   ///< file name it came from
  std::string name;
  int env = 1;        ///< environment 1..4
  int opponent = 1;   ///< opponent car template 1..4
  float clock_seconds = 90.0f;
  int laps = 0;       ///< 0: point to point
  bool helicopter = false;  ///< an attack helicopter waits over the middle of the track
  std::vector<ArrowSign> arrows;
  TrackDesc track;
  TrackSpot start;
  TrackSpot opponent_start;
  float finish = 0.0f;
  std::vector<float> checkpoints;
  std::vector<Ramp> ramps;
  std::vector<Gap> gaps;
  float fail_below = 8.0f;  ///< catch plane depth under the lowest road point
  std::vector<TimeZone> time_zones;
  std::vector<TrackSpot> xp;
  std::vector<Handover> handovers;
  std::vector<ExtraOpponent> extra_opponents;
  std::vector<TurretSpot> turrets;
  /// Explicit opponent route as (x, z); empty = follow the centre line.
  std::vector<glm::vec2> route;
  SceneryDesc scenery;
};

std::string_view gap_kind_name(GapKind k);
std::string_view time_kind_name(TimeKind k);

/// True when distance `s` lies inside one of the gaps (ends excluded).
bool inside_gap(const std::vector<Gap>& gaps, float s);

}  // namespace rf::level
