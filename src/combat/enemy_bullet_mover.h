// A bullet that flies at 150 units per second to its target point and hurts
// what it meets on the way: an opponent's hit box ("AI_Car") gets
// "make_damage", the helicopter ("Enemy") "damage_is". Hit sparks stay on the
// hit car. A bullet ends where it hits, at its target point, or after 3 s.
// Sends: "make_damage" (int) or "damage_is" (int) to the object hit;
// "play_hit" to "interactive_sound".
#pragma once

#include "platform/core/engine.h"

namespace rf {

class enemy_bullet_mover : public Component {
 public:
  static constexpr float kSpeed = 150.0f;    ///< units per second
  static constexpr float kLifetime = 3.0f;   ///< seconds before a bullet that hit nothing ends

  void on_enabled() override;
  void update() override;
  void on_trigger_enter(GameObject& other) override;

  float damage = 10.0f;
  glm::vec3 target{0.0f};
  ObjectTemplate HitParticles;

  /// Seconds since the bullet was fired.
  float age() const { return age_; }

 private:
  /// Whether the contact was with something a bullet hurts (it then ends).
  bool contact(GameObject& other, const glm::vec3& at);
  float age_ = 0.0f;
};

}  // namespace rf
