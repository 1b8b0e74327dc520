// Low-poly vehicle meshes: the four player cars, the armed opponent and the
// helicopter. Bodies are built around the origin on the ground (y = 0 under
// the car's middle), nose toward -Z; wheels are separate meshes so they can
// turn and steer.
#pragma once

#include <array>

#include "platform/render/mesh_data.h"

namespace rf::render::cars {

enum class CarStyle { hatchback, muscle, rally, supercar, opponent };

/// A car body and where its parts go, in the body's own space.
struct CarModel {
  MeshData body;
  /// Wheel centres: front left, front right, rear left, rear right.
  std::array<glm::vec3, 4> wheel_centres{};
  float wheel_radius = 0.33f;
  float wheel_width = 0.24f;
  /// Where the nitro flame comes out (rear, centre).
  glm::vec3 exhaust{0.0f};
  /// Roof gun muzzle (opponents), else the roof centre.
  glm::vec3 muzzle{0.0f};
  /// Overall length along Z, for colliders and cameras.
  float length = 4.0f;
  float width = 1.8f;
  float height = 1.5f;
};

/// A body of `style` painted `paint`, with `accent` for stripes, wings and trim.
CarModel car(CarStyle style, Colour paint, Colour accent);
/// A player's car of `style` in that style's own colours: red hatchback, blue
/// muscle car, yellow rally car, black-green supercar (the opponent style
/// gives the hatchback).
CarModel player_car(CarStyle style);
/// Opponent 0..2 in grey, purple or orange (wraps around).
CarModel opponent_car(int variant);

/// Helicopter body (without rotors) with its rotor hubs' places.
struct HelicopterModel {
  MeshData body;
  glm::vec3 main_rotor_hub{0.0f};
  glm::vec3 tail_rotor_hub{0.0f};
  glm::vec3 gun_muzzle{0.0f};
};
HelicopterModel helicopter(Colour paint);
/// Main rotor around the origin, blades in the XZ plane (spin about Y).
MeshData helicopter_rotor(float radius);
/// Tail rotor around the origin, blades in the YZ plane (spin about X).
MeshData helicopter_tail_rotor(float radius);

}  // namespace rf::render::cars
