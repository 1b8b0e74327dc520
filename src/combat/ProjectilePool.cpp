/*
 * Re-uses finished objects and answers which box a projectile's step enters. spawn takes a waiting
 * object from the bucket under its template's name, or builds one and marks it; finish follows
 * that mark back to release, which switches the object off and files it. The sweeps and player_car
 * first call refresh, which rebuilds the target boxes once per frame, so later calls in that frame
 * only do arithmetic.
 */
#include "combat/ProjectilePool.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "combat/combat_record.h"
#include "platform/physics/physics_system.h"
#include "race/CarStatus.h"

namespace rf {
namespace {

// Whether segment a→b passes within `r` of `c` (a cheap test before the box's own).
bool segment_near(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float r) {
  const glm::vec3 d = b - a;
  const float len2 = glm::dot(d, d);
  // Share of the point nearest c, held to the segment; a segment of no length counts as the point
  // a.
  const float t = len2 > 0.0f ? glm::clamp(glm::dot(c - a, d) / len2, 0.0f, 1.0f) : 0.0f;
  const glm::vec3 q = a + d * t - c;
  return glm::dot(q, q) <= r * r;
}

// The hit boxes come and go with cars; they are looked up again this often.
constexpr std::uint64_t kLookupFrames = 10;
// The player's car as projectiles see it: its body around the car's origin,
// which rests about 0.75 above the road.
constexpr glm::vec3 kCarBoxCentre{0.0f, 0.0f, 0.0f};
constexpr glm::vec3 kCarBoxHalf{1.05f, 0.8f, 2.3f};

// The engine's pool, once made.
struct EnginePool {
  Handle<ProjectilePool> pool;
};

}  // namespace

// Clips the segment against one pair of faces per axis and keeps the overlap. With half 1 on x, a
// at -3 and b at 1, the faces lie at shares 0.5 and 1, so the entry is 0.5. A start inside the box
// gives 0.
std::optional<float> segment_enters_box(const glm::vec3& a, const glm::vec3& b, const glm::vec3& half) {
  float t0 = 0.0f, t1 = 1.0f;
  const glm::vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: no division, the start alone decides.
    if (std::abs(d[i]) < 1e-9f) {
      if (a[i] < -half[i] || a[i] > half[i]) return std::nullopt;
      continue;
    }
    float lo = (-half[i] - a[i]) / d[i], hi = (half[i] - a[i]) / d[i];
    if (lo > hi) std::swap(lo, hi);
    t0 = std::max(t0, lo);
    t1 = std::min(t1, hi);
    if (t0 > t1) return std::nullopt;
  }
  return t0;
}

ProjectilePool& ProjectilePool::of(Engine& e) {
  Handle<ProjectilePool>& h = e.own<EnginePool>().pool;
  // The handle reads null once the pool has gone with its scene, and the next call makes a new
  // one.
  if (ProjectilePool* p = h.get()) return *p;
  GameObject* o = e.create("ProjectilePool");
  auto* pool = o->add<ProjectilePool>();
  h = pool;
  return *pool;
}

GameObject* ProjectilePool::spawn(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation,
                                  GameObject* parent) {
  if (parent && parent->destroyed()) parent = nullptr;
  for (Bucket& b : buckets_) {
    if (b.key != t.name) continue;
    while (!b.free.empty()) {
      GameObject* o = b.free.back().get();
      b.free.pop_back();
      if (!o) continue;  // went with an object it was attached to
      o->set_parent(parent, false);
      o->set_position(position);
      o->set_rotation(rotation);
      // Switched on last, because on_enabled may read the pose: StraightProjectile casts its
      // ground ray from it.
      o->set_active(true);
      ++reused_;
      ++combat_record(engine()).pool_reused;
      return o;
    }
    break;
  }
  GameObject* o = engine().instantiate(t, position, rotation, parent);
  auto* mark = o->add<Pooled>();
  mark->key = t.name;
  mark->pool = this;
  ++made_;
  ++combat_record(engine()).pool_made;
  return o;
}

void ProjectilePool::finish(GameObject& o) {
  if (o.destroyed()) return;
  auto* mark = o.get<Pooled>();
  ProjectilePool* pool = mark ? mark->pool.get() : nullptr;
  if (!pool) {
    o.engine().destroy(&o);
    return;
  }
  pool->release(o, mark->key);
}

void ProjectilePool::release(GameObject& o, const std::string& key) {
  // A second finish would file the object twice, and two spawns would then share it.
  if (!o.active_self()) return;  // already waiting
  o.set_active(false);
  // Detached, so a car that goes later does not take it along.
  if (o.parent()) o.set_parent(nullptr, true);
  for (Bucket& b : buckets_)
    if (b.key == key) {
      b.free.emplace_back(&o);
      return;
    }
  buckets_.push_back(Bucket{key, {Handle<GameObject>(&o)}});
}

// Handles whose object is gone are not counted.
std::size_t ProjectilePool::waiting() const {
  std::size_t n = 0;
  for (const Bucket& b : buckets_)
    for (const auto& h : b.free) n += h ? 1 : 0;
  return n;
}

void ProjectilePool::refresh() {
  const std::uint64_t frame = engine().time().frame;
  if (frame == cached_frame_) return;
  cached_frame_ = frame;
  // looked_up_ makes the very first call search, even when the frame number is still below the
  // interval.
  if (!looked_up_ || frame - lookup_frame_ >= kLookupFrames) {
    looked_up_ = true;
    lookup_frame_ = frame;
    target_refs_.clear();
    for (const char* tag : {tags::AI_Car, tags::Enemy})
      for (GameObject* o : engine().find_all_with_tag(tag))
        if (auto* box = o->get<BoxCollider>()) target_refs_.push_back({o, box});
    if (!player_car_ || player_car_->destroyed()) {
      player_car_.reset();
      for (GameObject* c : engine().find_all_with_tag(tags::car))
        if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) {
          player_car_ = c;
          break;
        }
    }
  }
  targets_.clear();
  for (const TargetRef& r : target_refs_) {
    GameObject* o = r.object.get();
    BoxCollider* box = r.box.get();
    if (!o || !box || !o->active_in_hierarchy() || !box->is_active_and_enabled()) continue;
    // The object's scale stays inside w, so half is left unscaled; only the world radius needs the
    // largest axis scale.
    const glm::mat4 w = o->world_matrix() * glm::translate(glm::mat4(1.0f), box->center);
    const glm::vec3 half = box->size * 0.5f;
    const float scale = std::max({glm::length(glm::vec3(w[0])), glm::length(glm::vec3(w[1])), glm::length(glm::vec3(w[2]))});
    targets_.push_back({o, glm::inverse(w), half, glm::vec3(w[3]), glm::length(half) * scale});
  }
  // Cleared first, so a missing or inactive car leaves no old box behind.
  player_box_valid_ = false;
  if (GameObject* car = player_car_.get(); car && car->active_in_hierarchy()) {
    const glm::mat4 w = car->world_matrix() * glm::translate(glm::mat4(1.0f), kCarBoxCentre);
    player_box_ = {car, glm::inverse(w), kCarBoxHalf};
    player_box_valid_ = true;
  }
}

std::optional<ProjectilePool::Hit> ProjectilePool::sweep_targets(const glm::vec3& a, const glm::vec3& b) {
  refresh();
  std::optional<Hit> best;
  // Above any share, so the first hit found is taken.
  float best_t = 2.0f;
  for (const Target& t : targets_) {
    if (t.object->destroyed()) continue;  // hit earlier this frame
    if (!segment_near(a, b, t.centre, t.radius)) continue;
    const glm::vec3 la(t.to_local * glm::vec4(a, 1.0f)), lb(t.to_local * glm::vec4(b, 1.0f));
    // Changing space keeps shares along the segment, so the share found in box space also places
    // the point in the world.
    if (auto s = segment_enters_box(la, lb, t.half); s && *s < best_t) {
      best_t = *s;
      best = Hit{t.object, a + (b - a) * *s};
    }
  }
  return best;
}

std::optional<glm::vec3> ProjectilePool::sweep_player_car(const glm::vec3& a, const glm::vec3& b) {
  refresh();
  // The car may have been destroyed since its box was built this frame.
  if (!player_box_valid_ || player_box_.object->destroyed()) return std::nullopt;
  const glm::vec3 la(player_box_.to_local * glm::vec4(a, 1.0f)), lb(player_box_.to_local * glm::vec4(b, 1.0f));
  if (auto s = segment_enters_box(la, lb, player_box_.half)) return a + (b - a) * *s;
  return std::nullopt;
}

GameObject* ProjectilePool::player_car() {
  refresh();
  return player_car_.get();
}

}  // namespace rf
