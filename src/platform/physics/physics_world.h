// The physics server: owns every body of a scene, steps them on Bullet,
// gathers trigger and collision events during a step and answers rays.
// Callers hold checked BodyId handles; the data lives here. Contact events
// are read after `step` returns; nothing calls back into the game during a
// step except the registered step hooks (the vehicle server).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/layer_table.h"
#include "platform/physics/physics_types.h"

namespace rf::physics {

class PhysicsWorld;

/// Work that must run right before and after every step (car suspension and
/// tyre forces, for one). Hooks run in the order they were added.
class StepHook {
 public:
  virtual ~StepHook() = default;
  virtual void before_step(PhysicsWorld& world, float dt) { (void)world, (void)dt; }
  virtual void after_step(PhysicsWorld& world, float dt) { (void)world, (void)dt; }
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- bodies -------------------------------------------------------------

  /// Makes a body from its description. A description that cannot be built
  /// (a triangle mesh on a moving body, an empty mesh, a bad size) is logged
  /// and falls back to the nearest thing that works.
  BodyId create_body(const BodyDesc& desc);
  /// Builds the collision trees of big static meshes side by side on worker
  /// threads, for bodies about to be made of them: create_body takes the
  /// prepared tree (the one it would build) instead of building it. Trees
  /// not taken are dropped by clear_prepared_meshes().
  void prepare_meshes(const std::vector<std::shared_ptr<const TriangleMesh>>& meshes);
  void clear_prepared_meshes();
  /// Trees prepared and not yet taken.
  std::size_t prepared_mesh_count() const;
  /// Removes the body; its contact partners get their exit on the next step.
  void destroy_body(BodyId id);
  /// True while the handle names a live body.
  bool valid(BodyId id) const;
  std::size_t body_count() const;

  std::uint64_t user_id(BodyId id) const;
  void set_user_id(BodyId id, std::uint64_t user_id);

  BodyType type(BodyId id) const;
  /// Switches between dynamic and kinematic (static bodies stay static).
  void set_type(BodyId id, BodyType type);

  int layer(BodyId id) const;
  /// Moves the body to another layer (0..31); its contacts are re-evaluated.
  void set_layer(BodyId id, int layer);

  bool enabled(BodyId id) const;
  /// A disabled collider neither collides nor triggers nor is hit by rays; the
  /// body keeps moving. Its partners get their exit on the next step.
  void set_enabled(BodyId id, bool enabled);

  bool is_trigger(BodyId id) const;
  void set_trigger(BodyId id, bool trigger);

  /// Pose of the body origin (not of its centre of mass).
  Pose pose(BodyId id) const;
  /// Teleports the body origin; velocities are kept.
  void set_pose(BodyId id, const Pose& pose);

  /// Linear velocity of the centre of mass, m/s.
  glm::vec3 velocity(BodyId id) const;
  void set_velocity(BodyId id, glm::vec3 velocity);
  /// Angular velocity, rad/s, world axes.
  glm::vec3 angular_velocity(BodyId id) const;
  void set_angular_velocity(BodyId id, glm::vec3 angular_velocity);
  /// Velocity of a world point moving with the body, m/s.
  glm::vec3 point_velocity(BodyId id, glm::vec3 world_point) const;

  /// Force in newtons at the centre of mass, for the next step only.
  void add_force(BodyId id, glm::vec3 force);
  /// Force in newtons at a world point, for the next step only.
  void add_force_at(BodyId id, glm::vec3 force, glm::vec3 world_point);
  /// Torque in N*m, for the next step only.
  void add_torque(BodyId id, glm::vec3 torque);
  /// Impulse in N*s at the centre of mass; changes the velocity at once.
  void add_impulse(BodyId id, glm::vec3 impulse);
  /// Impulse in N*s at a world point; changes both velocities at once.
  void add_impulse_at(BodyId id, glm::vec3 impulse, glm::vec3 world_point);

  /// Mass in kg (0 for static and kinematic bodies).
  float mass(BodyId id) const;
  void set_mass(BodyId id, float mass);
  /// World position of the centre of mass.
  glm::vec3 center_of_mass(BodyId id) const;
  /// Inverse inertia tensor in world axes (zero for immovable bodies).
  glm::mat3 inverse_inertia_world(BodyId id) const;

  bool gravity_enabled(BodyId id) const;
  /// Per-body gravity: off means the global gravity does not act on it.
  void set_gravity_enabled(BodyId id, bool enabled);

  /// Freezes movement along / rotation about world axes.
  void set_freeze(BodyId id, glm::bvec3 position, glm::bvec3 rotation);
  /// Removes every position and rotation freeze.
  void clear_freeze(BodyId id) { set_freeze(id, glm::bvec3(false), glm::bvec3(false)); }
  glm::bvec3 frozen_position(BodyId id) const;
  glm::bvec3 frozen_rotation(BodyId id) const;

  /// Wakes a sleeping body (one that may not sleep goes back to never sleeping).
  void wake(BodyId id);
  /// Puts a dynamic body to sleep where it is, still: it no longer moves nor
  /// meets the static world until a contact with a moving body, a push, a new
  /// velocity or a new pose wakes it (the world wakes it; see `asleep`).
  void sleep(BodyId id);
  /// True while the body sleeps.
  bool asleep(BodyId id) const;

  // --- world settings ---------------------------------------------------------

  /// Global gravity, m/s^2. Default (0, -9.81, 0).
  glm::vec3 gravity() const;
  void set_gravity(glm::vec3 gravity);

  /// Makes two layers ignore (or see again) each other: no collision, no
  /// trigger; existing contacts between them end on the next step.
  void set_layers_ignored(int a, int b, bool ignored);
  bool layers_ignored(int a, int b) const;
  void set_layer_name(int layer, std::string name) { layers_.set_name(layer, std::move(name)); }
  std::string_view layer_name(int layer) const { return layers_.name(layer); }
  /// Index of the layer with this name, or -1.
  int layer_index(std::string_view name) const { return layers_.find(name); }
  const LayerTable& layers() const { return layers_; }

  // --- stepping -----------------------------------------------------------

  /// Advances the world by `dt` seconds in one step (the caller owns the fixed
  /// 0.02 s accumulator). A `dt` of zero or less does nothing.
  void step(float dt);
  /// Contact changes of the last step: enter, stay and exit, one per pair.
  std::span<const ContactEvent> events() const;
  /// Number of steps taken since the world was made.
  std::uint64_t step_count() const;
  /// While `total_ms` is set, the thread CPU time of each of Bullet's own
  /// stepSimulation calls (nothing of ours around it) is added to it, in ms:
  /// the benchmarks' yardstick for what the game adds to bare physics.
  void time_bullet_steps(double* total_ms);

  void add_step_hook(StepHook* hook);
  void remove_step_hook(StepHook* hook);

  // --- queries ------------------------------------------------------------

  /// Closest hit of a ray within `max_distance` metres on the layers of
  /// `mask`. `direction` need not be unit length; a zero direction hits nothing.
  std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                LayerMask mask = kAllLayers, const RayOptions& options = {}) const;
  std::optional<RayHit> raycast(const Ray& ray, float max_distance, LayerMask mask = kAllLayers,
                                const RayOptions& options = {}) const {
    return raycast(ray.origin, ray.direction, max_distance, mask, options);
  }
  /// The same for rays close together (a car's wheels): each `out[i]` is what
  /// `raycast(origins[i], direction, ...)` gives, but the broadphase is asked
  /// once for what lies around all of them.
  void raycast_group(std::span<const glm::vec3> origins, glm::vec3 direction, float max_distance, LayerMask mask,
                     const RayOptions& options, std::span<std::optional<RayHit>> out) const;

  struct Impl;

 private:
  LayerTable layers_;  // read by the broadphase filter inside impl_
  std::unique_ptr<Impl> impl_;
};

}  // namespace rf::physics
