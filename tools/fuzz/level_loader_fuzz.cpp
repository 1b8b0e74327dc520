// Fuzzes the level template loader: any text is either a level whose
// numbers are all finite, whose lists are within their caps and whose
// choices are in range, or a rejection naming the file and a reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "platform/core/log.h"
#include "race/level/level_loader.h"

namespace {

// Aborting is how a broken promise reaches the fuzzer: it ends the process, and the input that led
// there counts as a crash. NaN and both infinities fail here; any other value passes, however
// large.
void finite(float v) {
  if (!std::isfinite(v)) std::abort();
}
// Lets one call check a whole record; each element goes through the single-float overload, so the
// first bad one ends the run.
void finite(std::initializer_list<float> vs) {
  for (float v : vs) finite(v);
}
// The cap itself is allowed: a list of exactly `cap` entries passes, one more aborts.
void within(std::size_t n, std::size_t cap) {
  if (n > cap) std::abort();
}
// Both ends are inclusive: with 1 and 4, the values 1 to 4 pass while 0 and 5 abort.
void one_of(int v, int lo, int hi) {
  if (v < lo || v > hi) std::abort();
}

// Every number a good level holds, and every list's length.
void check_level(const rf::level::LevelTemplate& lt) {
  using namespace rf::level;
  one_of(lt.env, 1, 4);
  one_of(lt.opponent, 1, 4);
  finite({lt.clock_seconds, lt.track.width, lt.track.sample_step, lt.start.at, lt.start.offset, lt.opponent_start.at,
          lt.opponent_start.offset, lt.finish, lt.fail_below, lt.scenery.density});
  within(lt.track.points.size(), kMaxTrackPoints);
  for (const glm::vec3& p : lt.track.points) finite({p.x, p.y, p.z});
  for (float b : lt.track.bank_degrees) finite(b);
  within(lt.checkpoints.size(), kMaxPlaced);
  for (float c : lt.checkpoints) finite(c);
  within(lt.ramps.size(), kMaxPlaced);
  for (const Ramp& r : lt.ramps) finite({r.at, r.length, r.height, r.width, r.offset});
  within(lt.gaps.size(), kMaxPlaced);
  for (const Gap& g : lt.gaps) finite({g.at, g.length});
  within(lt.time_zones.size(), kMaxPlaced);
  for (const TimeZone& z : lt.time_zones) finite({z.at, z.length});
  within(lt.xp.size(), kMaxPlaced);
  for (const TrackSpot& x : lt.xp) finite({x.at, x.offset});
  within(lt.arrows.size(), kMaxPlaced);
  for (const ArrowSign& a : lt.arrows) finite(a.at);
  within(lt.turrets.size(), kMaxPlaced);
  for (const TurretSpot& t : lt.turrets) finite(t.at);
  // Cars have their own cap, shared by extra opponents and handovers but counted for each list
  // separately.
  within(lt.extra_opponents.size(), kMaxCars);
  for (const ExtraOpponent& e : lt.extra_opponents) {
    finite({e.at, e.offset});
    one_of(e.template_no, 1, 4);
  }
  within(lt.handovers.size(), kMaxCars);
  for (const Handover& h : lt.handovers) finite(h.at);
  within(lt.route.size(), kMaxRoutePoints);
  for (const glm::vec2& p : lt.route) finite({p.x, p.y});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::log::set_quiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The name is a fixed label for the text, and the rejection branch searches the message for this
  // same string, so the two must change together.
  rf::level::LoadResult r = rf::level::parse_level(text, "level_07.json");
  if (r.ok()) {
    // The level is dereferenced only once ok() holds.
    check_level(*r.level);
  } else {
    if (r.reason.empty()) std::abort();
    if (r.message().find("level_07.json") == std::string::npos) std::abort();
  }
  (void)rf::level::level_number_from_name(text.substr(0, 64));
  return 0;
}
