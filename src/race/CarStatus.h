// The status of every race car. On the player's car: finish and fail zones,
// checkpoints, XP pick-ups, the air-time display, the countdown camera shots
// and the extra colliders armed 3 s after the car is placed. On an
// opponent: health, the hit flash, the explosion and wreck, and whether it
// is ahead of the player.
// Answers: "make_damage" (int). Sends: "play_update", "play_explode" and
// "enemy_death_sound" to "interactive_sound".
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_types.h"
#include "race/race_messages.h"

namespace rf {

class HudLink;
class GameManager;
class Vehicle_LevelScript;
class MeshRenderer;
class RigidBody;

class CarStatus : public Component {
 public:
  void on_created() override;
  void on_started() override;
  void update() override;
  void on_trigger_enter(GameObject& other) override;

  void make_damage(int damage);
  void Enable_Animation_Camera(int cam_Index);
  void off_Animation_Cam();
  void End_Game();
  void End_Game_Fail();
  void ShowHitText();
  void brake_pressed();
  void forword_pressed();
  void DestroyLights();
  Routine enable_Colliders();
  Routine Disable_Hit_Effect();

  RF_MESSAGES(on<&CarStatus::make_damage>(msg::make_damage))

  bool Is_AiCar = false;
  int Ai_CarHealth = 100;
  ObjectTemplate Explosion;
  ObjectTemplate Destroyed_Car;
  /// Speeds, m/s, a wreck with a body of its own is thrown at, sideways off
  /// the player's line and up, over the car's own motion.
  float wreck_throw_sideways = 9.0f;
  float wreck_throw_up = 4.0f;
  Handle<GameObject> Hit_Effect;
  Handle<MeshRenderer> SKR;
  ObjectTemplate HitText_Prefab;
  bool in_FrontOfPlayer = false;
  std::vector<Handle<GameObject>> animation_Cameras;  ///< entries 1..3 are the countdown shots
  Handle<GameObject> lights;
  Handle<GameObject> colliders;
  Handle<GameObject> checkRampCollider;
  float _timer = 0.0f;
  bool _once = false;
  bool check = false;
  bool _Once = false;
  Handle<HudLink> gui_script;  ///< the HUD (InGameGUI)
  Handle<GameManager> game_manager;
  Handle<Vehicle_LevelScript> Level_Script;
  bool is_heli = false;
  ObjectTemplate heli;
  Handle<GameObject> heli_spown_position;
  Handle<GameObject> heli_object;  ///< the helicopter made from `heli`

  // Route fields; only the route commands touch them.
  float time_to_heli = 5.0f;
  bool is_stop = true;
  int back = -1;
  glm::vec3 heli_pos{0.0f};
  int current_point = 0;
  int forward = 0;
  bool stop_change = false;

  /// Counters for the run report.
  static inline int opponents_destroyed = 0;
  static inline int air_time_displays = 0;
  static inline int checkpoints_passed = 0;
  static inline int fail_zone_touches = 0;  ///< falls of the player's cars into "lose" zones

 private:
  void throw_clear(RigidBody& wreck);
  bool ramp_jump_ = false;  // the car has been on a ramp since it last landed

 private:
  render::MaterialHandle flash_material_;
  double last_hit_text_ = -1.0e9;  // game seconds
};

}  // namespace rf
