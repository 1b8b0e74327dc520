// The car table: every car the player can own is there once, in order, and
// what it says agrees with the body the car is drawn with.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "persistence/car_table.h"

namespace rf {
namespace {

// Pins the numbering other code indexes by: the counter starts at 0 and is raised before each
// comparison, so the rows must read 1, 2, 3 and so on with no gap.
TEST(CarTable, HoldsEachCarOnceInNumberOrderWithItsOwnNameAndKind) {
  ASSERT_EQ(static_cast<int>(car_table().size()), kCarCount);
  std::set<std::string> names;
  std::set<vehicle::CarBody> handlings;
  std::set<render::cars::CarStyle> bodies;
  int number = 0;
  for (const CarFacts& c : car_table()) {
    EXPECT_EQ(c.number, ++number);
    // Addresses are compared, so car_facts has to hand out the table's own row and not an equal
    // one.
    EXPECT_EQ(&car_facts(c.number), &c);
    EXPECT_FALSE(std::string(c.name).empty()) << "car " << c.number;
    names.insert(c.name);
    handlings.insert(c.handling);
    bodies.insert(c.body);
  }
  // A set drops repeats, so a set smaller than the table means that two rows share a value.
  EXPECT_EQ(names.size(), car_table().size()) << "two cars share a name";
  EXPECT_EQ(handlings.size(), car_table().size()) << "two cars drive alike";
  EXPECT_EQ(bodies.size(), car_table().size()) << "two cars look alike";
  EXPECT_EQ(bodies.count(render::cars::CarStyle::opponent), 0u) << "the opponents' body is not a player's car";
}

TEST(CarTable, TheFirstCarIsFreeAndEachNextOneCostsMore) {
  EXPECT_EQ(car_facts(1).price, 0);
  for (int car = 2; car <= kCarCount; ++car) EXPECT_GT(car_facts(car).price, car_facts(car - 1).price) << "car " << car;
}

TEST(CarTable, TheRoofGunIsMountedOnTheMiddleOfTheRoofTheBodyIsBuiltWith) {
  for (const CarFacts& c : car_table()) {
    SCOPED_TRACE("car " + std::to_string(c.number));
    // The row's mount and the model's muzzle are separate values: a change to either one has to be
    // carried over to the other.
    const render::cars::CarModel m = c.model();
    EXPECT_FLOAT_EQ(c.gun_mount.x, m.muzzle.x);
    EXPECT_FLOAT_EQ(c.gun_mount.y, m.muzzle.y);
    EXPECT_FLOAT_EQ(c.gun_mount.z, m.muzzle.z);
    EXPECT_GT(c.gun_mount.y, 1.0f) << "above the wheels and the bonnet";
  }
}

TEST(CarTable, ANumberThatIsNoCarGivesTheCarEveryPlayerOwns) {
  // Just below the range, further below, the first number past the end, and far past it.
  for (int number : {0, -1, kCarCount + 1, 1000}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(&car_facts(number), &car_facts(1));
  }
}

}  // namespace
}  // namespace rf
