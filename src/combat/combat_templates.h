// The combat objects of the race as templates: the player's bullet and its
// hit sparks, the muzzle flash, the helicopter's tracers and rockets with
// their blasts, the helicopter itself with its explosion and wreck, the
// track-side turret, and the gun mounted on the player's cars.
#pragma once

#include "platform/core/engine.h"

namespace rf::combat {

/// A bullet aimed at a point (enemy_bullet_mover, switched on by the gun that fires it).
ObjectTemplate bullet();
/// Sparks where a bullet hits; they end themselves.
ObjectTemplate hit_sparks();
/// The flash at a gun's muzzle; it ends itself.
ObjectTemplate muzzle_flash();
/// A tracer of a rocket-capable gun: flies straight, sparks where it lands.
ObjectTemplate tracer();
/// A rocket: flies straight trailing smoke, blows up on contact or at the end of its range.
ObjectTemplate rocket();
/// A rocket's blast.
ObjectTemplate rocket_blast();
/// The helicopter going down: a big fireball heard far away.
ObjectTemplate air_explosion();
/// The burnt helicopter that drops to the ground and smokes.
ObjectTemplate helicopter_wreck();
/// The attack helicopter: body, turning rotors, hit box ("Enemy"), a
/// rocket-capable chin gun, heli_controller flying to the level's post
/// (tagged "heli_post") and heli_moving hovering over the level's container
/// once it is on station.
ObjectTemplate helicopter();
/// A turret that fires a bullet every frame along its backward direction.
ObjectTemplate turret();

/// Mounts the automatic gun on a car part at `at` (in the part's space),
/// barrels forward: muzzle points, flash and a mount that swings toward what
/// it shoots at. Returns the gun's object (carrying enemy_weapon_controller).
GameObject* mount_player_gun(GameObject& part, const glm::vec3& at);

/// The level's helicopter spawn point (tagged "heli_spawn") the first time it
/// is asked for; null when the level has none or it has served already.
GameObject* claim_helicopter_spawn(Engine& e);

}  // namespace rf::combat
