// The WRONG WAY warning in the real race scene: it comes after more than a
// second of driving against the level's route, and goes as soon as the car
// turns back.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "hud/WrongWayWatch.h"
#include "platform/physics/physics_system.h"
#include "race/Vehicle_LevelScript.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

struct Drive {
  RaceRun& r;
  glm::vec3 along;  // the route's direction where the car is
  glm::vec3 at;

  // Holds the car on the road at `speed` m/s along the route (negative:
  // against it) for `seconds` of game time.
  void hold(float speed, double seconds) {
    const double until = r.game_time() + seconds;
    const glm::vec3 v = along * speed;
    const glm::quat facing = glm::quatLookAt(speed < 0.0f ? -along : along, glm::vec3(0, 1, 0));
    while (r.game_time() < until - 1e-9) {
      // The same stretch of road each frame: a car really driving would leave it.
      r.place(*r.player(), at, facing, v);
      r.frames(1);
    }
  }
};

Drive on_the_route(RaceRun& r) {
  Vehicle_LevelScript* ls = r.level_script();
  EXPECT_NE(ls, nullptr);
  const std::vector<glm::vec3>& route = ls->route;
  EXPECT_GE(route.size(), 4u);
  const std::size_t i = route.size() / 2;
  glm::vec3 d = route[i + 1] - route[i];
  d.y = 0.0f;
  return Drive{r, glm::normalize(d), glm::mix(route[i], route[i + 1], 0.5f) + glm::vec3(0, 0.6f, 0)};
}

TEST(WrongWay, ShowsAfterMoreThanASecondAgainstTheRoute) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  Drive d = on_the_route(r);
  const Handle<GameObject>& panel = r.gui().Wrong_Direction_Panel;
  ASSERT_TRUE(panel);
  d.hold(20.0f, 3.0);
  EXPECT_FALSE(r.shown(panel)) << "driving the right way";
  d.hold(-20.0f, 0.8);
  EXPECT_FALSE(r.shown(panel)) << "a moment the wrong way is a turn, not a mistake";
  d.hold(-20.0f, 0.4);
  EXPECT_TRUE(r.shown(panel)) << "1.2 s against the route";
  d.hold(-20.0f, 2.0);
  EXPECT_TRUE(r.shown(panel));
  d.hold(20.0f, 0.1);
  EXPECT_FALSE(r.shown(panel)) << "gone as soon as the car turns back";
  // The second second counts afresh.
  d.hold(-20.0f, 0.8);
  EXPECT_FALSE(r.shown(panel));
}

TEST(WrongWay, NotForACarCrawlingOrStandingOrAfterTheEnd) {
  RaceRun r(1);
  ASSERT_TRUE(r.start_race());
  Drive d = on_the_route(r);
  const Handle<GameObject>& panel = r.gui().Wrong_Direction_Panel;
  d.hold(-1.5f, 2.0);
  EXPECT_FALSE(r.shown(panel)) << "backing out of a wall";
  d.hold(0.0f, 2.0);
  EXPECT_FALSE(r.shown(panel));
  d.hold(-20.0f, 1.5);
  ASSERT_TRUE(r.shown(panel));
  r.gui().game_is_ended(false);
  r.frames(2);
  EXPECT_FALSE(r.shown(panel)) << "the level is over";
}

}  // namespace
}  // namespace rf
