// What each of the player's cars is, in one place: the name the menus show,
// its price, how it drives, the body it is drawn with and where its roof gun
// sits. The car numbers are the ones "character_selected" stores; the
// vehicle, render, combat and menu code all read their facts from here.
#pragma once

#include <span>

#include <glm/glm.hpp>

#include "platform/render/car_meshes.h"
#include "platform/vehicle/car_profiles.h"

namespace rf {

struct CarFacts {
  int number = 0;
  const char* name = "";  ///< as the menus show it
  int price = 0;          ///< coins; 0 for the car every player owns
  vehicle::CarBody handling = vehicle::CarBody::hatchback;
  render::cars::CarStyle body = render::cars::CarStyle::hatchback;
  /// Where the roof gun is mounted, in the body's space (m): the middle of the roof.
  glm::vec3 gun_mount{0.0f};

  /// Its handling parameters before upgrades.
  vehicle::CarParams profile() const { return vehicle::car_profile(handling); }
  /// Its body in its own colours.
  render::cars::CarModel model() const { return render::cars::player_car(body); }
};

/// The number of cars a player can own.
inline constexpr int kCarCount = 4;

/// Cars 1..kCarCount in order.
std::span<const CarFacts> car_table();
/// Car `number`; a number outside 1..kCarCount gives car 1, which every player owns.
const CarFacts& car_facts(int number);

}  // namespace rf
