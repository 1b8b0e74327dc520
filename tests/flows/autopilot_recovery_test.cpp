// The player bot knocked off its line in a real race (the gun blows up cars
// in front of it, a blast or a wreck can spin it): turned round on the road,
// or set down off the road facing away, it turns back onto the route and
// still wins the level within its clock, with no revive.
#include <gtest/gtest.h>

#include "race/Vehicle_LevelScript.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;
using test::with_ints;

TEST(AutopilotRecovery, TurnedRoundOrPutOffTheRoadFacingAwayItComesBackAndWins) {
  struct Case {
    const char* what;
    int level;
    float yaw_degrees;  // turn from the car's heading
    float aside;        // m to the right of the route
  };
  const Case cases[] = {
      {"turned round on a road between barriers", 1, 180.0f, 0.0f},
      {"off the road on the sand, facing away from it", 2, 90.0f, 12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaceRun r(c.level, with_ints({{"levels_unlocked", c.level}, {"total_coins", 0}}));
    ASSERT_TRUE(r.started);
    const float clock = r.level_script()->clock_seconds;
    const std::vector<glm::vec3>& route = r.level_script()->route;
    ASSERT_GT(route.size(), 10u);
    r.run->enable_autopilot(false, std::nullopt);
    ASSERT_TRUE(r.until([] { return game_starter::is_Race_Begin; }, 20.0));
    r.game_seconds(12.0);
    GameObject* car = r.player();
    ASSERT_NE(car, nullptr);
    // Onto the route point nearest the car, knocked about as the case says.
    std::size_t near = 0;
    for (std::size_t i = 0; i < route.size(); ++i)
      if (glm::distance(route[i], car->position()) < glm::distance(route[near], car->position())) near = i;
    ASSERT_LT(near + 1, route.size());
    glm::vec3 along = route[near + 1] - route[near];
    along.y = 0.0f;
    along = glm::normalize(along);
    const glm::vec3 right(-along.z, 0.0f, along.x);
    const glm::quat heading = glm::quatLookAt(along, glm::vec3(0, 1, 0));
    const glm::quat knocked = glm::angleAxis(glm::radians(-c.yaw_degrees), glm::vec3(0, 1, 0)) * heading;
    r.place(*car, route[near] + right * c.aside + glm::vec3(0, 1.0f, 0), knocked);
    r.frames(2);
    EXPECT_LT(glm::dot(car->forward(), along), 0.1f) << "the car points away from the race";

    ASSERT_TRUE(r.until([&] { return r.run->autopilot()->finished(); }, clock * 1.5 + 20.0));
    const nlohmann::json race = r.race_report();
    EXPECT_EQ(race["outcome"], "won") << race.dump();
    EXPECT_LE(race["race_seconds"].get<double>(), clock);
    EXPECT_EQ(race["revives"], 0);
  }
}

}  // namespace
}  // namespace rf
