// The attacking helicopter: flies to its set point, turns to face the
// player's car, then keeps facing it and asks its gun to fire every frame
// while the car is within reach. It takes damage from the player's gun
// (2000 health) and goes down in an explosion that leaves a wreck; a
// rocket's "explode" takes it out at once. Either way it counts in
// GameManager::heli_destroyed, once.
// Answers: "damage_is" (int), "explode", "my_spawn_id" (int).
// Sends: "start_firing" to its gun; "change_music" to "ingame_music" and
// "play_you_spotted" to "interactive_sound" when it opens fire;
// "barrel_shot_sound" and "play_head_shot" when it is shot down.
#pragma once

#include "combat/combat_messages.h"
#include "platform/core/engine.h"

namespace rf {

class heli_controller : public Component {
 public:
  void on_started() override;
  void update() override;

  void damage_is(int damage_amount);
  void explode();
  void my_spawn_id(int id);

  RF_MESSAGES(on<&heli_controller::damage_is>(msg::damage_is), on<&heli_controller::explode>(msg::explode),
              on<&heli_controller::my_spawn_id>(msg::my_spawn_id))

  /// Facing the player within this angle ends the turn and starts the gun.
  static constexpr float kFacingDegrees = 5.0f;

  // Scene references.
  Handle<GameObject> player;       ///< the player's car
  Handle<GameObject> temp_target;  ///< the point flown to first (none: it is already there)
  Handle<GameObject> weapon;       ///< carries enemy_weapon_controller
  ObjectTemplate air_strike_explosion;
  ObjectTemplate Destroyed_Heli_Prefab;
  int speed = 20;  ///< units per second
  /// The gun is asked to fire only while the player's car is this close, units.
  float fire_reach = 260.0f;

  // State.
  int total_health = 2000;
  bool flying = true;
  bool need_rotation = false;
  bool start_moving = false;
  int counter = 0;
  bool is_destroyed = false;
  int my_pos_id = -1;

  /// Angle between the helicopter's facing and the player's car, degrees.
  float angle_to_player() const;

 private:
  GameObject* find_player();
  void turn_toward(const glm::vec3& point, float share);
};

}  // namespace rf
