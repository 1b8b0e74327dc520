// Keeps the race's short-lived combat objects (bullets, rockets, muzzle
// flashes, sparks, blasts) for re-use. A finished one is switched off and
// handed out again by the next spawn of its template instead of being
// destroyed and built anew, so a gun firing 25 times a second or a turret
// firing every frame allocates nothing once the pool is warm. The pool also
// keeps, once per frame, the boxes that projectiles can hit: the hit boxes
// tagged "AI_Car" and "Enemy", and the player's car.
// One pool per scene, made on first use; it goes with its scene.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "combat/Pooled.h"
#include "platform/core/engine.h"

namespace rf {

class BoxCollider;

class ProjectilePool : public Component {
 public:
  /// The pool of the engine's current scene (made when there is none).
  static ProjectilePool& of(Engine& e);

  /// A copy of `t` at a world pose, optionally under a parent: a finished one
  /// of the same template when the pool holds one, else a new one.
  GameObject* spawn(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation,
                    GameObject* parent = nullptr);
  /// Ends a pooled object's life: switched off and kept for the next spawn.
  /// Objects that no pool made are destroyed.
  static void finish(GameObject& o);

  /// A box a projectile can hit, in the box's own space.
  struct Target {
    GameObject* object = nullptr;  ///< the object carrying the box (the hit box)
    glm::mat4 to_local{1.0f};      ///< world to box space (box centred on the origin)
    glm::vec3 half{0.5f};          ///< half extents in box space
    glm::vec3 centre{0.0f};        ///< world centre of the box
    float radius = 0.0f;           ///< world radius of a sphere around it
  };
  struct Hit {
    GameObject* object = nullptr;
    glm::vec3 point{0.0f};
  };
  /// The first hit box tagged "AI_Car" or "Enemy" that the segment a→b enters.
  std::optional<Hit> sweep_targets(const glm::vec3& a, const glm::vec3& b);
  /// Whether the segment a→b enters the player's car; the entry point.
  std::optional<glm::vec3> sweep_player_car(const glm::vec3& a, const glm::vec3& b);
  /// The player's car (the "car" whose CarStatus is not an opponent's), if any.
  GameObject* player_car();

  /// Objects built from templates, and spawns served by re-use, since the pool was made.
  std::uint64_t made() const { return made_; }
  std::uint64_t reused() const { return reused_; }
  /// Finished objects waiting for re-use.
  std::size_t waiting() const;

 private:
  struct Bucket {
    std::string key;
    std::vector<Handle<GameObject>> free;
  };
  struct TargetRef {
    Handle<GameObject> object;
    Handle<BoxCollider> box;
  };
  void release(GameObject& o, const std::string& key);
  void refresh();

  std::vector<Bucket> buckets_;
  std::vector<TargetRef> target_refs_;
  std::vector<Target> targets_;
  Handle<GameObject> player_car_;
  Target player_box_;
  bool player_box_valid_ = false;
  std::uint64_t cached_frame_ = ~std::uint64_t(0);
  std::uint64_t lookup_frame_ = 0;
  bool looked_up_ = false;
  std::uint64_t made_ = 0;
  std::uint64_t reused_ = 0;
};

/// Where segment a→b first enters the axis-aligned box of half extents
/// `half` centred on the origin, as a share 0..1 of the segment.
std::optional<float> segment_enters_box(const glm::vec3& a, const glm::vec3& b, const glm::vec3& half);

}  // namespace rf
