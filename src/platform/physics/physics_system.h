// Physics as components: a RigidBody and its Colliders on scene objects,
// kept in step with the physics world by the PhysicsSystem, which takes part
// in every engine frame through the physics hook.
//
// Body layout: the solid colliders on a RigidBody's object and its children
// form one compound body. Trigger colliders under a RigidBody get bodies of
// their own that follow it and report to their own object. Colliders with no
// RigidBody above them are static (a static collider that is moved by code
// becomes kinematic). Contact callbacks go to the object of each collider;
// for a compound that is the RigidBody's object.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace rf {

class RigidBody;
class PhysicsSystem;

class Collider : public Component {
 public:
  bool is_trigger = false;
  glm::vec3 center{0.0f};  ///< local offset of the shape
  float friction = 0.5f;
  float restitution = 0.0f;

  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;

  /// The shape in the object's local space, scaled by the object's scale.
  virtual physics::ShapeDesc shape() const = 0;
  /// The RigidBody this collider belongs to, if any.
  RigidBody* attached_body() const;
  /// The body that carries this collider (its own, or the compound's).
  physics::BodyId body_id() const;

 private:
  friend class PhysicsSystem;
  physics::BodyId own_;  // for static, kinematic-follow and trigger colliders
  int own_kind_ = 0;      // 0 static, 1 follows a RigidBody, 2 static that was moved
  bool registered_ = false;
  glm::vec3 last_pos_{0.0f};
  glm::quat last_rot_{1.0f, 0.0f, 0.0f, 0.0f};
  std::uint64_t pose_seen_ = 0;  // for GameObject::world_pose_changed
  bool pending_ = false;  // waits for sync_now to get (or re-get) its body
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
  physics::ShapeDesc shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  physics::ShapeDesc shape() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  ///< total height along local Y
  physics::ShapeDesc shape() const override;
};

/// A static triangle mesh (tracks, terrain).
class MeshCollider : public Collider {
 public:
  std::shared_ptr<const physics::TriangleMesh> mesh;
  physics::ShapeDesc shape() const override;
};

class RigidBody : public Component {
 public:
  float mass = 1.0f;
  bool is_kinematic = false;
  bool use_gravity = true;
  glm::vec3 center_of_mass{0.0f};
  float linear_damping = 0.0f;
  float angular_damping = 0.05f;
  bool continuous = false;

  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;

  physics::BodyId id() const { return body_; }
  /// Builds the body now if it is pending (so it can be used at once).
  physics::BodyId ensure();

  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& v);
  glm::vec3 angular_velocity() const;
  void set_angular_velocity(const glm::vec3& w);
  void add_force(const glm::vec3& f);
  void add_impulse(const glm::vec3& j);
  void set_kinematic(bool k);
  void set_gravity(bool on);
  bool gravity() const { return use_gravity; }
  /// Freezes world axes; `rotation_y` is the vertical axis.
  void set_constraints(glm::bvec3 freeze_position, glm::bvec3 freeze_rotation);
  /// Removes every position and rotation freeze.
  void clear_constraints() { set_constraints(glm::bvec3(false), glm::bvec3(false)); }
  glm::bvec3 frozen_rotation() const { return freeze_rot_; }
  glm::bvec3 frozen_position() const { return freeze_pos_; }
  /// Moves the body (and its object) at once.
  void teleport(const glm::vec3& position, const glm::quat& rotation);
  /// Uses a body made elsewhere (a car's chassis) as this object's body; the
  /// maker keeps ownership and removes it.
  void adopt(physics::BodyId id);
  void release_adopted();
  bool adopted() const { return external_; }

 private:
  friend class PhysicsSystem;
  physics::BodyId body_;
  bool dirty_ = true;
  glm::bvec3 freeze_pos_{false};
  glm::bvec3 freeze_rot_{false};
  std::vector<Collider*> built_;  // colliders in the current compound
  bool external_ = false;
  glm::vec3 last_pos_{0.0f};
  glm::quat last_rot_{1.0f, 0.0f, 0.0f, 0.0f};
  physics::BodyId pushed_body_;       // the kinematic body last placed, and
  std::uint64_t pushed_seen_ = 0;    // the object's pose it was placed at (world_pose_changed)
};

struct RaycastHit {
  GameObject* object = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsSystem : public PhysicsHook {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  physics::PhysicsWorld& world() { return world_; }
  void step(float dt) override;

  /// Closest hit within `max_distance` on the layers of `mask`.
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                    physics::LayerMask mask = physics::kAllLayers, bool hit_triggers = false);
  /// Global gravity.
  glm::vec3 gravity() const { return world_.gravity(); }
  void set_gravity(const glm::vec3& g) { world_.set_gravity(g); }
  /// "ignore collisions between layers a and b".
  void ignore_layer_collision(int a, int b, bool ignore = true) { world_.set_layers_ignored(a, b, ignore); }
  int layer_by_name(std::string_view name) const { return world_.layer_index(name); }
  /// The scene object of a body, or null.
  GameObject* object_of(physics::BodyId id) const;

  /// Builds pending bodies now (also done before each step).
  void sync_now();
  /// A service built on the world that dies before it (the vehicle server).
  std::shared_ptr<void>& extension(const std::string& name) { return extensions_[name]; }
  /// The 2D physics gravity setting (kept as a plain value; nothing 2D simulates).
  glm::vec2 gravity_2d{0.0f, -9.81f};

 private:
  friend class Collider;
  friend class RigidBody;
  struct Owner {
    Handle<GameObject> object;
    std::string name, tag;
    int layer = 0;
  };
  void mark_dirty(RigidBody* rb);
  void add_collider(Collider* c);
  void remove_collider(Collider* c, bool forget);
  void remove_rigidbody(RigidBody* rb, bool forget);
  bool in_compound(Collider* c) const;
  void rebuild(RigidBody* rb);
  void build_own(Collider* c);
  void bind(physics::BodyId id, GameObject& o);
  void unbind(physics::BodyId id);
  void push_kinematic_poses();
  void push_collider_pose(Collider* c);
  void pull_dynamic_poses();
  void deliver(const physics::ContactEvent& e);
  GameObject* resolve(physics::BodyId id, std::vector<GameObject*>& stand_ins);

  Engine& engine_;
  physics::PhysicsWorld world_;
  std::vector<Collider*> colliders_;
  // What push_kinematic_poses visits every step: all colliders but the still
  // statics (most of a level), which get a look only in a step after one of
  // them may have moved.
  std::vector<Collider*> moving_colliders_;
  bool colliders_changed_ = true;  // moving_colliders_ is to be made again, after a look at all
  bool still_owed_ = false;        // a still one skipped while switched off may have moved since
  std::uint64_t still_seen_ = 0;   // engine_.watched_pose_changes() at the last look at all
  std::vector<Collider*> pending_colliders_;
  std::vector<RigidBody*> bodies_;
  std::vector<RigidBody*> dirty_;
  std::unordered_map<std::uint64_t, Owner> owners_;  // key: body index | generation << 32
  std::vector<std::uint64_t> graveyard_;
  std::unordered_map<std::string, std::shared_ptr<void>> extensions_;  // after world_: destroyed first  // removed bodies, still named in the next step's exits
};

}  // namespace rf
