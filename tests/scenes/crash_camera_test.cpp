// The race camera at a crash into a fail zone, in the real race scene: it
// rises above the road and whatever is solid where it stands, looks down on
// the crash, and hands over to the chase again when a revive brings a car.
#include <gtest/gtest.h>

#include "hud/InGameGUI.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/car_visuals.h"
#include "race/CrashCamera.h"
#include "race/race_layers.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;
using test::with_ints;

TEST(CrashCamera, LooksDownOnTheCrashFromAboveTheRoadThenFollowsTheRevivedCar) {
  for (int level : {1, 2}) {  // a pit over water, a pit over lava
    SCOPED_TRACE("level " + std::to_string(level));
    RaceRun r(level, with_ints({{"total_coins", 500}}));
    ASSERT_TRUE(r.start_race());
    GameObject* gap = r.first_named("Gap_1");
    ASSERT_NE(gap, nullptr);
    ASSERT_TRUE(r.drop_into_first_pit());
    const glm::vec3 crash = gap->position() + glm::vec3(0, -2.0f, 0);
    r.seconds(1.5);
    GameObject* cam = r.engine().find_with_tag("MainCamera");
    ASSERT_NE(cam, nullptr);
    const glm::vec3 at = cam->position();
    EXPECT_GT(at.y, gap->position().y + 1.0f) << "the lens went down into the pit";
    // Nothing solid over the lens: it is not inside rock or under the road.
    const std::uint32_t solid = physics::layer_bit(layers::Ground) | physics::layer_bit(layers::Default);
    EXPECT_FALSE(r.engine().physics()->raycast(at, glm::vec3(0, 1, 0), 60.0f, solid).has_value());
    EXPECT_GT(glm::dot(cam->forward(), glm::normalize(crash - at)), 0.95f) << "looking at the crash";
    // A paid revive: the chase camera has the new car again.
    ASSERT_TRUE(r.click("Revive500"));
    r.seconds(1.5);
    ASSERT_NE(r.player(), nullptr);
    EXPECT_FALSE(cam->get<CrashCamera>()->holding());
    EXPECT_TRUE(cam->get<ChaseCamera>()->enabled());
    EXPECT_LT(glm::distance(cam->position(), r.player()->position()), 15.0f);
  }
}

}  // namespace
}  // namespace rf
