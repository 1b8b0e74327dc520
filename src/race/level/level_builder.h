// Builds a level template into scene objects: the level root tagged
// "Car_Level" with its Vehicle_LevelScript, the road and ground (tagged
// "Ground"), barriers, ramps with their "ramp" zones, checkpoints, fail
// zones, time zones, XP pick-ups, handover zones, arrow signs, the extra
// opponents, the turrets, the helicopter's spawn point, post and hover
// points, the scenery and the far ground.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/render/render_types.h"
#include "race/level/level_template.h"

namespace rf {

namespace render {
class Renderer;
}

namespace level {

/// How far above the road surface the car spawn poses sit, metres.
inline constexpr float kSpawnLift = 0.5f;

struct LevelBuildOptions {
  /// Makes an extra opponent car at a pose; the caller parks it. May be empty
  /// (the level then lists empty entries in Level_Ai_Cars).
  std::function<GameObject*(int template_no, glm::vec3 pos, glm::quat rot)> make_opponent;
  /// The turret placed at each of the level's turret spots (none: the spots stay empty).
  ObjectTemplate turret;
  /// Props beside the road (the road, ground and zones are always built).
  bool scenery = true;
  /// Parent of the level root (none: a root object).
  GameObject* parent = nullptr;
  /// Scene dressing that is not the race's own (effects/level_dressing.h
  /// fills both): what turns each XP gem's glow, and the development
  /// overlay's mark on each position sensor. Empty: the objects stay bare.
  std::function<void(GameObject& glow)> spin_glow;
  std::function<void(GameObject& sensor)> mark_sensor;
};

/// Releases the level's own meshes when the level goes away.
class LevelMeshes : public Component {
 public:
  void on_destroyed() override;
  std::vector<render::MeshHandle> meshes;
  render::Renderer* owner = nullptr;
};

/// Builds the level inside one build scope. Meshes are made when a
/// RenderSystem exists; colliders register with the PhysicsSystem when the
/// scope closes. Null (logged) for a template whose track has no length.
GameObject* build_level(Engine& engine, const LevelTemplate& level, const LevelBuildOptions& options = {});

}  // namespace level
}  // namespace rf
