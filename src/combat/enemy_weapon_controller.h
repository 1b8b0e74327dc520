// The game's gun: shoots bullets or rockets from its muzzle points toward a
// target point, one shot at most per request and no faster than its fire
// rate. It has no firing loop of its own: something keeps asking (the player
// car's aiming zone every physics step, the helicopter every frame). A
// rocket-capable gun fires bursts of 50 bullets and single rockets in random
// order; its bullets and rockets fly by their own templates.
// Answers: "start_firing". Sends: "play_fire" to "interactive_sound".
#pragma once

#include <vector>

#include "combat/combat_messages.h"
#include "platform/core/engine.h"

namespace rf {

class Animator;

class enemy_weapon_controller : public Component {
 public:
  void on_started() override;

  /// Fires at most one shot, and only once the race has begun.
  void start_firing();
  /// One shot attempt: fires when the fire rate allows.
  void shoot();
  /// After `max` shots in the current mode, draws the next mode at random.
  void can_fire_change(int max);

  RF_MESSAGES(on<&enemy_weapon_controller::start_firing>(msg::start_firing))

  // Scene references.
  std::vector<Handle<GameObject>> bullet_pos;  ///< muzzle points; each shot leaves from one at random
  ObjectTemplate bullet_prefab;
  ObjectTemplate rocket_prefab;
  ObjectTemplate muzzle;
  Handle<GameObject> MuzzleOuter;
  bool has_rocket = false;

  // State.
  glm::vec3 _target{0.0f};
  float fire_rate = 0.04f;  ///< seconds between shots in the current mode
  float simple_fire_rate = 0.0f;
  float rocket_fire_rate = 0.0f;
  bool fire_rocket_on = false;
  double next_fire_time = 0.0;  ///< game time of the last shot
  int number_of_fire = 0;
  int bullet_counter = 0;
  bool can_fire = false;
  Handle<Animator> _anim;

  /// Shots fired since the gun was made, and the game time of the last one.
  int shots = 0;
  double last_shot_time = -1.0;

 private:
  bool fired_ = false;  // a gun that never fired fires on its first request
};

}  // namespace rf
