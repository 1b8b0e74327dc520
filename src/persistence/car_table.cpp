#include "persistence/car_table.h"

#include <array>

namespace rf {
namespace {

using render::cars::CarStyle;
using vehicle::CarBody;

// The gun mounts are the middle of each body's roof, as its mesh is built, so
// the gun follows the cabin: lower on the muscle car and the supercar.
const std::array<CarFacts, kCarCount> kCars = {{
    {1, "HATCHBACK", 0, CarBody::hatchback, CarStyle::hatchback, {0.0f, 1.55999994f, 0.675000012f}},
    {2, "MUSCLE CAR", 2200, CarBody::muscle, CarStyle::muscle, {0.0f, 1.41999996f, 0.175000012f}},
    {3, "RALLY CAR", 4800, CarBody::rally, CarStyle::rally, {0.0f, 1.61999989f, 0.675000012f}},
    {4, "SUPERCAR", 12500, CarBody::supercar, CarStyle::supercar, {0.0f, 1.19000006f, 0.300000012f}},
}};

}  // namespace

std::span<const CarFacts> car_table() { return kCars; }

const CarFacts& car_facts(int number) {
  return number >= 1 && number <= kCarCount ? kCars[static_cast<std::size_t>(number - 1)] : kCars[0];
}

}  // namespace rf
