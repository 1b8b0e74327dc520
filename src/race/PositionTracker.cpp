/*
 * Works out how far a car has got round the ring of numbered sensors, as a lap, a sensor number
 * and a percentage that is_ahead compares in that order. In follow_car, update_lap must run before
 * find_nearest replaces the sensor, and measure_progress after it, because it reads the distances
 * left in seen_.
 */
#include "race/PositionTracker.h"

#include <limits>

#include "race/position_sensor.h"

namespace rf {
namespace {

float squared_distance(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

}  // namespace

void PositionTracker::on_started() { collect_sensors(); }

void PositionTracker::collect_sensors() {
  for (GameObject* o : engine().all_objects())
    if (o->name() == kPositionSensorName && !o->destroyed()) positionobjectarray.emplace_back(o);
}

bool PositionTracker::is_ahead(const PositionTracker& b, const PositionTracker& a) {
  if (b.counted_lap() != a.counted_lap()) return b.counted_lap() > a.counted_lap();
  if (b.positionn != a.positionn) return b.positionn > a.positionn;
  return b.positionpercenage > a.positionpercenage;
}

void PositionTracker::follow_car() {
  update_lap();
  find_nearest();
  measure_progress();
}

void PositionTracker::update_lap() {
  if (!closest) return;
  position_sensor* sensor = script.get();
  if (!sensor) return;
  lastposition = positionn;
  positionn = sensor->positionnumber;
  const int n = numberofpositions;
  // With n = 12, going from 12 to 0 adds a lap. Reversing from 0 to 12 raises numbergoneback
  // instead, and the next forward crossing only pays that back, so driving to and fro over the
  // line gains no laps.
  if (lastposition == n && positionn == 0) {  // over the start line forwards
    if (numbergoneback < 1)
      currentlap += 1;
    else
      numbergoneback -= 1;
  }
  if (lastposition == 0 && positionn == n) numbergoneback += 1;  // over it backwards
}

void PositionTracker::find_nearest() {
  // One walk over the sensors: the nearest, and each live one's number and
  // distance for the progress measured right after (the same frame).
  const glm::vec3 car = object().position();
  GameObject* best = nullptr;
  float best_d = std::numeric_limits<float>::max();
  seen_.clear();
  for (std::size_t i = 0; i < positionobjectarray.size(); ++i) {
    GameObject* s = positionobjectarray[i].get();
    if (!s) continue;
    const float d = squared_distance(s->position(), car);
    if (position_sensor* ps = sensor_at(i, *s)) seen_.push_back({s, ps->positionnumber, d});
    if (d < best_d) {  // strictly nearer: the earlier one wins a tie
      best_d = d;
      best = s;
    }
  }
  // With no live sensor left, closest and script keep their last values.
  if (!best) return;
  closest = best;
  script = best->get<position_sensor>();
}

position_sensor* PositionTracker::sensor_at(std::size_t i, GameObject& o) const {
  // known_ runs parallel to positionobjectarray, so a change of size drops the whole cache; a
  // single entry is looked up again when its object differs or its handle no longer resolves.
  if (known_.size() != positionobjectarray.size()) known_.assign(positionobjectarray.size(), {});
  Known& k = known_[i];
  if (k.object != &o || !k.sensor) {
    k.object = &o;
    k.sensor = o.get<position_sensor>();
  }
  return k.sensor.get();
}

GameObject* PositionTracker::nearest_numbered(int number) const {
  GameObject* best = nullptr;
  float best_d = std::numeric_limits<float>::max();
  for (const Seen& s : seen_) {
    // Several sensors may share a number; the one closest to the car wins.
    if (s.number != number) continue;
    if (s.distance2 < best_d) {
      best_d = s.distance2;
      best = s.object;
    }
  }
  return best;
}

void PositionTracker::measure_progress() {
  position_sensor* sensor = script.get();
  if (!closest || !sensor) return;
  const int c = sensor->positionnumber;
  const int n = numberofpositions;
  int next = c + 1, previous = c - 1;
  // The ring wraps: with n = 12, sensor 12 lies between 11 and 0, and sensor 0 between 12 and 1.
  if (c == n) {
    next = 0;
  } else if (c == 0) {
    previous = n;
  }
  const glm::vec3 car = object().position();
  GameObject* ahead = nearest_numbered(next);
  GameObject* behind = nearest_numbered(previous);
  if (!ahead || !behind) return;
  const float span = glm::distance(ahead->position(), behind->position());
  if (span <= 0.0f) return;  // two sensors in one place measure nothing
  // Straight-line distances: with the neighbours 40 apart and the car 10 from the one behind, this
  // gives 25. It can pass 100 when the car is far off the line, and the early returns above keep
  // the last value.
  positionpercenage = glm::distance(behind->position(), car) / span * 100.0f;
}

}  // namespace rf
