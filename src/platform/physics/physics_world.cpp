// The physics server on Bullet.
//
// Sections: body storage and the broadphase filter; making and removing
// bodies; body properties; world settings; the step and contact gathering;
// rays.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <ctime>
#include <string>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/log.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/mesh_edges.h"
#include "platform/physics/ray_query.h"
#include "platform/physics/trigger_overlap.h"
#include "platform/physics/shape_factory.h"

namespace rf::physics {

using detail::to_bt;
using detail::to_glm;
using detail::to_pose;

namespace {

// Solid contacts within this gap count as touching: Bullet keeps points a
// little apart from the surface on resting bodies.
constexpr float kTouchSlop = 0.005f;

// One body as the server keeps it. It lives on the heap behind a `unique_ptr`, so its address
// stays put when the slot table grows; Bullet's user pointer and the `moving` list both rely on
// that.
struct Body {
  BodyId id;
  std::unique_ptr<btRigidBody> rb;
  detail::BuiltShape shape;
  BodyType type = BodyType::dynamic;
  bool trigger = false;
  bool enabled = true;
  bool gravity = true;
  bool can_sleep = true;
  int layer = 0;
  std::uint64_t user_id = 0;
  // Kept for kinematic bodies too, although Bullet is given zero for them, so that a later switch
  // to dynamic has a mass to use.
  float mass = 0.0f;
  // Offset from the body's own origin to its centre of mass. Bullet's transform sits at the centre
  // of mass, so poses are shifted by this on the way in and back on the way out.
  glm::vec3 com{0.0f};
  glm::bvec3 freeze_pos{false};
  glm::bvec3 freeze_rot{false};
  // Velocities copied at the start of a step, before the hooks and the solver run. The contact
  // gathering reads them to tell how fast two bodies met.
  btVector3 pre_linear{0, 0, 0};
  btVector3 pre_angular{0, 0, 0};
};

const Body* body_of(const btCollisionObject* obj) {
  return obj ? static_cast<const Body*>(obj->getUserPointer()) : nullptr;
}

bool moves(const Body& b) { return b.type != BodyType::static_body; }

// Which pairs the broadphase may keep. Static-vs-static never, and two bodies
// that the solver cannot move only meet when one is a trigger (a kinematic
// sensor inside a static zone).
bool pair_allowed(const Body& x, const Body& y, const LayerTable& layers) {
  if (!x.enabled || !y.enabled) return false;
  if (layers.ignored(x.layer, y.layer)) return false;
  // From here on neither body is dynamic. Two static bodies are turned down even if one is a
  // trigger; kinematic against kinematic or static passes when either is a trigger.
  if (x.type == BodyType::dynamic || y.type == BodyType::dynamic) return true;
  if (!moves(x) && !moves(y)) return false;
  return x.trigger || y.trigger;
}

// Runs for contacts with a triangle mesh: replaces normals taken from an
// inner edge by the surface's own normal.
bool smooth_mesh_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                         const btCollisionObjectWrapper* w1, int part1, int index1) {
  // The edge data has to be in place first, since the adjusting below reads it from the mesh.
  detail::ensure_edge_info(w0, part0, index0);
  detail::ensure_edge_info(w1, part1, index1);
  // Either side may be the mesh, so the adjustment is tried both ways round; Bullet returns at
  // once from the call whose first wrapper is not a mesh triangle.
  btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
  return true;
}

// Bullet asks this when two broadphase boxes begin to overlap, not on every step. A pair already
// kept is not asked about again, so a change to a body's layer, trigger or enabled flag has to be
// followed by `refresh_pairs`.
struct PairFilter final : btOverlapFilterCallback {
  const LayerTable* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Body* x = body_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Body* y = body_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (x == nullptr || y == nullptr) return false;
    return pair_allowed(*x, *y, *layers);
  }
};

// Walks the broadphase along a ray and keeps the closest exact hit of the
// bodies the filter lets through.
struct RayQuery final : btBroadphaseRayCallback {
  // Prepares the values Bullet's tree walk reads from the base class. The ends must differ, or
  // normalizing divides by zero; callers check this. For a ray from (0,0,0) to (0,0,-50) the
  // direction is (0,0,-1), the signs are 0, 0, 1 and `m_lambda_max` is 50. An axis with no
  // movement gets a huge inverse instead of a division by zero.
  RayQuery(const btVector3& from, const btVector3& to, LayerMask m, const RayOptions& o)
      : from(from), to(to), mask(m), options(o) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(to - from);
  }

  // Tests one candidate exactly. Returning true means "go on": candidates come in no order of
  // distance, so a hit does not end the search.
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Body* b = body_of(obj);
    if (b == nullptr || !b->enabled) return true;
    if ((mask & layer_bit(b->layer)) == 0) return true;
    if (b->trigger && !options.hit_triggers) return true;
    if (b->id == options.ignore) return true;
    // The segment is moved into the shape's space instead of the shape into the world. A rigid
    // transform keeps proportions along the segment, so the fraction found there holds in the
    // world too, and the normal needs just the rotation back.
    const btTransform& t = obj->getWorldTransform();
    const btTransform inv = t.inverse();
    const auto h = detail::ray_shape(obj->getCollisionShape(), inv * from, inv * to);
    if (h && h->fraction < best_fraction) {
      best_fraction = h->fraction;
      best_normal = t.getBasis() * h->normal;
      best = b;
    }
    return true;
  }

  btVector3 from, to;
  LayerMask mask;
  const RayOptions& options;
  const Body* best = nullptr;
  // Starts above 1, the far end of the segment, so the first real hit replaces it.
  btScalar best_fraction = 2.0f;
  btVector3 best_normal{0, 1, 0};
};

// Turns freeze flags into Bullet's per-axis factors: freezing y alone gives (1, 0, 1), which
// cancels what forces and impulses would do along y.
btVector3 factor_of(glm::bvec3 frozen) {
  return {frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f};
}

// A layer out of range becomes 0, not the nearest valid one: both -1 and 40 give 0. Callers can
// then use the result as a bit position in a layer mask.
int clamp_layer(int layer) {
  if (layer < 0 || layer >= kLayerCount) {
    log::problem("physics: layer " + std::to_string(layer) + " is outside 0..31, using 0");
    return 0;
  }
  return layer;
}

}  // namespace

// --- body storage -----------------------------------------------------------

struct PhysicsWorld::Impl {
  double* bullet_ms = nullptr;  // where the timed stepSimulation calls add up, when set
  // The world gets pointers to the members declared before it. The filter keeps a pointer to the
  // caller's layer table, so later edits to that table are seen without handing it over again.
  explicit Impl(const LayerTable& layer_table)
      : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    filter.layers = &layer_table;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Only moving bodies get their bounds refreshed each step; teleported
    // static bodies refresh theirs in set_pose.
    world.setForceUpdateAllAabbs(false);
    // A moving body's broadphase box reaches ahead of it by half its size:
    // without that the zones that ride along with the player (hundreds of
    // metres long) and the cars were re-filed, and paired anew, every step.
    broadphase.setVelocityPrediction(1.0f);
    // This callback is one global for the whole process, shared by every world. Bullet calls it
    // for contacts where a body carries `CF_CUSTOM_MATERIAL_CALLBACK`, which `create_body` sets on
    // mesh bodies.
    gContactAddedCallback = smooth_mesh_contact;
    detail::install_trigger_overlap(dispatcher, config, [](const btCollisionObject* o) {
      const Body* b = body_of(o);
      return b != nullptr && b->trigger;
    });
  }

  // The slots are declared after the world and so are destroyed before it. Taking the bodies out
  // here keeps the world from holding pointers to freed ones when its own destructor runs.
  ~Impl() {
    for (auto& slot : slots) {
      if (slot.body) world.removeRigidBody(slot.body->rb.get());
    }
  }

  // A place in the table that is reused after its body is gone. The generation goes up with each
  // removal, which makes ids handed out earlier stop matching.
  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<Body> body;
  };

  // Turns an id into a body, or null for a null, out of range or outdated id. If slot 3 held
  // generation 1 and its body was destroyed, the slot is now at 2, so the old id {3, 1} finds
  // nothing even when a new body has moved in.
  Body* get(BodyId id) {
    if (id.is_null() || id.index >= slots.size()) return nullptr;
    Slot& s = slots[id.index];
    return (s.body && s.generation == id.generation) ? s.body.get() : nullptr;
  }
  const Body* get(BodyId id) const { return const_cast<Impl*>(this)->get(id); }

  // Group 1 and mask -1 let everything through; with an overlap callback installed, Bullet's pair
  // cache asks `PairFilter` instead of comparing these bits.
  void add_to_world(Body& b) { world.addRigidBody(b.rb.get(), 1, -1); }

  detail::PreparedMeshes prepared;

  // Rebuilds the body's broadphase entry so that its pairs are filtered anew.
  void refresh_pairs(Body& b) {
    if (b.rb->getBroadphaseHandle() != nullptr) world.refreshBroadphaseProxy(b.rb.get());
  }

  // Run this after the mass is set and after the body is added to the world: `setGravity` turns
  // the acceleration into a force using the current mass, and `addRigidBody` gives world gravity
  // to a dynamic body whose flag does not yet forbid it.
  void apply_gravity_setting(Body& b) {
    btRigidBody& rb = *b.rb;
    if (b.gravity) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(world.getGravity());
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
  }

  // Brings Bullet's flags, mass, inertia and factors in line with the fields of `b`. Callers
  // change the fields first and then call this. For a dynamic body it also forces the activation
  // state, so changing its mass or trigger flag wakes it.
  void apply_motion_type(Body& b) {
    btRigidBody& rb = *b.rb;
    // Just the three flags decided here are cleared. The others stay, among them the material
    // callback flag that mesh bodies need.
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.type == BodyType::static_body) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (b.type == BodyType::kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);

    if (b.type == BodyType::dynamic) {
      btVector3 inertia(0, 0, 0);
      b.shape.root->calculateLocalInertia(b.mass, inertia);
      rb.setMassProps(b.mass, inertia);
      rb.updateInertiaTensor();
      // Forced, because a plain state change is refused while the body is in
      // `DISABLE_DEACTIVATION`.
      rb.forceActivationState(b.can_sleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    } else {
      // Zero mass gives Bullet an inverse mass of zero, so contacts cannot push the body. Leftover
      // velocity is cleared so that a body that was dynamic does not carry it on.
      rb.setMassProps(0.0f, btVector3(0, 0, 0));
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      // Static bodies keep whatever state the world gave them (asleep).
      if (b.type == BodyType::kinematic) rb.forceActivationState(DISABLE_DEACTIVATION);
    }
    rb.setLinearFactor(factor_of(b.freeze_pos));
    rb.setAngularFactor(factor_of(b.freeze_rot));
  }

  // Bullet's own pools hold 4096 contact manifolds and as many pair
  // algorithms, 4 MB written through on creation. A race of 8 cars uses
  // about 120 manifolds, one of 64 cars about 700; past the pool Bullet
  // allocates as it goes.
  static btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }

  // Keep the order of these members: the dispatcher is built from `config`, and the world from all
  // four before it.
  btDefaultCollisionConfiguration config{pool_sizes()};
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;

  std::vector<Slot> slots;
  // Indices of empty slots, used last in, first out, so the table grows only when none is free.
  std::vector<std::uint32_t> free_slots;
  std::size_t live = 0;
  // The bodies that are not static, in slot order: the step reads their
  // velocities without visiting the level's hundreds of static ones. A body
  // never changes to or from static, so only making and removing one stales it.
  std::vector<Body*> moving;
  bool moving_stale = false;

  detail::ContactTracker tracker;
  std::vector<detail::Touch> touches;
  std::vector<ContactEvent> events;
  std::vector<StepHook*> hooks;
  std::uint64_t steps = 0;
  // Set when the layer table changes. The next step then refreshes every body once, however many
  // table edits came before it.
  bool pairs_dirty = false;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(layers_)) {}
// Defined here, where `Impl` is a complete type, as its `unique_ptr` needs for deletion.
PhysicsWorld::~PhysicsWorld() = default;

// --- making and removing bodies ------------------------------------------

void PhysicsWorld::prepare_meshes(const std::vector<std::shared_ptr<const TriangleMesh>>& meshes) {
  impl_->prepared.prepare(meshes);
}
void PhysicsWorld::clear_prepared_meshes() { impl_->prepared.clear(); }
std::size_t PhysicsWorld::prepared_mesh_count() const { return impl_->prepared.size(); }

// Fills in the record, corrects what cannot be used, builds the shape and the Bullet body, then
// files it in a slot and adds it to the world. Use `b.type` rather than `desc.type` after the mesh
// check, since that check may have changed it.
BodyId PhysicsWorld::create_body(const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  Body& b = *body;
  b.type = desc.type;
  b.trigger = desc.trigger;
  b.enabled = desc.enabled;
  b.gravity = desc.gravity;
  b.can_sleep = desc.can_sleep;
  b.layer = clamp_layer(desc.layer);
  b.user_id = desc.user_id;
  b.freeze_pos = desc.freeze_position;
  b.freeze_rot = desc.freeze_rotation;

  if (desc.shape.type == ShapeType::triangle_mesh && desc.type != BodyType::static_body) {
    log::problem("physics: a triangle mesh body must be static, making it static");
    b.type = BodyType::static_body;
  }
  // Kinematic bodies keep their mass and centre of mass for when they are
  // made dynamic.
  if (b.type != BodyType::static_body) {
    b.mass = desc.mass;
    // Written as a negated comparison so that NaN is caught along with zero and negative values. A
    // kinematic body gets 1 kg without a message, as its mass has no effect until it turns
    // dynamic.
    if (!(b.mass > 0.0f)) {
      if (b.type == BodyType::dynamic) log::problem("physics: dynamic body mass must be positive, using 1 kg");
      b.mass = 1.0f;
    }
    b.com = desc.center_of_mass;
  }
  std::optional<detail::BuiltShape> ready;
  if (desc.shape.type == ShapeType::triangle_mesh && b.type == BodyType::static_body)
    ready = impl_->prepared.take(desc.shape.mesh.get());
  // A mesh shape prepared ahead is moved in; otherwise the shape is built now, on the calling
  // thread.
  b.shape = ready ? std::move(*ready) : detail::build_shape(desc.shape, b.com, b.type != BodyType::static_body);

  // Created with zero mass; `apply_motion_type` below sets the real mass and inertia from the
  // body's type.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.shape.root);
  info.m_friction = desc.friction;
  info.m_restitution = desc.restitution;
  info.m_linearDamping = std::clamp(desc.linear_damping, 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(desc.angular_damping, 0.0f, 1.0f);
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserPointer(&b);
  if (b.shape.is_mesh) {
    b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  }
  // Bullet's origin is the centre of mass. With a pose at (0, 1, 0), no rotation and a centre of
  // mass of (0, -0.2, 0), Bullet holds (0, 0.8, 0), and `pose` takes the offset off again to
  // return (0, 1, 0).
  b.rb->setWorldTransform(to_bt(desc.pose) * btTransform(btQuaternion::getIdentity(), to_bt(b.com)));
  // Bullet works out a kinematic body's velocity from the change between this transform and the
  // current one. Left at the identity, the first step would read the placement itself as a huge
  // movement.
  b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
  if (desc.continuous && b.type == BodyType::dynamic && b.shape.inner_radius > 0.0f) {
    // The swept sphere must stay inside the shape, or it touches surfaces
    // the body itself does not and pushes it off them.
    b.rb->setCcdMotionThreshold(b.shape.inner_radius);
    b.rb->setCcdSweptSphereRadius(0.8f * b.shape.inner_radius);
  }
  impl_->apply_motion_type(b);

  std::uint32_t index;
  if (!impl_->free_slots.empty()) {
    index = impl_->free_slots.back();
    impl_->free_slots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(impl_->slots.size());
    impl_->slots.emplace_back();
  }
  Impl::Slot& slot = impl_->slots[index];
  // The id has to be known before the body enters the world, because contacts and rays report it
  // from the `Body`.
  b.id = BodyId{index, slot.generation};
  slot.body = std::move(body);
  ++impl_->live;
  if (b.type != BodyType::static_body) impl_->moving_stale = true;

  impl_->add_to_world(b);
  impl_->apply_gravity_setting(b);
  return b.id;
}

// The order matters: the open contacts are ended and Bullet lets go of the body while it still
// exists, and only then is it freed. An unknown or outdated id does nothing, so destroying twice
// does no harm.
void PhysicsWorld::destroy_body(BodyId id) {
  Body* b = impl_->get(id);
  if (b == nullptr) return;
  impl_->tracker.end_pairs_of(id, impl_->events);
  impl_->world.removeRigidBody(b->rb.get());
  // `moving` may still hold a pointer to this body. The flag makes the next step rebuild the list
  // before reading it.
  if (b->type != BodyType::static_body) impl_->moving_stale = true;
  Impl::Slot& slot = impl_->slots[id.index];
  slot.body.reset();
  // Zero is skipped when the counter wraps, so no slot ever has generation 0.
  if (++slot.generation == 0) slot.generation = 1;
  impl_->free_slots.push_back(id.index);
  --impl_->live;
}

bool PhysicsWorld::valid(BodyId id) const { return impl_->get(id) != nullptr; }
std::size_t PhysicsWorld::body_count() const { return impl_->live; }

// --- body properties --------------------------------------------------------

std::uint64_t PhysicsWorld::user_id(BodyId id) const {
  const Body* b = impl_->get(id);
  return b ? b->user_id : 0;
}

void PhysicsWorld::set_user_id(BodyId id, std::uint64_t user_id) {
  if (Body* b = impl_->get(id)) b->user_id = user_id;
}

BodyType PhysicsWorld::type(BodyId id) const {
  const Body* b = impl_->get(id);
  return b ? b->type : BodyType::static_body;
}

// Switches between dynamic and kinematic. The body leaves the world and is added again because
// Bullet files bodies and their pairs according to the flags they have on entry. The `moving` list
// stays right, as it holds both kinds.
void PhysicsWorld::set_type(BodyId id, BodyType type) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type == type) return;
  if (b->type == BodyType::static_body || type == BodyType::static_body) {
    log::problem("physics: a body cannot change to or from static; keep two bodies instead");
    return;
  }
  impl_->world.removeRigidBody(b->rb.get());
  b->type = type;
  impl_->apply_motion_type(*b);
  impl_->add_to_world(*b);
  impl_->apply_gravity_setting(*b);
}

int PhysicsWorld::layer(BodyId id) const {
  const Body* b = impl_->get(id);
  return b ? b->layer : 0;
}

void PhysicsWorld::set_layer(BodyId id, int layer) {
  Body* b = impl_->get(id);
  if (b == nullptr) return;
  // Corrected before the comparison, so an invalid layer on a body already in layer 0 changes
  // nothing.
  layer = clamp_layer(layer);
  if (b->layer == layer) return;
  b->layer = layer;
  impl_->refresh_pairs(*b);
}

bool PhysicsWorld::enabled(BodyId id) const {
  const Body* b = impl_->get(id);
  return b && b->enabled;
}

// A disabled body stays in the Bullet world and keeps its slot. What stops it from touching others
// is the flag, read by the pair filter, the contact gathering and the rays. Its open contacts are
// ended here, since the step will not report it any more.
void PhysicsWorld::set_enabled(BodyId id, bool enabled) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->enabled == enabled) return;
  b->enabled = enabled;
  if (!enabled) impl_->tracker.end_pairs_of(id, impl_->events);
  impl_->refresh_pairs(*b);
  if (enabled) b->rb->activate(true);
}

bool PhysicsWorld::is_trigger(BodyId id) const {
  const Body* b = impl_->get(id);
  return b && b->trigger;
}

void PhysicsWorld::set_trigger(BodyId id, bool trigger) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->trigger == trigger) return;
  b->trigger = trigger;
  impl_->apply_motion_type(*b);
  // The trigger flag is part of the pair rule: a kinematic body that becomes a trigger may now
  // meet static ones, and those pairs appear only after a refresh.
  impl_->refresh_pairs(*b);
}

Pose PhysicsWorld::pose(BodyId id) const {
  const Body* b = impl_->get(id);
  if (b == nullptr) return {};
  return to_pose(b->rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), to_bt(-b->com)));
}

// Teleports the body and leaves its velocity alone. For a kinematic body the interpolation
// transform keeps the old place on purpose: Bullet takes the difference as movement during the
// next step and gives the body a matching velocity, so it can push and carry others.
void PhysicsWorld::set_pose(BodyId id, const Pose& pose) {
  Body* b = impl_->get(id);
  if (b == nullptr) return;
  const btTransform t = to_bt(pose) *
                        btTransform(btQuaternion::getIdentity(), to_bt(b->com));
  b->rb->setWorldTransform(t);
  if (b->type != BodyType::kinematic) b->rb->setInterpolationWorldTransform(t);
  // Inactive bodies do not get their bounds refreshed by the step, so without this a moved static
  // body would still be found at its old place.
  if (b->rb->getBroadphaseHandle() != nullptr) impl_->world.updateSingleAabb(b->rb.get());
  b->rb->activate(true);
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
  const Body* b = impl_->get(id);
  return b ? to_glm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::set_velocity(BodyId id, glm::vec3 velocity) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic) return;
  b->rb->setLinearVelocity(to_bt(velocity));
  // Setting zero does not wake the body, so a caller may zero a sleeping one every frame and it
  // stays asleep.
  if (velocity != glm::vec3(0.0f)) b->rb->activate(true);
}

glm::vec3 PhysicsWorld::angular_velocity(BodyId id) const {
  const Body* b = impl_->get(id);
  return b ? to_glm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::set_angular_velocity(BodyId id, glm::vec3 angular_velocity) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic) return;
  b->rb->setAngularVelocity(to_bt(angular_velocity));
  if (angular_velocity != glm::vec3(0.0f)) b->rb->activate(true);
}

// Linear velocity plus spin times the offset from the centre of mass, in world axes. With no
// linear velocity, a spin of (0, 2, 0) and a point 1 m along x, the result is (0, 0, -2).
glm::vec3 PhysicsWorld::point_velocity(BodyId id, glm::vec3 world_point) const {
  const Body* b = impl_->get(id);
  if (b == nullptr) return glm::vec3(0.0f);
  return to_glm(b->rb->getVelocityInLocalPoint(to_bt(world_point) - b->rb->getCenterOfMassPosition()));
}

// Forces add up until the next step uses and clears them, so a lasting push has to be added again
// for each step. Impulses, further down, change the velocity at once.
void PhysicsWorld::add_force(BodyId id, glm::vec3 force) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic) return;
  b->rb->applyCentralForce(to_bt(force));
  b->rb->activate(true);
}

void PhysicsWorld::add_force_at(BodyId id, glm::vec3 force, glm::vec3 world_point) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic) return;
  // Bullet wants the offset from the centre of mass, not the world point; an offset off the line
  // of the force is what adds spin.
  b->rb->applyForce(to_bt(force), to_bt(world_point) - b->rb->getCenterOfMassPosition());
  b->rb->activate(true);
}

void PhysicsWorld::add_torque(BodyId id, glm::vec3 torque) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic) return;
  b->rb->applyTorque(to_bt(torque));
  b->rb->activate(true);
}

void PhysicsWorld::add_impulse(BodyId id, glm::vec3 impulse) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic) return;
  b->rb->applyCentralImpulse(to_bt(impulse));
  b->rb->activate(true);
}

void PhysicsWorld::add_impulse_at(BodyId id, glm::vec3 impulse, glm::vec3 world_point) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic) return;
  b->rb->applyImpulse(to_bt(impulse), to_bt(world_point) - b->rb->getCenterOfMassPosition());
  b->rb->activate(true);
}

// Zero for kinematic and static bodies, even where a mass is stored for later.
float PhysicsWorld::mass(BodyId id) const {
  const Body* b = impl_->get(id);
  return (b && b->type == BodyType::dynamic) ? b->mass : 0.0f;
}

void PhysicsWorld::set_mass(BodyId id, float mass) {
  Body* b = impl_->get(id);
  if (b == nullptr) return;
  if (!(mass > 0.0f)) {
    log::problem("physics: mass must be positive, kept " + std::to_string(b->mass));
    return;
  }
  b->mass = mass;
  // Inertia depends on mass, so both are recomputed together. A kinematic body just stores the
  // value until `set_type` makes it dynamic.
  if (b->type == BodyType::dynamic) impl_->apply_motion_type(*b);
}

glm::vec3 PhysicsWorld::center_of_mass(BodyId id) const {
  const Body* b = impl_->get(id);
  return b ? to_glm(b->rb->getCenterOfMassPosition()) : glm::vec3(0.0f);
}

glm::mat3 PhysicsWorld::inverse_inertia_world(BodyId id) const {
  const Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic) return glm::mat3(0.0f);
  const btMatrix3x3& m = b->rb->getInvInertiaTensorWorld();
  glm::mat3 out;
  for (int c = 0; c < 3; ++c) {
    // glm is indexed by column and then row, Bullet by row and then column, hence the swapped
    // indices.
    for (int r = 0; r < 3; ++r) out[c][r] = m[r][c];
  }
  return out;
}

bool PhysicsWorld::gravity_enabled(BodyId id) const {
  const Body* b = impl_->get(id);
  return b && b->gravity;
}

void PhysicsWorld::set_gravity_enabled(BodyId id, bool enabled) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->gravity == enabled) return;
  b->gravity = enabled;
  impl_->apply_gravity_setting(*b);
  // A sleeping body is not integrated, so without waking it would hang where it is after gravity
  // is turned on.
  b->rb->activate(true);
}

void PhysicsWorld::set_freeze(BodyId id, glm::bvec3 position, glm::bvec3 rotation) {
  Body* b = impl_->get(id);
  if (b == nullptr) return;
  // Stored as well as passed on, because `apply_motion_type` sets the factors again from these
  // fields.
  b->freeze_pos = position;
  b->freeze_rot = rotation;
  b->rb->setLinearFactor(factor_of(position));
  b->rb->setAngularFactor(factor_of(rotation));
}

glm::bvec3 PhysicsWorld::frozen_position(BodyId id) const {
  const Body* b = impl_->get(id);
  return b ? b->freeze_pos : glm::bvec3(false);
}

glm::bvec3 PhysicsWorld::frozen_rotation(BodyId id) const {
  const Body* b = impl_->get(id);
  return b ? b->freeze_rot : glm::bvec3(false);
}

// A body that may not sleep can still have been put to sleep by `sleep`. Plain activation would
// leave it in the ordinary active state, from which it could doze off, so its permanent state is
// forced back.
void PhysicsWorld::wake(BodyId id) {
  Body* b = impl_->get(id);
  if (b == nullptr) return;
  if (b->type == BodyType::dynamic && !b->can_sleep) {
    b->rb->forceActivationState(DISABLE_DEACTIVATION);
    b->rb->setDeactivationTime(0.0f);
  } else {
    b->rb->activate(true);
  }
}

void PhysicsWorld::sleep(BodyId id) {
  Body* b = impl_->get(id);
  if (b == nullptr || b->type != BodyType::dynamic || !b->enabled) return;
  // Motion and pending forces are cleared first, so that the body does not resume an old movement
  // when something wakes it.
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  b->rb->clearForces();
  // Forced: a body that may not sleep on its own refuses a plain state change.
  b->rb->forceActivationState(ISLAND_SLEEPING);
}

// Can be true for a static body as well, since Bullet puts those in the sleeping state when they
// are added.
bool PhysicsWorld::asleep(BodyId id) const {
  const Body* b = impl_->get(id);
  return b != nullptr && b->rb->getActivationState() == ISLAND_SLEEPING;
}

// --- world settings ---------------------------------------------------------

glm::vec3 PhysicsWorld::gravity() const { return to_glm(impl_->world.getGravity()); }

void PhysicsWorld::set_gravity(glm::vec3 gravity) {
  // Bullet hands the new gravity to every body that follows the world's.
  impl_->world.setGravity(to_bt(gravity));
  for (auto& slot : impl_->slots) {
    if (slot.body && slot.body->type == BodyType::dynamic) slot.body->rb->activate(true);
  }
}

void PhysicsWorld::set_layers_ignored(int a, int b, bool ignored) {
  if (layers_.ignored(a, b) == ignored) return;
  layers_.set_ignored(a, b, ignored);
  impl_->pairs_dirty = true;
}

bool PhysicsWorld::layers_ignored(int a, int b) const { return layers_.ignored(a, b); }

// --- the step -----------------------------------------------------------

void PhysicsWorld::step(float dt) {
  if (!(dt > 0.0f)) return;
  Impl& m = *impl_;
  if (m.pairs_dirty) {
    for (auto& slot : m.slots) {
      if (slot.body) m.refresh_pairs(*slot.body);
    }
    m.pairs_dirty = false;
  }
  if (m.moving_stale) {
    m.moving.clear();
    for (auto& slot : m.slots)
      if (slot.body && slot.body->type != BodyType::static_body) m.moving.push_back(slot.body.get());
    m.moving_stale = false;
  }
  // Copied before the hooks run, so velocity a hook sets in `before_step` does not show in this
  // step's impact readings.
  for (Body* b : m.moving) {
    b->pre_linear = b->rb->getLinearVelocity();
    b->pre_angular = b->rb->getAngularVelocity();
  }

  for (StepHook* hook : m.hooks) hook->before_step(*this, dt);
  if (m.bullet_ms) {
    // CPU time of the calling thread, not wall time. Seconds and nanoseconds are subtracted
    // separately and may differ in sign: from 1 s 999,000,000 ns to 2 s 1,000,000 ns gives 1000 -
    // 998 = 2 ms.
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    m.world.stepSimulation(dt, 0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    *m.bullet_ms += double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) * 1e-6;
  } else {
    // With zero substeps allowed, Bullet takes `dt` as one variable step instead of splitting it
    // into fixed ones and carrying over the rest.
    m.world.stepSimulation(dt, 0);
  }
  ++m.steps;

  // Gather the pairs touching now from the narrow phase's manifolds.
  m.touches.clear();
  const int manifolds = m.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
    const int n = pm->getNumContacts();
    if (n == 0) continue;
    const Body* x = body_of(pm->getBody0());
    const Body* y = body_of(pm->getBody1());
    if (x == nullptr || y == nullptr || !x->enabled || !y->enabled) continue;
    const ContactKind kind = (x->trigger || y->trigger) ? ContactKind::trigger : ContactKind::collision;
    // Triggers need real overlap, solid bodies merely a small gap: points 0.003 apart count as a
    // collision but not as a trigger touch.
    const float slop = kind == ContactKind::trigger ? 0.0f : kTouchSlop;

    // Bullet may list a pair either way round. Putting the lower slot index first gives each pair
    // one key and one meaning of `a` and `b`. If body0 has index 7 and body1 index 2, then `a` is
    // 2, `b` is 7 and the normal is negated.
    const bool flip = y->id.index < x->id.index;
    const Body& a = flip ? *y : *x;
    const Body& b = flip ? *x : *y;
    detail::Touch t;
    for (int p = 0; p < n; ++p) {
      const btManifoldPoint& cp = pm->getContactPoint(p);
      if (cp.getDistance() >= slop) continue;
      // Points beyond the limit are left out of the sums as well, so the summed impulse covers
      // exactly the points stored.
      if (t.point_count == ContactEvent::kMaxPoints) break;
      ContactPoint& out = t.points[static_cast<std::size_t>(t.point_count++)];
      out.position = 0.5f * (to_glm(cp.getPositionWorldOnA()) + to_glm(cp.getPositionWorldOnB()));
      // Bullet's normal points from body1 to body0.
      out.normal = flip ? -to_glm(cp.m_normalWorldOnB) : to_glm(cp.m_normalWorldOnB);
      out.separation = cp.getDistance();
      out.impulse = cp.getAppliedImpulse();
      t.normal_sum += out.normal;
      t.impulse += out.impulse;
    }
    // A manifold can hold points that are all too far apart, which is not a touch.
    if (t.point_count == 0) continue;
    t.key = detail::pair_key(a.id.index, b.id.index);
    t.a = a.id;
    t.b = b.id;
    t.user_a = a.user_id;
    t.user_b = b.user_id;
    t.layer_a = a.layer;
    t.layer_b = b.layer;
    t.kind = kind;
    // Relative velocity from the velocities the bodies had before the solver
    // pushed them apart: what an impact reading wants.
    const btVector3 at = to_bt(t.points[0].position);
    auto pre_velocity = [&](const Body& body) {
      if (body.type == BodyType::static_body) return btVector3(0, 0, 0);
      return body.pre_linear + body.pre_angular.cross(at - body.rb->getCenterOfMassPosition());
    };
    // Velocity of `a` as seen from `b`, at the first stored point. Normals here point from `b` to
    // `a`, so a negative dot product with the normal means the two were closing in: (0, 0, 20)
    // against a normal of (0, 0, -1) gives -20.
    t.relative_velocity = to_glm(pre_velocity(a) - pre_velocity(b));
    m.touches.push_back(t);
  }
  m.tracker.update(m.touches, m.events);

  // Runs after the tracker, so hooks can already read this step's contacts through `events`.
  for (StepHook* hook : m.hooks) hook->after_step(*this, dt);
}

// A view into the world's own list, not a copy. A step, destroying a body or disabling one may
// change that list, so read it before then or copy what must last.
std::span<const ContactEvent> PhysicsWorld::events() const { return impl_->events; }
std::uint64_t PhysicsWorld::step_count() const { return impl_->steps; }

// The pointer is kept, so the double must outlive the timing; pass null to stop. Time is added to
// what is there, and the caller does the resetting.
void PhysicsWorld::time_bullet_steps(double* total_ms) { impl_->bullet_ms = total_ms; }

// Hooks are not owned and run in the order they were added. Null and repeated additions are
// ignored, so one removal is enough, and it has to come before the hook is destroyed.
void PhysicsWorld::add_step_hook(StepHook* hook) {
  if (hook != nullptr && std::find(impl_->hooks.begin(), impl_->hooks.end(), hook) == impl_->hooks.end()) {
    impl_->hooks.push_back(hook);
  }
}

void PhysicsWorld::remove_step_hook(StepHook* hook) {
  auto& hooks = impl_->hooks;
  hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

// --- rays ---------------------------------------------------------------

namespace {

// Whether the segment passes through the box (grown by a millimetre, so a
// shape touched at the edge of its bounds is still looked at).
bool segment_meets_box(const btVector3& from, const btVector3& to, const btVector3& box_lo, const btVector3& box_hi) {
  const btVector3 grow(1e-3f, 1e-3f, 1e-3f);
  const btVector3 lo = box_lo - grow, hi = box_hi + grow;
  // The part of the segment, as fractions, that lies inside all axes checked so far. For x from 0
  // to 10 and a box from 4 to 6 it is about 0.4 to 0.6; if y then allows 0.7 to 0.8, the start
  // passes the end and the box is missed.
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = to[i] - from[i];
    // Dividing by so small a movement would blow up. The segment stays level on this axis, so it
    // is either between the two faces all the way or misses.
    if (std::abs(d) < 1e-12f) {
      if (from[i] < lo[i] || from[i] > hi[i]) return false;
      continue;
    }
    float a = (lo[i] - from[i]) / d, b = (hi[i] - from[i]) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

// The closest hit a query found, as a ray from `origin` along the unit
// `dir` sees it.
std::optional<RayHit> hit_of(const RayQuery& query, glm::vec3 origin, glm::vec3 dir, float max_distance) {
  if (query.best == nullptr) return std::nullopt;
  const Body* b = query.best;
  RayHit hit;
  hit.body = b->id;
  hit.user_id = b->user_id;
  hit.layer = b->layer;
  // The segment is `max_distance` long and `dir` has length 1, so a fraction of 0.25 on a 40 m ray
  // is a hit 10 m away.
  hit.point = origin + dir * (query.best_fraction * max_distance);
  const glm::vec3 n = to_glm(query.best_normal);
  const float nl = glm::length(n);
  // A normal too short to normalize is replaced by one facing back along the ray, so callers get a
  // unit vector.
  hit.normal = nl > 1e-6f ? n / nl : -dir;
  hit.distance = query.best_fraction * max_distance;
  return hit;
}

// Collects raw broadphase entries. They stay valid only while no body is added, removed or
// refreshed, so they are used within one call and cleared at the start of the next.
struct Gather final : btBroadphaseAabbCallback {
  std::vector<const btBroadphaseProxy*> found;
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(proxy);
    return true;
  }
};

}  // namespace

// Casts parallel rays of one length with a single walk of the broadphase: all bodies near the
// group are gathered once, then each ray picks its own. It pays off when the origins lie close
// together, since the shared box spans all of the rays.
void PhysicsWorld::raycast_group(std::span<const glm::vec3> origins, glm::vec3 direction, float max_distance,
                                 LayerMask mask, const RayOptions& options,
                                 std::span<std::optional<RayHit>> out) const {
  const std::size_t n = std::min(origins.size(), out.size());
  // Cleared before the arguments are checked, so a rejected call leaves no old hits behind.
  // Results beyond the number of origins are not touched.
  for (std::size_t i = 0; i < n; ++i) out[i].reset();
  const float len = glm::length(direction);
  if (n == 0 || !(len > 1e-6f) || !(max_distance > 0.0f) || mask == 0) return;
  const glm::vec3 dir = direction / len;
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (std::size_t i = 0; i < n; ++i) {
    lo = glm::min(lo, glm::min(origins[i], origins[i] + dir * max_distance));
    hi = glm::max(hi, glm::max(origins[i], origins[i] + dir * max_distance));
  }
  // Kept per thread so that its memory is reused between calls and threads do not share it.
  static thread_local Gather around;
  around.found.clear();
  impl_->broadphase.aabbTest(to_bt(lo), to_bt(hi), around);
  for (std::size_t i = 0; i < n; ++i) {
    const btVector3 from = to_bt(origins[i]);
    const btVector3 to = to_bt(origins[i] + dir * max_distance);
    RayQuery query(from, to, mask, options);
    for (const btBroadphaseProxy* proxy : around.found)
      if (segment_meets_box(from, to, proxy->m_aabbMin, proxy->m_aabbMax)) query.process(proxy);
    out[i] = hit_of(query, origins[i], dir, max_distance);
  }
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                            LayerMask mask, const RayOptions& options) const {
  const float len = glm::length(direction);
  // These checks also guard `RayQuery`, whose ends must differ. The negated comparisons turn away
  // NaN lengths and distances too.
  if (!(len > 1e-6f) || !(max_distance > 0.0f) || mask == 0) return std::nullopt;
  const glm::vec3 dir = direction / len;
  const btVector3 from = to_bt(origin);
  const btVector3 to = to_bt(origin + dir * max_distance);
  RayQuery query(from, to, mask, options);
  impl_->broadphase.rayTest(from, to, query);
  return hit_of(query, origin, dir, max_distance);
}

}  // namespace rf::physics
