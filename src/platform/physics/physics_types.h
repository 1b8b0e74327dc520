// Plain value types of the physics server: body handles, shape and body
// descriptions, contact events and ray hits. Nothing here touches Bullet, so
// glue code and tests can include it without the library's headers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rf::physics {

inline constexpr int kLayerCount = 32;
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

/// Mask with only `layer` set (0 for a layer outside 0..31).
constexpr LayerMask layer_bit(int layer) {
  return (layer >= 0 && layer < kLayerCount) ? (LayerMask{1} << layer) : 0u;
}

/// Checked handle of a body: a slot index and the slot's generation when the
/// body was made. Generation 0 never names a body, so a default handle is
/// invalid and a handle to a destroyed body stops resolving.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr bool is_null() const { return generation == 0; }
  friend constexpr bool operator==(BodyId, BodyId) = default;
};

/// Position and rotation in world space (or relative to a parent shape).
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class BodyType : std::uint8_t { static_body, kinematic, dynamic };

enum class ShapeType : std::uint8_t { box, sphere, capsule, compound, triangle_mesh };

/// Indexed triangles in the body's local space. Shared so that several static
/// bodies (or a rebuilt one) reuse the same vertex data.
namespace detail {
struct RayGrid;
}

struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  std::size_t triangle_count() const { return indices.size() / 3; }

  /// Made by the ray queries on first use: the triangles filed by where they
  /// lie across (x, z), so a short, steep ray (a wheel's) tests a handful.
  mutable std::shared_ptr<const detail::RayGrid> ray_grid;
};

struct ChildShape;

/// A collision shape. Build one with the named constructors.
struct ShapeDesc {
  ShapeType type = ShapeType::box;
  glm::vec3 half_extents{0.5f};                // box, metres
  float radius = 0.5f;                         // sphere and capsule, metres
  float height = 1.0f;                         // capsule: distance between the cap centres along local Y
  std::vector<ChildShape> children;            // compound
  std::shared_ptr<const TriangleMesh> mesh;    // triangle mesh, static bodies only

  static ShapeDesc box(glm::vec3 half_extents);
  static ShapeDesc sphere(float radius);
  static ShapeDesc capsule(float radius, float height);
  static ShapeDesc compound(std::vector<ChildShape> children);
  static ShapeDesc triangle_mesh(std::shared_ptr<const TriangleMesh> mesh);
};

struct ChildShape {
  ShapeDesc shape;
  Pose pose;  // relative to the body origin
};

/// Everything needed to make a body. The defaults give a 1 kg dynamic unit box
/// on layer 0 that collides, falls and may sleep.
struct BodyDesc {
  BodyType type = BodyType::dynamic;
  ShapeDesc shape;
  Pose pose;
  float mass = 1.0f;                   // kg, dynamic bodies only
  glm::vec3 center_of_mass{0.0f};      // local offset from the body origin, metres
  bool trigger = false;                // overlaps are reported, nothing is pushed
  bool gravity = true;
  bool enabled = true;                 // a disabled collider neither collides nor triggers
  int layer = 0;                       // 0..31
  std::uint64_t user_id = 0;           // the owning scene object's id
  float friction = 0.5f;
  float restitution = 0.0f;
  float linear_damping = 0.0f;         // fraction of velocity lost per second
  float angular_damping = 0.05f;
  glm::bvec3 freeze_position{false};   // world axes the body cannot move along
  glm::bvec3 freeze_rotation{false};   // world axes the body cannot turn about
  bool can_sleep = true;
  bool continuous = false;             // swept collision for fast small bodies
};

enum class ContactKind : std::uint8_t { trigger, collision };
enum class ContactPhase : std::uint8_t { enter, stay, exit };

struct ContactPoint {
  glm::vec3 position{0.0f};  // world, midway between the two surfaces
  glm::vec3 normal{0.0f};    // world, pointing from body b towards body a
  float separation = 0.0f;   // metres, negative when overlapping
  float impulse = 0.0f;      // N*s the solver applied at this point during the step
};

/// One contact pair's change in one step. A pair is reported once per step.
/// `deliver_a`/`deliver_b` say which side still listens: a body that was
/// removed or disabled gets nothing after that, while its partners get their
/// exit.
struct ContactEvent {
  static constexpr int kMaxPoints = 4;

  ContactKind kind = ContactKind::collision;
  ContactPhase phase = ContactPhase::enter;
  BodyId a, b;
  std::uint64_t user_a = 0, user_b = 0;
  int layer_a = 0, layer_b = 0;
  bool deliver_a = true, deliver_b = true;
  std::array<ContactPoint, kMaxPoints> points{};
  int point_count = 0;               // zero on exit events
  glm::vec3 normal{0.0f};            // average normal, from b towards a
  glm::vec3 relative_velocity{0.0f}; // velocity of a relative to b at the contact, before the step, m/s
  float relative_speed = 0.0f;       // length of relative_velocity, m/s
  float impulse = 0.0f;              // sum of the point impulses, N*s

  /// The partner of `self` in this pair (a null handle if `self` is neither).
  BodyId other(BodyId self) const { return self == a ? b : (self == b ? a : BodyId{}); }
  std::uint64_t other_user(BodyId self) const { return self == a ? user_b : user_a; }
};

struct RayHit {
  BodyId body;
  std::uint64_t user_id = 0;
  int layer = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;  // metres from the ray origin
};

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit length
};

struct RayOptions {
  bool hit_triggers = false;
  BodyId ignore;  // a body the ray passes through (the caster's own body)
};

}  // namespace rf::physics
