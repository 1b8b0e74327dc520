#include "platform/physics/physics_system.h"

#include <algorithm>

#include "platform/core/log.h"

namespace rf {
namespace {

// The index fills the low 32 bits and the generation the high ones: index 5, generation 2 gives 2
// * 2^32 + 5 = 8589934597. A reused slot has another generation, so its new owner does not
// overwrite the entry of the body removed before it.
std::uint64_t key_of(physics::BodyId id) { return std::uint64_t(id.index) | (std::uint64_t(id.generation) << 32); }

// Multiplies local scales component by component up to the root, ignoring rotations in between.
// The absolute value keeps sizes positive under mirroring: (-2, 1, 1) below (3, 1, 1) gives (6, 1,
// 1).
glm::vec3 abs_scale(const GameObject& o) {
  glm::vec3 s = o.local_scale();
  for (const GameObject* p = o.parent(); p; p = p->parent()) s *= p->local_scale();
  return glm::abs(s);
}

// The dot product is taken absolute because q and -q are the same rotation. The tolerances let
// through 1e-5 per axis and a turn of about 0.16 degrees, so rounding does not count as a move.
bool same_pose(const physics::Pose& a, const glm::vec3& p, const glm::quat& r) {
  return glm::all(glm::lessThan(glm::abs(a.position - p), glm::vec3(1e-5f))) &&
         std::abs(glm::dot(a.rotation, r)) > 1.0f - 1e-6f;
}

}  // namespace

// Colliders ---------------------------------------------------------------

physics::ShapeDesc BoxCollider::shape() const {
  // Halves the full edge lengths: size 1 at scale 2 gives a half extent of 1. The floor of 0.005
  // keeps a flat box from losing its thickness.
  return physics::ShapeDesc::box(glm::max(size * abs_scale(object()) * 0.5f, glm::vec3(0.005f)));
}

physics::ShapeDesc SphereCollider::shape() const {
  glm::vec3 s = abs_scale(object());
  // A sphere cannot be stretched, so the largest of the three scales sets its radius.
  return physics::ShapeDesc::sphere(std::max(0.005f, radius * std::max({s.x, s.y, s.z})));
}

physics::ShapeDesc CapsuleCollider::shape() const {
  glm::vec3 s = abs_scale(object());
  float r = std::max(0.005f, radius * std::max(s.x, s.z));
  // Turns total height into the distance between cap centres. At scale 1, height 2 and radius 0.5
  // give 2 - 1 = 1; a height below the diameter gives 0, which is a sphere.
  float h = std::max(0.0f, height * s.y - 2.0f * r);
  return physics::ShapeDesc::capsule(r, h);
}

physics::ShapeDesc MeshCollider::shape() const {
  // Without a mesh a tiny box stands in, so that a body can still be described.
  if (!mesh) return physics::ShapeDesc::box(glm::vec3(0.005f));
  return physics::ShapeDesc::triangle_mesh(mesh);
}

// The nearest active and enabled RigidBody wins, starting at the collider's own object. A disabled
// one is passed over, so the collider can end up with one higher in the hierarchy.
RigidBody* Collider::attached_body() const {
  for (GameObject* o = &object(); o; o = o->parent())
    if (auto* rb = o->get<RigidBody>())
      if (rb->is_active_and_enabled()) return rb;
  return nullptr;
}

// May be a null handle while the body still waits for sync_now().
physics::BodyId Collider::body_id() const {
  if (!own_.is_null()) return own_;
  if (auto* rb = attached_body()) return rb->id();
  return {};
}

void Collider::on_enabled() {
  if (auto* s = engine().physics()) s->add_collider(this);
}

void Collider::on_disabled() {
  if (auto* s = engine().physics()) s->remove_collider(this, false);
}

void Collider::on_destroyed() {
  if (auto* s = engine().physics()) s->remove_collider(this, true);
}

// Rigid bodies ------------------------------------------------------------

void RigidBody::adopt(physics::BodyId id) {
  auto* s = engine().physics();
  if (!s) return;
  if (!external_) s->remove_rigidbody(this, false);
  external_ = true;
  body_ = id;
  dirty_ = false;
  if (std::find(s->bodies_.begin(), s->bodies_.end(), this) == s->bodies_.end()) s->bodies_.push_back(this);
  std::erase(s->dirty_, this);
  s->bind(id, object());
  last_pos_ = object().position();
  last_rot_ = object().rotation();
  if (s->world().valid(id)) {
    s->world().set_gravity_enabled(id, use_gravity);
    s->world().set_freeze(id, freeze_pos_, freeze_rot_);
    if (is_kinematic) s->world().set_type(id, physics::BodyType::kinematic);
  }
}

void RigidBody::release_adopted() {
  auto* s = engine().physics();
  if (!external_) return;
  if (s) s->unbind(body_);
  body_ = {};
  external_ = false;
}

void RigidBody::on_enabled() {
  if (auto* s = engine().physics()) s->mark_dirty(this);
}

void RigidBody::on_disabled() {
  if (auto* s = engine().physics()) s->remove_rigidbody(this, false);
}

void RigidBody::on_destroyed() {
  if (auto* s = engine().physics()) s->remove_rigidbody(this, true);
}

physics::BodyId RigidBody::ensure() {
  if (auto* s = engine().physics(); s && dirty_) s->sync_now();
  return body_;
}

glm::vec3 RigidBody::velocity() const {
  auto* s = engine().physics();
  return s && s->world().valid(body_) ? s->world().velocity(body_) : glm::vec3(0.0f);
}

void RigidBody::set_velocity(const glm::vec3& v) {
  if (auto* s = engine().physics(); s && s->world().valid(ensure())) s->world().set_velocity(body_, v);
}

glm::vec3 RigidBody::angular_velocity() const {
  auto* s = engine().physics();
  return s && s->world().valid(body_) ? s->world().angular_velocity(body_) : glm::vec3(0.0f);
}

void RigidBody::set_angular_velocity(const glm::vec3& w) {
  if (auto* s = engine().physics(); s && s->world().valid(ensure())) s->world().set_angular_velocity(body_, w);
}

void RigidBody::add_force(const glm::vec3& f) {
  if (auto* s = engine().physics(); s && s->world().valid(ensure())) s->world().add_force(body_, f);
}

void RigidBody::add_impulse(const glm::vec3& j) {
  if (auto* s = engine().physics(); s && s->world().valid(ensure())) s->world().add_impulse(body_, j);
}

void RigidBody::set_kinematic(bool k) {
  is_kinematic = k;
  if (auto* s = engine().physics(); s && s->world().valid(body_))
    s->world().set_type(body_, k ? physics::BodyType::kinematic : physics::BodyType::dynamic);
}

void RigidBody::set_gravity(bool on) {
  use_gravity = on;
  if (auto* s = engine().physics(); s && s->world().valid(body_)) s->world().set_gravity_enabled(body_, on);
}

void RigidBody::set_constraints(glm::bvec3 freeze_position, glm::bvec3 freeze_rotation) {
  freeze_pos_ = freeze_position;
  freeze_rot_ = freeze_rotation;
  if (auto* s = engine().physics(); s && s->world().valid(body_))
    s->world().set_freeze(body_, freeze_position, freeze_rotation);
}

void RigidBody::teleport(const glm::vec3& position, const glm::quat& rotation) {
  object().set_position(position);
  object().set_rotation(rotation);
  if (auto* s = engine().physics(); s && s->world().valid(body_))
    s->world().set_pose(body_, physics::Pose{position, rotation});
}

// The system --------------------------------------------------------------

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  engine_.set_physics_hook(this);
  engine_.set_physics(this);
  world_.set_layer_name(0, "Default");
}

PhysicsSystem::~PhysicsSystem() {
  if (engine_.physics_hook() == this) engine_.set_physics_hook(nullptr);
  if (engine_.physics() == this) engine_.set_physics(nullptr);
}

void PhysicsSystem::bind(physics::BodyId id, GameObject& o) {
  // Name, tag and layer are copied because resolve() needs them once the object itself is gone.
  owners_[key_of(id)] = Owner{Handle<GameObject>(&o), o.name(), o.tag(), o.layer()};
}

// Only queues the key. The entry stays until a step has reported the body's exits.
void PhysicsSystem::unbind(physics::BodyId id) { graveyard_.push_back(key_of(id)); }

GameObject* PhysicsSystem::object_of(physics::BodyId id) const {
  auto it = owners_.find(key_of(id));
  return it == owners_.end() ? nullptr : it->second.object.get();
}

void PhysicsSystem::mark_dirty(RigidBody* rb) {
  // Colliders below it may now belong to it (or follow it).
  for (Collider* c : rb->object().get_all_in_children<Collider>(true))
    if (c->registered_ && !c->pending_) {
      // The flag keeps a collider from being queued twice.
      c->pending_ = true;
      pending_colliders_.push_back(c);
    }
  // An adopted body is not built here; it is listed just so that its pose is synchronised.
  if (rb->external_) {
    if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) bodies_.push_back(rb);
    return;
  }
  rb->dirty_ = true;
  if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) bodies_.push_back(rb);
  if (std::find(dirty_.begin(), dirty_.end(), rb) == dirty_.end()) dirty_.push_back(rb);
}

// True for a solid collider on the very object of its RigidBody. Triggers, colliders on child
// objects and those under an adopted body get bodies of their own.
bool PhysicsSystem::in_compound(Collider* c) const {
  if (c->is_trigger) return false;
  RigidBody* rb = c->attached_body();
  return rb && &rb->object() == &c->object() && !rb->external_;
}

void PhysicsSystem::add_collider(Collider* c) {
  if (!c->registered_) {
    colliders_.push_back(c);
    c->registered_ = true;
    colliders_changed_ = true;
  }
  if (!c->pending_) {
    c->pending_ = true;
    pending_colliders_.push_back(c);
  }
  if (in_compound(c)) mark_dirty(c->attached_body());
  // Own bodies are made in sync_now().
}

void PhysicsSystem::remove_collider(Collider* c, bool forget) {
  if (!c->own_.is_null()) {
    unbind(c->own_);
    if (world_.valid(c->own_)) world_.destroy_body(c->own_);
    c->own_ = {};
  }
  for (RigidBody* rb : bodies_)
    if (std::find(rb->built_.begin(), rb->built_.end(), c) != rb->built_.end()) mark_dirty(rb);
  if (forget) {
    std::erase(colliders_, c);
    colliders_changed_ = true;
    std::erase(pending_colliders_, c);
    c->pending_ = false;
    for (RigidBody* rb : bodies_) std::erase(rb->built_, c);
    c->registered_ = false;
  }
}

void PhysicsSystem::remove_rigidbody(RigidBody* rb, bool forget) {
  if (rb->external_) {
    // The maker owns the body; a disabled object must not be moved by it.
    if (forget) {
      unbind(rb->body_);
      std::erase(bodies_, rb);
    }
    return;
  }
  if (!rb->body_.is_null()) {
    unbind(rb->body_);
    if (world_.valid(rb->body_)) world_.destroy_body(rb->body_);
    rb->body_ = {};
  }
  rb->built_.clear();
  std::erase(dirty_, rb);
  if (forget) {
    std::erase(bodies_, rb);
  } else {
    // These colliders lost their carrier; sync_now() looks up their RigidBody afresh and gives
    // them what they now need.
    for (Collider* c : rb->object().get_all_in_children<Collider>(true))
      if (c->registered_ && !c->pending_) {
        c->pending_ = true;
        pending_colliders_.push_back(c);
      }
  }
}

void PhysicsSystem::rebuild(RigidBody* rb) {
  rb->dirty_ = false;
  if (rb->external_) return;
  if (!rb->is_active_and_enabled()) return;
  std::vector<Collider*> parts;
  for (Collider* c : rb->object().get_all<Collider>())
    if (!c->is_trigger && c->is_active_and_enabled()) parts.push_back(c);

  if (world_.valid(rb->body_)) {
    // Same colliders in the same order: the body is kept and just switched on. Pointers are
    // compared, so a changed size or mass alone does not make a new body.
    if (parts == rb->built_) {
      world_.set_enabled(rb->body_, !parts.empty());
      return;
    }
    if (parts.empty()) {  // keep the body (and its handle) but let it touch nothing
      // built_ is left as it was. When its last collider B is disabled and later enabled, the list
      // {B} matches again and the same body is switched back on.
      world_.set_enabled(rb->body_, false);
      return;
    }
  }

  glm::vec3 v(0.0f), w(0.0f);
  if (world_.valid(rb->body_)) {
    // Saved because the replacement body starts from its description, and a change of colliders
    // must not stop a moving object.
    v = world_.velocity(rb->body_);
    w = world_.angular_velocity(rb->body_);
    unbind(rb->body_);
    world_.destroy_body(rb->body_);
  }
  physics::BodyDesc d;
  d.type = rb->is_kinematic ? physics::BodyType::kinematic : physics::BodyType::dynamic;
  std::vector<physics::ChildShape> kids;
  for (Collider* c : parts) kids.push_back(physics::ChildShape{c->shape(), physics::Pose{c->center, glm::quat(1, 0, 0, 0)}});
  if (kids.empty()) {
    // A body needs a shape even without colliders, so it gets a disabled placeholder that touches
    // nothing.
    d.shape = physics::ShapeDesc::sphere(0.05f);
    d.enabled = false;
  } else {
    d.shape = physics::ShapeDesc::compound(std::move(kids));
    // The compound has one friction and one restitution, taken from the first collider.
    d.friction = parts.front()->friction;
    d.restitution = parts.front()->restitution;
  }
  d.pose = physics::Pose{rb->object().position(), rb->object().rotation()};
  d.mass = rb->mass;
  d.center_of_mass = rb->center_of_mass;
  d.gravity = rb->use_gravity;
  d.layer = rb->object().layer();
  d.user_id = rb->object().id();
  d.linear_damping = rb->linear_damping;
  d.angular_damping = rb->angular_damping;
  d.freeze_position = rb->freeze_pos_;
  d.freeze_rotation = rb->freeze_rot_;
  d.continuous = rb->continuous;
  rb->body_ = world_.create_body(d);
  rb->built_ = parts;
  rb->last_pos_ = d.pose.position;
  rb->last_rot_ = d.pose.rotation;
  bind(rb->body_, rb->object());
  if (d.type == physics::BodyType::dynamic) {
    world_.set_velocity(rb->body_, v);
    world_.set_angular_velocity(rb->body_, w);
  }
}

void PhysicsSystem::build_own(Collider* c) {
  RigidBody* rb = c->attached_body();
  physics::BodyDesc d;
  const bool mesh = dynamic_cast<MeshCollider*>(c) != nullptr;
  const bool moves = (rb || c->own_kind_ == 2) && !mesh;
  d.type = moves ? physics::BodyType::kinematic : physics::BodyType::static_body;
  physics::ShapeDesc shape = c->shape();
  if (c->center == glm::vec3(0.0f) || mesh)
    d.shape = std::move(shape);
  else
    d.shape = physics::ShapeDesc::compound({physics::ChildShape{std::move(shape), physics::Pose{c->center, {}}}});
  d.pose = physics::Pose{c->object().position(), c->object().rotation()};
  d.trigger = c->is_trigger;
  d.layer = c->object().layer();
  d.user_id = c->object().id();
  d.friction = c->friction;
  d.restitution = c->restitution;
  c->own_ = world_.create_body(d);
  c->own_kind_ = rb ? 1 : (c->own_kind_ == 2 ? 2 : 0);
  if (c->own_kind_ == 0) c->object().watch_pose();
  colliders_changed_ = true;
  c->object().world_pose_changed(c->pose_seen_);  // the pose just read is the one placed
  c->last_pos_ = d.pose.position;
  c->last_rot_ = d.pose.rotation;
  bind(c->own_, c->object());
}

void PhysicsSystem::sync_now() {
  std::vector<RigidBody*> list;
  // The queues are swapped out so that marks made during the loops land in fresh lists instead of
  // the ones being walked. Bodies go first, so most compounds are complete before their colliders
  // are looked at.
  list.swap(dirty_);
  for (RigidBody* rb : list) rebuild(rb);
  std::vector<Collider*> todo;
  todo.swap(pending_colliders_);
  // A level's first sync makes its road, ground and prop meshes at once: their
  // trees are built side by side before the bodies are made one by one.
  std::vector<std::shared_ptr<const physics::TriangleMesh>> meshes;
  for (Collider* c : todo) {
    auto* mc = dynamic_cast<MeshCollider*>(c);
    // Mirrors the conditions under which the loop below calls build_own() for a mesh without a
    // body.
    if (mc && mc->mesh && c->own_.is_null() && c->registered_ && c->is_active_and_enabled() && !in_compound(c))
      meshes.push_back(mc->mesh);
  }
  if (meshes.size() > 1) world_.prepare_meshes(meshes);
  for (Collider* c : todo) {
    c->pending_ = false;
    if (!c->registered_ || !c->is_active_and_enabled()) continue;
    const bool compound = in_compound(c);
    if (!c->own_.is_null()) {
      const bool follows = c->attached_body() != nullptr;
      const bool kind_ok = (c->own_kind_ == 1) == follows;  // a moved static (2) stays as it is
      // The present body still fits, so it and its handle are kept.
      if (!compound && kind_ok && world_.valid(c->own_)) continue;
      unbind(c->own_);
      if (world_.valid(c->own_)) world_.destroy_body(c->own_);
      c->own_ = {};
    }
    if (compound) {
      RigidBody* rb = c->attached_body();
      if (std::find(rb->built_.begin(), rb->built_.end(), c) == rb->built_.end()) {
        // This leaves the body queued for the next sync, where rebuild() finds the same colliders
        // and changes nothing but the enabled state.
        mark_dirty(rb);
        rebuild(rb);
      }
      continue;
    }
    build_own(c);
  }
  world_.clear_prepared_meshes();
}

void PhysicsSystem::push_kinematic_poses() {
  for (RigidBody* rb : bodies_) {
    if (!world_.valid(rb->body_) || !rb->is_active_and_enabled()) continue;
    if (rb->is_kinematic) {
      // A kinematic body goes exactly where its object is, but only when the
      // object (or a parent) was moved: refreshing the bounds of every one
      // every step was most of this loop. They never sleep, so an unmoved one
      // needs nothing.
      const bool moved = rb->object().world_pose_changed(rb->pushed_seen_);
      if (rb->body_ == rb->pushed_body_ && !moved) continue;
      rb->pushed_body_ = rb->body_;
    }
    glm::vec3 p = rb->object().position();
    glm::quat r = rb->object().rotation();
    if (rb->is_kinematic || !same_pose(physics::Pose{rb->last_pos_, rb->last_rot_}, p, r)) {
      world_.set_pose(rb->body_, physics::Pose{p, r});
      rb->last_pos_ = p;
      rb->last_rot_ = r;
    }
  }
  // A still static's object is watched: until the count of watched changes
  // moves, none of them can have moved and the step visits only the others.
  const bool look_at_all = colliders_changed_ || still_owed_ || engine_.watched_pose_changes() != still_seen_;
  if (colliders_changed_) {
    moving_colliders_.clear();
    for (Collider* c : colliders_)
      if (c->own_kind_ != 0) moving_colliders_.push_back(c);
    colliders_changed_ = false;  // a static turned kinematic below sets it again
  }
  if (!look_at_all) {
    for (Collider* c : moving_colliders_) push_collider_pose(c);
    return;
  }
  still_seen_ = engine_.watched_pose_changes();
  still_owed_ = false;
  for (Collider* c : colliders_) {
    if (c->own_kind_ == 0 && !c->own_.is_null() && !c->is_active_and_enabled() &&
        c->object().world_pose_may_have_changed(c->pose_seen_))
      still_owed_ = true;  // it is looked at again once switched on
    push_collider_pose(c);
  }
}

void PhysicsSystem::push_collider_pose(Collider* c) {
  if (c->own_.is_null() || !c->is_active_and_enabled()) return;
  if (!c->object().world_pose_changed(c->pose_seen_)) return;
  glm::vec3 p = c->object().position();
  glm::quat r = c->object().rotation();
  if (same_pose(physics::Pose{c->last_pos_, c->last_rot_}, p, r)) return;
  if (c->own_kind_ == 0 && !dynamic_cast<MeshCollider*>(c)) {
    // Moved by code: from now on it is a kinematic body (a static one cannot move).
    unbind(c->own_);
    world_.destroy_body(c->own_);
    c->own_kind_ = 2;
    build_own(c);
  }
  world_.set_pose(c->own_, physics::Pose{p, r});
  c->last_pos_ = p;
  c->last_rot_ = r;
}

void PhysicsSystem::pull_dynamic_poses() {
  for (RigidBody* rb : bodies_) {
    if (rb->is_kinematic || !world_.valid(rb->body_) || !rb->is_active_and_enabled()) continue;
    physics::Pose p = world_.pose(rb->body_);
    rb->object().set_position(p.position);
    rb->object().set_rotation(p.rotation);
    // Read back from the object instead of copied from p, so that rounding in the object's
    // transform is not taken for a move at the next push.
    rb->last_pos_ = rb->object().position();
    rb->last_rot_ = rb->object().rotation();
  }
}

GameObject* PhysicsSystem::resolve(physics::BodyId id, std::vector<GameObject*>& stand_ins) {
  auto it = owners_.find(key_of(id));
  if (it == owners_.end()) return nullptr;
  if (GameObject* o = it->second.object.get()) return o;
  // The partner is gone: its exit still names what it was.
  GameObject* s = engine_.create(it->second.name);
  s->set_tag(it->second.tag);
  s->set_layer(it->second.layer);
  s->set_active(false);
  stand_ins.push_back(s);
  return s;
}

void PhysicsSystem::deliver(const physics::ContactEvent& e) {
  std::vector<GameObject*> stand_ins;
  GameObject* a = resolve(e.a, stand_ins);
  GameObject* b = resolve(e.b, stand_ins);
  // Parts of one moving body never touch each other.
  if (a && b && a->root() == b->root() && a->root()->get<RigidBody>()) a = nullptr;
  if (a && b) {
    const int phase = e.phase == physics::ContactPhase::enter ? 0 : e.phase == physics::ContactPhase::stay ? 1 : 2;
    if (e.kind == physics::ContactKind::trigger) {
      if (e.deliver_a) engine_.deliver_trigger(*a, *b, phase);
      // Checked again because the callback on a may just have disabled or destroyed b.
      if (e.deliver_b && b->active_in_hierarchy() && !b->destroyed()) engine_.deliver_trigger(*b, *a, phase);
    } else {
      // Exit events carry no points, so their position is zero. The event's normal points from b
      // towards a, hence the flipped sign for b.
      Collision ca{b, e.point_count ? e.points[0].position : glm::vec3(0.0f), e.normal, e.relative_speed, e.impulse};
      Collision cb{a, ca.point, -e.normal, e.relative_speed, e.impulse};
      if (e.deliver_a) engine_.deliver_collision(*a, ca, phase);
      if (e.deliver_b && b->active_in_hierarchy() && !b->destroyed()) engine_.deliver_collision(*b, cb, phase);
    }
  }
  for (GameObject* s : stand_ins) engine_.destroy(s);
}

void PhysicsSystem::step(float dt) {
  sync_now();
  push_kinematic_poses();
  std::vector<std::uint64_t> buried;
  // Taken before the world steps: bodies removed up to here have their exits reported now. Those
  // removed by the callbacks below wait in graveyard_ for the next step.
  buried.swap(graveyard_);
  world_.step(dt);
  pull_dynamic_poses();
  // Copied because callbacks can create and destroy bodies while the loop runs.
  std::vector<physics::ContactEvent> events(world_.events().begin(), world_.events().end());
  for (const auto& e : events) deliver(e);
  for (std::uint64_t k : buried) owners_.erase(k);
}

std::optional<RaycastHit> PhysicsSystem::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                 float max_distance, physics::LayerMask mask, bool hit_triggers) {
  // Lets the ray hit objects added since the last step. Poses are not pushed here, so an existing
  // body is tested where it was last placed.
  sync_now();
  physics::RayOptions opt;
  opt.hit_triggers = hit_triggers;
  auto hit = world_.raycast(origin, direction, max_distance, mask, opt);
  if (!hit) return std::nullopt;
  // The object is null when the body was not bound to one; the hit is still returned.
  return RaycastHit{object_of(hit->body), hit->point, hit->normal, hit->distance};
}

}  // namespace rf
