/*
 * Gives components their routines and delayed calls, and game objects their hierarchy, lookups and
 * world pose. Routines and delayed calls sit in engine lists and are matched here by owner;
 * stopping one by name or id marks its record killed without erasing it. World poses are cached: a
 * change marks the subtree stale, and the next read works the object out after its ancestors.
 * Enabling, activating and re-parenting end in an engine call, so callbacks follow the new state.
 */
#include "platform/core/object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace rf {

// Component ---------------------------------------------------------------

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }
prefs::Store& Component::player_prefs() const { return engine().player_prefs(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before `attach` there is no object to reach the engine through, so only the flag is stored.
  if (object_) engine().sync_component(this);
}

std::uint64_t Component::start_routine(std::string name, Routine r) {
  // `release` hands the coroutine frame over to this function, so a path that does not queue it
  // must destroy it and return 0.
  auto h = r.release();
  if (!h) return 0;
  if (h.done()) {
    h.destroy();
    return 0;
  }
  Engine& e = engine();
  if (dying_ || !object_->active_in_hierarchy()) {
    log::problem("a routine was started on an inactive or destroyed object: " + object_->name());
    h.destroy();
    return 0;
  }
  e.settle_wait(h.promise().wait);
  std::uint64_t id = e.next_routine_id_++;
  e.routines_.push_back(Engine::RoutineRec{h, this, std::move(name), id});
  return id;
}

void Component::stop_routine(std::string_view name) {
  for (auto& r : engine().routines_)
    if (r.owner == this && !r.killed && r.name == name) {
      r.killed = true;
      // A routine may stop itself, and destroying a coroutine that is not suspended is undefined
      // behaviour, so a running one is only marked.
      if (!r.running && r.h) {
        r.h.destroy();
        r.h = {};
      }
    }
}

void Component::stop_routine(std::uint64_t id) {
  for (auto& r : engine().routines_)
    if (r.owner == this && !r.killed && r.id == id) {
      r.killed = true;
      if (!r.running && r.h) {
        r.h.destroy();
        r.h = {};
      }
    }
}

void Component::stop_all_routines() { engine().kill_routines(this); }

bool Component::routine_running(std::string_view name) const {
  for (auto& r : engine().routines_)
    if (r.owner == this && !r.killed && r.name == name) return true;
  return false;
}

void Component::invoke(std::string_view method, float delay_seconds) {
  invoke_repeating(method, delay_seconds, 0.0f);
}

void Component::invoke_repeating(std::string_view method, float delay_seconds, float every_seconds) {
  Engine& e = engine();
  if (dying_ || !object_->active_in_hierarchy()) return;
  // Due in game seconds: at 12.0 a delay of 0.5 gives 12.5, and a negative delay gives 12.0.
  e.delayed_.push_back(Engine::DelayedCall{this, std::string(method),
                                           e.time_.game + std::max(0.0f, delay_seconds), every_seconds});
}

// An empty name, the default, cancels every delayed call of this component.
void Component::cancel_invoke(std::string_view method) {
  for (auto& d : engine().delayed_)
    if (d.owner == this && (method.empty() || d.method == method)) d.killed = true;
}

bool Component::is_invoking(std::string_view method) const {
  for (auto& d : engine().delayed_)
    if (d.owner == this && !d.killed && d.method == method) return true;
  return false;
}

// GameObject --------------------------------------------------------------

GameObject::GameObject(Engine& e, std::uint64_t id, std::string name) : engine_(&e), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::set_tag(std::string t) {
  if (t == tag_) return;
  // The index entry has to go while `tag_` still holds the old value.
  if (!dying_) engine_->unindex_tag(this);
  tag_ = std::move(t);
  if (!dying_) engine_->index_tag(this);
}

void GameObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  engine_->refresh_active(this, parent_ ? parent_->active_h_ : true);
}

void GameObject::set_parent(GameObject* p, bool keep_world_pose) {
  if (p == parent_ || p == this) return;
  for (GameObject* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // Read before relinking, since both depend on the current parent. Only position and rotation are
  // restored below; the local scale stays, so the size in the world can change with the new
  // parent's scale.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  pose_changed();
  if (keep_world_pose) {
    set_position(wp);
    set_rotation(wr);
  }
  engine_->refresh_active(this, parent_ ? parent_->active_h_ : true);
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Each round matches one path part among the direct children: "a/b" looks for "a", then for "b"
// below it. An empty path gives null, and a trailing slash is ignored.
GameObject* GameObject::find_child(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* c : cur->children_)
      if (!c->dying_ && c->name_ == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::find_descendant(std::string_view name) const {
  for (auto* c : children_) {
    if (c->dying_) continue;
    if (c->name_ == name) return c;
    if (auto d = c->find_descendant(name)) return d;
  }
  return nullptr;
}

void GameObject::mark_stale() {
  // Working out a pose refreshes the ancestors first, so a fresh object never sits below a stale
  // one and the walk can stop here. Repeated changes between two reads therefore count once.
  if (world_stale_) return;  // and so is everything below
  world_stale_ = true;
  ++stale_count_;
  if (pose_watched_) ++engine_->watched_pose_changes_;
  for (GameObject* c : children_) c->mark_stale();
}

void GameObject::refresh_world() const {
  const glm::mat4 m =
      glm::translate(glm::mat4(1.0f), lpos_) * glm::mat4_cast(lrot_) * glm::scale(glm::mat4(1.0f), lscale_);
  if (parent_) {
    // The parent's matrix is on the left, so local scale, rotation and translation apply before
    // the parent's transform.
    world_ = parent_->world_matrix() * m;
    world_rot_ = parent_->rotation() * lrot_;
  } else {
    world_ = m;
    world_rot_ = lrot_;
  }
  world_stale_ = false;
}

glm::mat4 GameObject::world_matrix() const {
  if (world_stale_) refresh_world();
  return world_;
}

glm::vec3 GameObject::to_world(const glm::vec3& p) const { return glm::vec3(world_matrix() * glm::vec4(p, 1.0f)); }

// Needs only the ancestors' matrices, so the object's own cache may stay stale after this read.
glm::vec3 GameObject::position() const {
  if (!parent_) return lpos_;
  return parent_->to_world(lpos_);
}

glm::quat GameObject::rotation() const {
  if (world_stale_) refresh_world();
  return world_rot_;
}

void GameObject::set_position(const glm::vec3& p) {
  // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as local x = 2. The
  // parent's matrix must be invertible, so none of its scales may be zero.
  lpos_ = parent_ ? glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(p, 1.0f)) : p;
  pose_changed();
}

void GameObject::set_rotation(const glm::quat& r) {
  lrot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
  pose_changed();
}

void GameObject::attach(std::unique_ptr<Component> c, std::uint32_t mask) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->mask_ = mask;
  components_.push_back(std::move(c));
  // A cached lookup may hold null for the type just added.
  forget_lookups();
  engine_->register_component(raw);
  // Inside a build scope the sync is left for later; the object and mask are already set by then.
  if (!pending_sync_) engine_->sync_component(raw);
}

}  // namespace rf
