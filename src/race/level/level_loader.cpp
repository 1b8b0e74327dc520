// Level file reading and checking. The checks stop at the first problem and
// report it by field path; distances are checked against the real length of
// the spline the file describes.
#include "race/level/level_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iomanip>
#include <limits>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "race/level/track_geometry.h"

namespace rf::level {
namespace {

using nlohmann::json;

// Thrown by fail() and caught in parse_level, which copies both strings into the LoadResult. It is
// not a standard exception, so a handler for json::exception does not take it.
struct Reject {
  std::string field;
  std::string reason;
};

// An empty path stands for the root, so a top-level key comes out as "env", not ".env";
// join("ramps[2]", "at") gives "ramps[2].at".
std::string join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Text for messages only; the checks compare the unrounded value. A number within 0.05 of a whole
// one prints without decimals, so 12.02 gives "12" and 12.3 gives "12.3". Degrees and the scenery
// density are printed through it too.
std::string metres(float v) {
  std::ostringstream o;
  if (std::abs(v - std::round(v)) < 0.05f)
    o << static_cast<long>(std::lround(v));
  else
    o << std::fixed << std::setprecision(1) << v;
  return o.str();
}

// Being noreturn lets functions such as whole() end in a call to it with no return value after it.
[[noreturn]] void fail(const std::string& field, std::string reason) { throw Reject{field, std::move(reason)}; }

// Catches misspelt optional keys, which would otherwise quietly leave the default in place.
// Callers run object() first, because key() works only on iterators of a JSON object.
void only_fields(const json& obj, const std::string& path, std::initializer_list<std::string_view> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) fail(join(path, it.key()), "unknown field");
}

// Hands back the same value by reference, not a copy, so the result lives only as long as the
// parsed document.
const json& object(const json& v, const std::string& path) {
  if (!v.is_object()) fail(path, "expected an object");
  return v;
}
const json& array(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path, "expected a list");
  return v;
}
// A list of things placed on the track; each kind has a cap well above what
// a level needs, so a file cannot make the build place thousands of them.
const json& list_of(const json& v, const std::string& path, std::size_t cap) {
  // The type comes first because size() also answers for other JSON values: null has size 0 and
  // would pass as an empty list. A list of exactly cap entries is accepted.
  array(v, path);
  if (v.size() > cap) fail(path, std::to_string(v.size()) + " entries, more than " + std::to_string(cap));
  return v;
}
// Level numbers are kept as floats: a value past the float range would
// become infinity on the way in.
float number(const json& v, const std::string& path) {
  if (!v.is_number()) fail(path, "expected a number");
  const double d = v.get<double>();
  // Tested while still a double, before the narrowing: 1e39 is a finite double but lies beyond the
  // float maximum of about 3.4e38.
  if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
    fail(path, "expected a finite number");
  return static_cast<float>(d);
}
// The JSON reader keeps whole numbers as 64-bit values; taken straight as an
// int, 4294967297 would wrap to 1 and pass a range check.
int whole(const json& v, const std::string& path) {
  // Both ends are exclusive, and anything below 1e9 in size fits a 32-bit int.
  constexpr double kLimit = 1e9;
  // is_number_integer is true for unsigned values as well, so this branch has to come first. Read
  // as a signed 64-bit value, a number above that type's maximum would turn negative.
  if (v.is_number_unsigned()) {
    const std::uint64_t u = v.get<std::uint64_t>();
    if (u < std::uint64_t(kLimit)) return static_cast<int>(u);
    fail(path, std::to_string(u) + " is too large");
  }
  if (v.is_number_integer()) {
    const std::int64_t i = v.get<std::int64_t>();
    if (i > -std::int64_t(kLimit) && i < std::int64_t(kLimit)) return static_cast<int>(i);
    fail(path, std::to_string(i) + " is too large");
  }
  // A whole number written as a float is accepted: 3.0 gives 3 and 3e2 gives 300. 3.5 drops
  // through to the last fail.
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < kLimit) return static_cast<int>(d);
  }
  fail(path, "expected a whole number");
}
bool boolean(const json& v, const std::string& path) {
  if (!v.is_boolean()) fail(path, "expected true or false");
  return v.get<bool>();
}
std::string text(const json& v, const std::string& path) {
  if (!v.is_string()) fail(path, "expected a text");
  return v.get<std::string>();
}

// Null only when the key is absent. A key whose value is JSON null still gives a pointer, so
// "laps": null fails its type check and does not count as left out.
const json* find(const json& obj, std::string_view key) {
  auto it = obj.find(std::string(key));
  return it == obj.end() ? nullptr : &*it;
}
const json& required(const json& obj, std::string_view key, const std::string& path) {
  const json* v = find(obj, key);
  if (!v) fail(join(path, key), "missing");
  return *v;
}
// The fallback covers an absent key only; a present value of the wrong type is still an error.
// Range checks are left to the caller, which applies them to the fallback as well.
float opt_number(const json& obj, std::string_view key, const std::string& path, float fallback) {
  const json* v = find(obj, key);
  return v ? number(*v, join(path, key)) : fallback;
}

// Both ends are allowed. Returns the value so that it can wrap a read inside an assignment.
int in_range(int v, int lo, int hi, const std::string& path) {
  if (v < lo || v > hi) fail(path, std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}
// Written as a negated comparison so that a NaN would be refused along with 0 and negative values.
float positive(float v, const std::string& path) {
  if (!(v > 0.0f)) fail(path, "must be more than 0");
  return v;
}

// The extent applies to each axis by itself, for track points and route points. The length limits
// the sum of the straight lines between points; at two table entries per metre, 60000 m comes to
// about 120000 entries.
constexpr float kTrackExtent = 20000.0f, kTrackLength = 60000.0f;  // metres

// Checks and fills in one pass: each value goes into the template as soon as it passes, so a
// Reject leaves the template half filled and the caller must drop it. The lists are appended to,
// so one Checker serves one run on a fresh template.
class Checker {
 public:
  Checker(LevelTemplate& lt) : lt_(lt) {}

  // The order matters. track() builds path_, which the distance checks measure against; gaps come
  // before whatever must avoid them; start comes before finish; extra opponents and route come
  // before the handovers that index into them.
  void run(const json& root) {
    object(root, "");
    only_fields(root, "", {"name", "env", "opponent", "clock_seconds", "laps", "helicopter", "arrows", "track",
                           "start", "opponent_start", "finish", "checkpoints", "ramps", "gaps", "fail_below",
                           "time_zones", "xp", "handovers", "extra_opponents", "route", "scenery", "turrets"});
    if (const json* v = find(root, "name")) lt_.name = text(*v, "name");
    // An empty name is treated like an absent one. The number was taken from the file name before
    // the run, so level_07.json without a name becomes "Level 7".
    if (lt_.name.empty()) lt_.name = "Level " + std::to_string(lt_.number);
    lt_.env = in_range(whole(required(root, "env", ""), "env"), 1, 4, "env");
    lt_.opponent = in_range(whole(required(root, "opponent", ""), "opponent"), 1, 4, "opponent");
    lt_.clock_seconds = positive(opt_number(root, "clock_seconds", "", 90.0f), "clock_seconds");
    if (const json* v = find(root, "helicopter")) lt_.helicopter = boolean(*v, "helicopter");
    track(required(root, "track", ""));
    // Read after the track because it depends on track.closed. Giving the field at all, even as 1,
    // requires a closed track.
    if (const json* v = find(root, "laps")) {
      lt_.laps = whole(*v, "laps");
      if (lt_.laps < 1) fail("laps", "must be 1 or more");
      if (!lt_.track.closed) fail("laps", "laps need a closed track");
    }
    // Has to run before the spots, finish, checkpoints and ramps: they compare themselves with
    // lt_.gaps, and an unfilled list would let all of them through.
    if (const json* v = find(root, "gaps")) gaps(*v);
    lt_.start = spot(required(root, "start", ""), "start", true);
    lt_.opponent_start = spot(required(root, "opponent_start", ""), "opponent_start", true);
    finish(required(root, "finish", ""));
    // Positions are kept in file order, each on the track and outside the gaps.
    if (const json* v = find(root, "checkpoints")) {
      const json& list = list_of(*v, "checkpoints", kMaxPlaced);
      for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string p = index("checkpoints", i);
        const float s = number(list[i], p);
        distance(s, p);
        not_in_gap(s, p);
        lt_.checkpoints.push_back(s);
      }
    }
    if (const json* v = find(root, "ramps")) ramps(*v);
    lt_.fail_below = positive(opt_number(root, "fail_below", "", lt_.fail_below), "fail_below");
    if (const json* v = find(root, "time_zones")) time_zones(*v);
    if (const json* v = find(root, "xp")) {
      const json& list = list_of(*v, "xp", kMaxPlaced);
      // Passing false skips the gap test, so a pick-up may lie over a gap.
      for (std::size_t i = 0; i < list.size(); ++i) lt_.xp.push_back(spot(list[i], index("xp", i), false));
    }
    // Must be filled before handovers(), which checks its car index against the size of this list.
    if (const json* v = find(root, "extra_opponents")) extra_opponents(*v);
    if (const json* v = find(root, "route")) route(*v);
    if (const json* v = find(root, "handovers")) handovers(*v);
    if (const json* v = find(root, "arrows")) arrows(*v);
    if (const json* v = find(root, "turrets")) turrets(*v);
    if (const json* v = find(root, "scenery")) scenery(*v);
  }

 private:
  // Fills lt_.track and then builds path_ from it. The limits on points and step are applied
  // first, because building the path costs memory in proportion to its length.
  void track(const json& v) {
    object(v, "track");
    only_fields(v, "track", {"width", "closed", "points", "bank", "barriers", "sample_step"});
    TrackDesc& t = lt_.track;
    t.width = opt_number(v, "width", "track", t.width);
    if (t.width < 4.0f || t.width > 40.0f) fail("track.width", metres(t.width) + " m is outside 4..40 m");
    if (const json* c = find(v, "closed")) t.closed = boolean(*c, "track.closed");
    if (const json* c = find(v, "barriers")) t.barriers = boolean(*c, "track.barriers");
    t.sample_step = opt_number(v, "sample_step", "track", t.sample_step);
    if (t.sample_step < 0.5f || t.sample_step > 10.0f) fail("track.sample_step", metres(t.sample_step) + " m is outside 0.5..10 m");
    // Running sum of the straight lines between points, tested inside the loop so that reading
    // stops at the point that goes over. The closing line of a closed track is not counted; it
    // cannot be longer than the rest of the polyline, so the loop of straight lines stays within
    // twice the limit.
    float polyline = 0.0f;
    const json& pts = list_of(required(v, "points", "track"), "track.points", kMaxTrackPoints);
    if (pts.size() < 2) fail("track.points", "a track needs at least two points");
    if (t.closed && pts.size() < 3) fail("track.points", "a closed track needs at least three points");
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const std::string p = index("track.points", i);
      // The elevation is third in the file but becomes y in the vector: [10, 20, 3] is stored as
      // (10, 3, 20). With two numbers the elevation is 0.
      if (!pts[i].is_array() || pts[i].size() < 2 || pts[i].size() > 3) fail(p, "expected [x, z] or [x, z, elevation]");
      const float x = number(pts[i][0], p), z = number(pts[i][1], p);
      const float y = pts[i].size() == 3 ? number(pts[i][2], p) : 0.0f;
      const glm::vec3 q(x, y, z);
      // The track is built into tables every half metre: a point thousands of
      // kilometres out (a typo) would ask for gigabytes before anything failed.
      if (std::abs(x) > kTrackExtent || std::abs(z) > kTrackExtent || std::abs(y) > kTrackExtent)
        fail(p, "lies more than " + metres(kTrackExtent) + " m from the origin");
      // Compares with the previous point only, so a track may cross or pass near itself. The
      // distance is three-dimensional, so a height difference counts too.
      if (!t.points.empty() && glm::length(q - t.points.back()) < 0.5f) fail(p, "same place as the point before");
      if (!t.points.empty()) polyline += glm::length(q - t.points.back());
      if (polyline > kTrackLength) fail(p, "makes the track longer than " + metres(kTrackLength) + " m");
      t.points.push_back(q);
    }
    // front() and back() exist here because at least two points were required above.
    if (t.closed && glm::length(t.points.front() - t.points.back()) < 0.5f)
      fail(index("track.points", pts.size() - 1), "repeats the first point (a closed track joins itself)");
    if (const json* b = find(v, "bank")) {
      const json& list = array(*b, "track.bank");
      // Bank angles pair with points by index, so the counts must match exactly. Without the field
      // bank_degrees stays as it was.
      if (list.size() != pts.size())
        fail("track.bank", std::to_string(list.size()) + " values for " + std::to_string(pts.size()) + " points");
      for (std::size_t i = 0; i < list.size(); ++i) {
        const float d = number(list[i], index("track.bank", i));
        if (std::abs(d) > 30.0f) fail(index("track.bank", i), metres(d) + " degrees is steeper than 30");
        t.bank_degrees.push_back(d);
      }
    }
    // From here on path_.length() is the length of the spline, not the straight-line sum used
    // above.
    path_ = TrackPath(t);
    if (path_.empty()) fail("track.points", "the points do not make a track");
  }

  // The exact end is allowed on an open track but not on a closed one, where it is the same place
  // as 0. With a length of 1000 m, 1000 passes on an open track, while a closed one needs it
  // written as 0.
  void distance(float s, const std::string& p) const {
    const float len = path_.length();
    if (s < 0.0f) fail(p, metres(s) + " m is before the track start");
    if (s > len || (path_.closed() && s >= len))
      fail(p, metres(s) + " m is beyond the track length (" + metres(len) + " m)");
  }
  // For things that cover a length of road. They may not run across the join of a closed track: on
  // 1000 m, a stretch at 990 of length 20 ends at 1010 and is refused. The extra millimetre
  // absorbs float rounding when a stretch ends exactly at the track's end.
  void stretch(float at, float length, const std::string& p) const {
    distance(at, join(p, "at"));
    if (at + length > path_.length() + 1e-3f)
      fail(p, "ends at " + metres(at + length) + " m, beyond the track length (" + metres(path_.length()) + " m)");
  }
  // Tests a single position, with a centimetre of margin at both edges: a gap at 100 of length 20
  // blocks 99.99 to 120.01. It knows only the gaps already read.
  void not_in_gap(float s, const std::string& p) const {
    for (std::size_t i = 0; i < lt_.gaps.size(); ++i)
      if (s >= lt_.gaps[i].at - 0.01f && s <= lt_.gaps[i].at + lt_.gaps[i].length + 0.01f)
        fail(p, metres(s) + " m is inside gaps[" + std::to_string(i) + "]");
  }
  // Keeps the position at least 1 m inside the road edge: a 10 m road allows offsets from -4 to 4.
  // The minimum road width of 4 m keeps the limit at 1 m or more.
  void on_road(float offset, const std::string& p) const {
    const float limit = lt_.track.width * 0.5f - 1.0f;
    if (std::abs(offset) > limit)
      fail(p, metres(offset) + " m is off the road (at most " + metres(limit) + " m either side)");
  }

  // Reads an "at" with an optional "offset", which defaults to the centre line. With solid_ground
  // set, the place must also lie outside the gaps.
  TrackSpot spot(const json& v, const std::string& p, bool solid_ground) {
    object(v, p);
    only_fields(v, p, {"at", "offset"});
    TrackSpot s;
    s.at = number(required(v, "at", p), join(p, "at"));
    s.offset = opt_number(v, "offset", p, 0.0f);
    distance(s.at, join(p, "at"));
    on_road(s.offset, join(p, "offset"));
    if (solid_ground) not_in_gap(s.at, join(p, "at"));
    return s;
  }

  void finish(const json& v) {
    object(v, "finish");
    only_fields(v, "finish", {"at"});
    lt_.finish = number(required(v, "at", "finish"), "finish.at");
    distance(lt_.finish, "finish.at");
    not_in_gap(lt_.finish, "finish.at");
    // Only an open track needs the finish after the start; on a closed one a finish with a smaller
    // distance is reached by driving round. Depends on lt_.start being read already.
    if (!path_.closed() && lt_.finish <= lt_.start.at)
      fail("finish.at", metres(lt_.finish) + " m is not after the start (" + metres(lt_.start.at) + " m)");
  }

  // Each gap is compared with those accepted before it, so each pair is tested once, when the
  // later one is read.
  void gaps(const json& v) {
    const json& list = list_of(v, "gaps", kMaxPlaced);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string p = index("gaps", i);
      object(list[i], p);
      only_fields(list[i], p, {"at", "length", "kind"});
      Gap g;
      g.at = number(required(list[i], "at", p), join(p, "at"));
      g.length = positive(number(required(list[i], "length", p), join(p, "length")), join(p, "length"));
      if (g.length > 60.0f) fail(join(p, "length"), metres(g.length) + " m is longer than 60 m");
      const std::string kind = text(required(list[i], "kind", p), join(p, "kind"));
      if (kind == "water")
        g.kind = GapKind::water;
      else if (kind == "lava")
        g.kind = GapKind::lava;
      else if (kind == "drop")
        g.kind = GapKind::drop;
      else
        fail(join(p, "kind"), "\"" + kind + "\" is not water, lava or drop");
      stretch(g.at, g.length, p);
      // Strict comparisons let gaps touch: 100..120 and 120..130 are both accepted, while a second
      // gap starting at 119 overlaps the first.
      for (std::size_t j = 0; j < lt_.gaps.size(); ++j)
        if (g.at < lt_.gaps[j].at + lt_.gaps[j].length && lt_.gaps[j].at < g.at + g.length)
          fail(p, "overlaps gaps[" + std::to_string(j) + "]");
      lt_.gaps.push_back(g);
    }
  }

  // Needs the gaps and path_ in place, since a ramp must lie clear of the gaps and on a nearly
  // straight piece of road.
  void ramps(const json& v) {
    const json& list = list_of(v, "ramps", kMaxPlaced);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string p = index("ramps", i);
      object(list[i], p);
      only_fields(list[i], p, {"at", "length", "height", "width", "offset"});
      Ramp r;
      r.at = number(required(list[i], "at", p), join(p, "at"));
      r.length = positive(number(required(list[i], "length", p), join(p, "length")), join(p, "length"));
      r.height = positive(number(required(list[i], "height", p), join(p, "height")), join(p, "height"));
      r.width = opt_number(list[i], "width", p, 0.0f);
      r.offset = opt_number(list[i], "offset", p, 0.0f);
      stretch(r.at, r.length, p);
      // A ramp 8 m long may rise at most 4 m.
      if (r.height > r.length * 0.5f) fail(join(p, "height"), "steeper than 1 in 2 over its length");
      // Width 0, also the default, means the whole width of the road. The template keeps the 0;
      // only this check swaps in the real width.
      const float w = r.width > 0.0f ? r.width : lt_.track.width;
      // Both edges must stay on the road. On a 10 m road a 4 m ramp at offset 3 reaches 3 + 2 = 5
      // and fits; at offset 3.5 it reaches 5.5 and does not. A ramp as wide as the road has no
      // room for an offset beyond the 1 cm tolerance.
      if (r.width < 0.0f || std::abs(r.offset) + w * 0.5f > lt_.track.width * 0.5f + 0.01f)
        fail(p, "does not fit on the road");
      // A ramp may end exactly where a gap begins: 90..100 before a gap at 100 passes.
      for (std::size_t j = 0; j < lt_.gaps.size(); ++j)
        if (r.at < lt_.gaps[j].at + lt_.gaps[j].length && lt_.gaps[j].at < r.at + r.length)
          fail(p, "overlaps gaps[" + std::to_string(j) + "]");
      // turn_between answers in radians, while the limit and the message are in degrees.
      const float turn = glm::degrees(path_.turn_between(r.at, r.at + r.length));
      if (turn > 12.0f) fail(p, "sits on a bend (" + metres(turn) + " degrees over its length)");
      lt_.ramps.push_back(r);
    }
  }

  void time_zones(const json& v) {
    const json& list = list_of(v, "time_zones", kMaxPlaced);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string p = index("time_zones", i);
      object(list[i], p);
      only_fields(list[i], p, {"at", "kind", "length"});
      TimeZone z;
      z.at = number(required(list[i], "at", p), join(p, "at"));
      const std::string kind = text(required(list[i], "kind", p), join(p, "kind"));
      if (kind == "time1")
        z.kind = TimeKind::time1;
      else if (kind == "time2")
        z.kind = TimeKind::time2;
      else
        fail(join(p, "kind"), "\"" + kind + "\" is not time1 or time2");
      // Without a length the zone keeps the default of TimeZone, which then goes through the same
      // checks as a written one.
      z.length = positive(opt_number(list[i], "length", p, z.length), join(p, "length"));
      stretch(z.at, z.length, p);
      lt_.time_zones.push_back(z);
    }
  }

  // Order in the file is significant: a handover names its car by the index in this list, counted
  // from 0.
  void extra_opponents(const json& v) {
    const json& list = list_of(v, "extra_opponents", kMaxCars);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string p = index("extra_opponents", i);
      object(list[i], p);
      only_fields(list[i], p, {"at", "offset", "template"});
      ExtraOpponent e;
      e.at = number(required(list[i], "at", p), join(p, "at"));
      e.offset = opt_number(list[i], "offset", p, 0.0f);
      e.template_no = in_range(whole(required(list[i], "template", p), join(p, "template")), 1, 4, join(p, "template"));
      distance(e.at, join(p, "at"));
      on_road(e.offset, join(p, "offset"));
      not_in_gap(e.at, join(p, "at"));
      lt_.extra_opponents.push_back(e);
    }
  }

  // Route points are [x, z] positions in the level, not distances along the track, so they are
  // checked against the extent and not against path_. Leaving the field out is allowed, but an
  // empty list is an error.
  void route(const json& v) {
    const json& list = list_of(v, "route", kMaxRoutePoints);
    if (list.size() < 2) fail("route", "a route needs at least two points");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string p = index("route", i);
      if (!list[i].is_array() || list[i].size() != 2) fail(p, "expected [x, z]");
      const float x = number(list[i][0], p), z = number(list[i][1], p);
      if (std::abs(x) > kTrackExtent || std::abs(z) > kTrackExtent)
        fail(p, "lies more than " + metres(kTrackExtent) + " m from the origin");
      lt_.route.emplace_back(x, z);
    }
  }

  void handovers(const json& v) {
    const json& list = list_of(v, "handovers", kMaxCars);
    // Taken once for the whole list: neither the route nor path_ changes in the loop. It needs
    // both of them finished, which is why run() reads the route first.
    const std::size_t route_size = level_route(lt_, path_).size();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string p = index("handovers", i);
      object(list[i], p);
      only_fields(list[i], p, {"at", "car", "waypoint"});
      Handover h;
      h.at = number(required(list[i], "at", p), join(p, "at"));
      distance(h.at, join(p, "at"));
      h.car = whole(required(list[i], "car", p), join(p, "car"));
      // The negative test comes before the cast, which would turn -1 into a huge index. With no
      // extra opponents every index is refused.
      if (h.car < 0 || static_cast<std::size_t>(h.car) >= lt_.extra_opponents.size())
        fail(join(p, "car"), "index " + std::to_string(h.car) + " is out of range (" +
                                 std::to_string(lt_.extra_opponents.size()) + " extra opponents)");
      // Leaving the waypoint out and writing "auto" come to the same: h.waypoint keeps the default
      // of Handover. A number must be an index into the route.
      if (const json* w = find(list[i], "waypoint")) {
        if (w->is_string()) {
          if (w->get<std::string>() != "auto") fail(join(p, "waypoint"), "expected a route index or \"auto\"");
        } else {
          h.waypoint = whole(*w, join(p, "waypoint"));
          if (h.waypoint < 0 || static_cast<std::size_t>(h.waypoint) >= route_size)
            fail(join(p, "waypoint"), "index " + std::to_string(h.waypoint) + " is out of range (route of " +
                                          std::to_string(route_size) + " points)");
        }
      }
      lt_.handovers.push_back(h);
    }
  }

  // A sign has a side instead of an offset, and its position is not tested against the gaps.
  void arrows(const json& v) {
    const json& list = list_of(v, "arrows", kMaxPlaced);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string p = index("arrows", i);
      object(list[i], p);
      only_fields(list[i], p, {"at", "side"});
      ArrowSign a;
      a.at = number(required(list[i], "at", p), join(p, "at"));
      distance(a.at, join(p, "at"));
      a.side = whole(required(list[i], "side", p), join(p, "side"));
      if (a.side != -1 && a.side != 1) fail(join(p, "side"), "expected -1 (left) or 1 (right)");
      lt_.arrows.push_back(a);
    }
  }

  // Takes the same fields as arrows() and likewise allows a position alongside a gap.
  void turrets(const json& v) {
    const json& list = list_of(v, "turrets", kMaxPlaced);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string p = index("turrets", i);
      object(list[i], p);
      only_fields(list[i], p, {"at", "side"});
      TurretSpot t;
      t.at = number(required(list[i], "at", p), join(p, "at"));
      distance(t.at, join(p, "at"));
      t.side = whole(required(list[i], "side", p), join(p, "side"));
      if (t.side != -1 && t.side != 1) fail(join(p, "side"), "expected -1 (left) or 1 (right)");
      lt_.turrets.push_back(t);
    }
  }

  void scenery(const json& v) {
    object(v, "scenery");
    only_fields(v, "scenery", {"density", "seed"});
    lt_.scenery.density = opt_number(v, "density", "scenery", lt_.scenery.density);
    // Both ends are allowed, so a density of 0 is valid.
    if (lt_.scenery.density < 0.0f || lt_.scenery.density > 4.0f)
      fail("scenery.density", metres(lt_.scenery.density) + " is outside 0..4");
    if (const json* s = find(v, "seed")) {
      const int seed = whole(*s, "scenery.seed");
      // Checked before the cast to unsigned, where -1 would become 4294967295.
      if (seed < 0) fail("scenery.seed", "must be 0 or more");
      lt_.scenery.seed = static_cast<std::uint32_t>(seed);
    }
  }

  // Refers to the caller's template, which must outlive the Checker.
  LevelTemplate& lt_;
  // Empty until track() has run; distance(), stretch(), finish(), ramps() and handovers() depend
  // on it.
  TrackPath path_;
};

}  // namespace

// Gives for example "level_03.json: track.width: 50 m is outside 4..40 m". The field part drops
// out when the problem concerns the whole file, as with broken JSON.
std::string LoadResult::message() const {
  return file + ": " + (field.empty() ? std::string() : field + ": ") + reason;
}

// Returns 0 for a name that does not fit the pattern. "level_07.json" and "level_7.json" both give
// 7, and "level_00.json" gives 0 just like a mismatch.
int level_number_from_name(std::string_view name) {
  constexpr std::string_view prefix = "level_", suffix = ".json";
  // Requiring more than prefix and suffix together guarantees at least one character between them
  // and keeps the substr calls within the name.
  if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - suffix.size()) != suffix)
    return 0;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Six digits at most keep the sum below within int; leading zeros count towards the six.
  if (digits.empty() || digits.size() > 6) return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Problems with the content are returned as field and reason, not thrown. The level is set only at
// the end, after all checks have passed, so a caller never receives a half-filled template.
LoadResult parse_level(std::string_view json_text, const std::string& file_name) {
  LoadResult out;
  out.file = file_name;
  json root;
  try {
    root = json::parse(json_text.begin(), json_text.end());
  } catch (const json::exception& e) {  // not only syntax: a number out of range throws too
    out.reason = std::string("not valid JSON (") + e.what() + ")";
    return out;
  }
  LevelTemplate lt;
  lt.file = file_name;
  // Only the last part of the path counts, so file_name may include folders. A name that does not
  // fit gives 0 and is not refused here.
  lt.number = level_number_from_name(std::filesystem::path(file_name).filename().string());
  try {
    Checker(lt).run(root);
  } catch (const Reject& r) {
    out.field = r.field;
    out.reason = r.reason;
    // Covers errors the JSON library raises itself while values are read; there is no field path
    // for these.
    return out;
  } catch (const json::exception& e) {
    out.reason = std::string("unreadable value (") + e.what() + ")";
    return out;
  }
  out.level = std::move(lt);
  return out;
}

namespace {

// Reads and parses without logging, leaving the report to the caller. The result carries only the
// file's name, not its folder.
LoadResult read_level_file(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LoadResult out;
    out.file = name;
    out.reason = "cannot be read";
    return out;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse_level(text.str(), name);
}

}  // namespace

// A level file that does not load is a level missing from the game, in a
// release build too: an error, which the run's report counts.
LoadResult load_level_file(const std::filesystem::path& path) {
  LoadResult out = read_level_file(path);
  if (!out.ok()) log::error("level template rejected: " + out.message());
  return out;
}

// Searches by number, not by exact name, so level_3.json and level_03.json both answer to 3. A
// rejection is returned but not logged here.
LoadResult load_level_number(const std::filesystem::path& dir, int number) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
  // an exception and ends in the "no such level file" result.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec) && level_number_from_name(entry.path().filename().string()) == number)
      files.push_back(entry.path());
  if (files.empty()) {
    LoadResult out;
    // The name to report is padded to two digits: 3 gives "level_03.json" and 12 gives
    // "level_12.json".
    out.file = "level_" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".json";
    out.reason = "there is no such level file in " + dir.string();
    return out;
  }
  std::sort(files.begin(), files.end());  // the one load_all would keep
  return read_level_file(files.front());
}

// Bad files are logged and left out, so one of them does not stop the rest from loading. The map
// is ordered by level number, and its keys may have holes.
std::map<int, LevelTemplate> load_all(const std::filesystem::path& dir) {
  std::map<int, LevelTemplate> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    log::problem("level templates: folder " + dir.string() + " is missing");
    return out;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the choice between two files of the same number
  // repeatable. "level_03.json" sorts before "level_3.json".
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string name = f.filename().string();
    const int n = level_number_from_name(name);
    if (n <= 0) {
      log::problem("level template " + name + ": not named level_NN.json (NN from 1); skipped");
      continue;
    }
    // A number is taken only once a file has loaded under it: if level_03.json is rejected,
    // level_3.json still gets its turn.
    if (out.count(n)) {
      log::problem("level template " + name + ": level " + std::to_string(n) + " was already read from " +
                   out[n].file + "; skipped");
      continue;
    }
    LoadResult r = load_level_file(f);
    // A failure needs no message here because load_level_file has already logged it.
    if (r.ok()) out.emplace(n, std::move(*r.level));
  }
  return out;
}

}  // namespace rf::level
