// Bodies, triggers, collisions, layers and rays of the physics server.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <optional>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/camera_ray.h"
#include "platform/physics/trigger_overlap.h"

namespace rf::physics {
namespace {

// Fifty steps make one simulated second, so a run of 150 steps is 3 s.
constexpr float kDt = 0.02f;

// Boxes take half extents: 0.5 high about y -0.5 puts the top at y 0, so a body's resting height
// equals its own half height.
BodyDesc ground_desc(int layer = 0) {
  BodyDesc d;
  d.type = BodyType::static_body;
  d.shape = ShapeDesc::box({50.0f, 0.5f, 50.0f});
  d.pose.position = {0.0f, -0.5f, 0.0f};
  d.layer = layer;
  d.user_id = 1;
  return d;
}

// The type is not set; the default is a dynamic body, which the falls below depend on. The mass of
// 2 is read back in the kinematic test.
BodyDesc ball_desc(glm::vec3 at, std::uint64_t user, int layer = 0) {
  BodyDesc d;
  d.shape = ShapeDesc::sphere(0.5f);
  d.pose.position = at;
  d.mass = 2.0f;
  d.user_id = user;
  d.layer = layer;
  return d;
}

// A static trigger box given by half extents. Callers change the result before creating the body:
// a kinematic type makes it a moving sensor, and trigger = false makes it a solid wall.
BodyDesc zone_desc(glm::vec3 at, glm::vec3 half, std::uint64_t user, int layer = 0) {
  BodyDesc d;
  d.type = BodyType::static_body;
  d.shape = ShapeDesc::box(half);
  d.pose.position = at;
  d.trigger = true;
  d.user_id = user;
  d.layer = layer;
  return d;
}

// Which body is reported as a and which as b is not part of what the tests expect, so both orders
// match.
bool same_pair(const ContactEvent& e, BodyId x, BodyId y) {
  return (e.a == x && e.b == y) || (e.a == y && e.b == x);
}

// The events of one pair over a run, in order.
std::vector<ContactEvent> record(PhysicsWorld& world, BodyId x, BodyId y, int steps) {
  // events() holds the latest step's events, so they have to be gathered after every step.
  std::vector<ContactEvent> out;
  for (int i = 0; i < steps; ++i) {
    world.step(kDt);
    for (const ContactEvent& e : world.events()) {
      if (same_pair(e, x, y)) out.push_back(e);
    }
  }
  return out;
}

int count(const std::vector<ContactEvent>& events, ContactPhase p) {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [p](const ContactEvent& e) { return e.phase == p; }));
}

// The pair's events from the latest step alone; record() is the form for a whole run.
std::vector<ContactEvent> events_of(const PhysicsWorld& world, BodyId x, BodyId y) {
  std::vector<ContactEvent> out;
  for (const ContactEvent& e : world.events()) {
    if (same_pair(e, x, y)) out.push_back(e);
  }
  return out;
}

// --- triggers ---------------------------------------------------------------

TEST(PhysicsTriggers, BodyFallingThroughZoneEntersStaysAndExitsOnce) {
  PhysicsWorld world;
  // The zone spans y 4 to 6, so the ball overlaps it while its centre is between 6.5 and 3.5. In
  // free fall from 9 that lasts about 0.35 s, some 17 steps.
  const BodyId zone = world.create_body(zone_desc({0, 5, 0}, {2, 1, 2}, 77));
  const BodyId ball = world.create_body(ball_desc({0, 9, 0}, 42));

  const auto log = record(world, zone, ball, 150);

  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().phase, ContactPhase::enter);
  EXPECT_EQ(log.back().phase, ContactPhase::exit);
  EXPECT_EQ(count(log, ContactPhase::enter), 1);
  EXPECT_EQ(count(log, ContactPhase::exit), 1);
  EXPECT_GE(count(log, ContactPhase::stay), 3);  // about 3 m of zone at 9-12 m/s
  // Stays come only between the enter and the exit.
  for (std::size_t i = 1; i + 1 < log.size(); ++i) EXPECT_EQ(log[i].phase, ContactPhase::stay);
  const ContactEvent& first = log.front();
  EXPECT_EQ(first.kind, ContactKind::trigger);
  // other_user() takes one side of the pair and answers with the partner's id: asked about the
  // zone, it gives the ball's 42.
  EXPECT_EQ(first.other_user(zone), 42u);
  EXPECT_EQ(first.other_user(ball), 77u);
  EXPECT_EQ(first.other(zone), ball);
  EXPECT_GT(first.point_count, 0);
  EXPECT_TRUE(first.deliver_a && first.deliver_b);
  // A trigger never pushes: the ball fell through.
  EXPECT_LT(world.pose(ball).position.y, 0.0f);
}

TEST(PhysicsTriggers, BodyRestingInsideZoneStaysEveryStep) {
  PhysicsWorld world;
  world.create_body(ground_desc());
  const BodyId zone = world.create_body(zone_desc({0, 1, 0}, {3, 1, 3}, 77));
  // The ball drops 0.1 onto the ground while inside the zone, which spans y 0 to 2, so the overlap
  // holds from the first step.
  const BodyId ball = world.create_body(ball_desc({0, 0.6f, 0}, 42));
  const auto log = record(world, zone, ball, 200);  // long enough for the ball to fall asleep
  ASSERT_EQ(log.size(), 200u);
  EXPECT_EQ(log.front().phase, ContactPhase::enter);
  // One enter and 199 stays fill all 200 steps: sleep causes no gap and no second enter.
  EXPECT_EQ(count(log, ContactPhase::stay), 199);
}

// A kinematic sensor carried by a car meets static zones (ramps, ground).
TEST(PhysicsTriggers, KinematicSensorMeetsStaticZone) {
  PhysicsWorld world;
  const BodyId zone = world.create_body(zone_desc({0, 0, 0}, {1, 1, 1}, 5));
  // The sensor spans x 4.5 to 5.5 and the zone -1 to 1, so they start apart. At x 0.5 the sensor
  // reaches from 0 to 1, inside the zone.
  BodyDesc sensor = zone_desc({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 6);
  sensor.type = BodyType::kinematic;
  const BodyId s = world.create_body(sensor);

  // A step with the two apart shows that the later enter comes from the move and not from the
  // creation.
  world.step(kDt);
  EXPECT_TRUE(events_of(world, zone, s).empty());
  world.set_pose(s, {{0.5f, 0, 0}, {}});
  world.step(kDt);
  auto e = events_of(world, zone, s);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].phase, ContactPhase::enter);
  world.set_pose(s, {{5, 0, 0}, {}});
  world.step(kDt);
  // The partner left by moving, so the contact ends in the very next step, with an exit and no
  // further stay.
  e = events_of(world, zone, s);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].phase, ContactPhase::exit);
}

// A box trigger on a triangle mesh (a car's ground sensor on the road) is
// tested for overlap only: it enters when it dips into the surface, stays
// while in it, turned or not, and exits when lifted clear; a solid box on
// the same mesh still lands and rests on it.
TEST(PhysicsTriggers, BoxSensorOnAMeshEntersStaysAndExitsWithTheSurface) {
  PhysicsWorld world;
  // A grid of 5 x 5 vertices 10 m apart, from -20 to 20. Those with odd x + z are raised to 0.3,
  // so every edge along x or z slopes and the highest point of the mesh is 0.3.
  auto mesh = std::make_shared<TriangleMesh>();
  for (int z = 0; z <= 4; ++z)
    for (int x = 0; x <= 4; ++x)
      mesh->vertices.push_back({-20.0f + 10.0f * x, 0.3f * static_cast<float>((x + z) % 2), -20.0f + 10.0f * z});
  for (std::uint32_t z = 0; z < 4; ++z)
    for (std::uint32_t x = 0; x < 4; ++x) {
      // One row holds 5 vertices, so c and d lie 5 further on than a and b. For x 1, z 2 the
      // corners are 11, 12, 16 and 17, split along the diagonal from b to c.
      const std::uint32_t a = z * 5 + x, b = a + 1, c = a + 5, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  BodyDesc ground;
  ground.type = BodyType::static_body;
  ground.shape = ShapeDesc::triangle_mesh(mesh);
  const BodyId road = world.create_body(ground);
  // The sensor is 0.15 high on either side of its centre, so at y 2 it is well clear of the mesh.
  BodyDesc sensor = zone_desc({3, 2, 1}, {0.4f, 0.15f, 0.4f}, 6);
  sensor.type = BodyType::kinematic;
  const BodyId s = world.create_body(sensor);

  struct Step {
    const char* what;
    glm::vec3 at;
    float turn;
    int want;  // -1 nothing, else the phase
  };
  // The order matters: each expected phase follows from the state the row before left. Under the
  // surface at y -0.4 the box's top is at -0.25, below the lowest vertex, and that counts as an
  // exit, because the overlap is with the surface and not with a volume beneath it. In the last
  // row the underside is at 0.37, above the highest vertex at 0.3.
  const Step steps[] = {
      {"clear above", {3, 2, 1}, 0.0f, -1},
      {"dipped in", {3, 0.1f, 1}, 0.0f, static_cast<int>(ContactPhase::enter)},
      {"still in, moved along the slope", {6, 0.12f, 2}, 0.0f, static_cast<int>(ContactPhase::stay)},
      {"turned on its corner, still in", {6, 0.2f, 2}, 0.7f, static_cast<int>(ContactPhase::stay)},
      {"wholly under the surface", {6, -0.4f, 2}, 0.0f, static_cast<int>(ContactPhase::exit)},
      {"back in", {6, 0.2f, 2}, 0.0f, static_cast<int>(ContactPhase::enter)},
      {"lifted clear", {6, 1.5f, 2}, 0.7f, static_cast<int>(ContactPhase::exit)},
      {"just above a ridge", {0, 0.52f, 0}, 0.0f, -1},
  };
  for (const Step& st : steps) {
    // The axis lies flat along the x+z diagonal, so a turn tips the box up on a corner and lowers
    // its reach.
    world.set_pose(s, {st.at, glm::angleAxis(st.turn, glm::normalize(glm::vec3(1, 0, 1)))});
    world.step(kDt);
    const auto e = events_of(world, road, s);
    if (st.want < 0) {
      EXPECT_TRUE(e.empty()) << st.what;
    } else {
      ASSERT_EQ(e.size(), 1u) << st.what;
      EXPECT_EQ(static_cast<int>(e[0].phase), st.want) << st.what;
    }
  }

  BodyDesc crate;
  crate.type = BodyType::dynamic;
  crate.shape = ShapeDesc::box({0.5f, 0.5f, 0.5f});
  crate.pose.position = {-12, 3, -12};
  crate.mass = 10.0f;
  // The mesh is between 0 and 0.3 high and the crate's half height is 0.5, so a level crate rests
  // between 0.5 and 0.8; the bounds below leave room for a tilt.
  const BodyId box = world.create_body(crate);
  for (int i = 0; i < 200; ++i) world.step(kDt);
  EXPECT_GT(world.pose(box).position.y, 0.4f) << "a solid box rests on the mesh";
  EXPECT_LT(world.pose(box).position.y, 1.0f);
}

TEST(PhysicsTriggers, BoxAgainstTriangleOverlapTest) {
  // The triangle lies in the plane y 0, with two slanted edges that run from x -1 and x 1 at z -1
  // to the tip at z 1.
  const btVector3 tri[3] = {btVector3(-1, 0, -1), btVector3(1, 0, -1), btVector3(0, 0, 1)};
  // Exact touch counts as meeting: centre 0.1 with half height 0.1 puts the underside at 0. The
  // box beside the edge starts at x 0.7 and z 0.4, where the triangle ends at x 0.3; their bounds
  // overlap, so a bounds test alone would be wrong there. A cube of half 0.3 turned by 0.78
  // reaches about 0.51 down, so it dips in from 0.3 and stays clear at 0.6.
  const struct {
    const char* what;
    btVector3 centre;
    btScalar turn;  // about the x+z diagonal
    btVector3 half;
    bool meets;
  } cases[] = {
      {"straddling the plane", {0, 0.05f, 0}, 0, {0.2f, 0.1f, 0.2f}, true},
      {"above the plane", {0, 0.2f, 0}, 0, {0.2f, 0.1f, 0.2f}, false},
      {"touching from above", {0, 0.1f, 0}, 0, {0.2f, 0.1f, 0.2f}, true},
      {"beside the slanted edge, bounds overlapping", {0.9f, 0, 0.6f}, 0, {0.2f, 0.2f, 0.2f}, false},
      {"over the slanted edge", {0.5f, 0, 0}, 0, {0.2f, 0.2f, 0.2f}, true},
      {"turned, corner down into it", {0, 0.3f, 0}, 0.78f, {0.3f, 0.3f, 0.3f}, true},
      {"turned, clear of it", {0, 0.6f, 0}, 0.78f, {0.3f, 0.3f, 0.3f}, false},
      {"the triangle inside the box", {0, 0, 0}, 0, {3, 3, 3}, true},
      {"beyond a corner", {2, 0, -2}, 0, {0.5f, 0.5f, 0.5f}, false},
  };
  for (const auto& c : cases) {
    // The columns of the matrix are the box's own axes in the triangle's space; the half extents
    // are measured along them.
    const btMatrix3x3 axes(btQuaternion(btVector3(1, 0, 1).normalized(), c.turn));
    EXPECT_EQ(detail::box_meets_triangle(c.centre, axes, c.half, tri), c.meets) << c.what;
  }
}

// Leaving by being switched off or removed: the partner hears the exit once,
// the body that left hears nothing more.
TEST(PhysicsTriggers, BodyThatLeavesByDisableOrRemovalSendsExitToPartnerOnly) {
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removed" : "disabled");
    PhysicsWorld world;
    world.create_body(ground_desc());
    const BodyId zone = world.create_body(zone_desc({0, 1, 0}, {3, 1, 3}, 77));
    const BodyId ball = world.create_body(ball_desc({0, 0.6f, 0}, 42));
    // After five steps the latest step holds a single event, a stay, for this pair.
    for (int i = 0; i < 5; ++i) world.step(kDt);
    ASSERT_EQ(events_of(world, zone, ball).size(), 1u);

    if (remove) {
      world.destroy_body(ball);
      EXPECT_FALSE(world.valid(ball));
    } else {
      world.set_enabled(ball, false);
    }
    // Events of the step already taken no longer go to the body that left.
    const auto unread = events_of(world, zone, ball);
    ASSERT_EQ(unread.size(), 1u);
    // The ball may be either side of the pair, so its own flag is picked first; the event itself
    // stays in the list.
    EXPECT_FALSE(unread[0].a == ball ? unread[0].deliver_a : unread[0].deliver_b);

    world.step(kDt);
    // The old handle of a removed ball still matches its last exit, so the partner can tell who
    // left.
    const auto next = events_of(world, zone, ball);
    ASSERT_EQ(next.size(), 1u);
    const ContactEvent& exit = next[0];
    EXPECT_EQ(exit.phase, ContactPhase::exit);
    EXPECT_EQ(exit.kind, ContactKind::trigger);
    // The user id has to be kept with the contact: asking the world for the id of a destroyed body
    // gives 0.
    EXPECT_EQ(exit.other_user(zone), 42u);
    EXPECT_TRUE(exit.a == zone ? exit.deliver_a : exit.deliver_b);
    EXPECT_FALSE(exit.a == ball ? exit.deliver_a : exit.deliver_b);

    // The exit must not come again in later steps, whether the body is off or gone.
    for (int i = 0; i < 20; ++i) {
      world.step(kDt);
      EXPECT_TRUE(events_of(world, zone, ball).empty());
    }
  }
}

TEST(PhysicsTriggers, ReenabledBodyEntersAgain) {
  PhysicsWorld world;
  world.create_body(ground_desc());
  const BodyId zone = world.create_body(zone_desc({0, 1, 0}, {3, 1, 3}, 77));
  const BodyId ball = world.create_body(ball_desc({0, 0.6f, 0}, 42));
  world.step(kDt);
  world.set_enabled(ball, false);
  // The first step after switching off carries the exit; the second is the one that must be
  // silent.
  world.step(kDt);
  world.step(kDt);
  EXPECT_TRUE(events_of(world, zone, ball).empty());
  // The ball goes back to its starting pose with no speed, so it overlaps the zone again at once.
  world.set_pose(ball, {{0, 0.6f, 0}, {}});
  world.set_velocity(ball, {});
  world.set_enabled(ball, true);
  world.step(kDt);
  const auto e = events_of(world, zone, ball);
  ASSERT_EQ(e.size(), 1u);
  // An enter and not a stay: the earlier contact ended with its exit and does not carry over.
  EXPECT_EQ(e[0].phase, ContactPhase::enter);
}

// --- collisions ---------------------------------------------------------------

TEST(PhysicsCollisions, DroppedBoxReportsImpactThenStaysThenExitsWhenLifted) {
  PhysicsWorld world;
  const BodyId ground = world.create_body(ground_desc());
  BodyDesc box;
  box.shape = ShapeDesc::box({0.5f, 0.5f, 0.5f});
  // The box's underside starts at y 5, which gives the 5 m fall used for the expected speed.
  box.pose.position = {0, 5.5f, 0};
  box.mass = 10.0f;
  box.user_id = 9;
  const BodyId b = world.create_body(box);

  std::vector<ContactEvent> log;
  // The fall takes about 1 s, or 50 steps, so 100 leave room to gather ten events; the second
  // condition ends the run once they are there.
  for (int i = 0; i < 100 && log.size() < 10; ++i) {
    world.step(kDt);
    for (auto& e : events_of(world, ground, b)) log.push_back(e);
  }
  ASSERT_GE(log.size(), 10u);
  const ContactEvent& hit = log.front();
  EXPECT_EQ(hit.phase, ContactPhase::enter);
  EXPECT_EQ(hit.kind, ContactKind::collision);
  EXPECT_GT(hit.point_count, 0);
  // Falling 5 m: about 9.9 m/s at impact.
  EXPECT_NEAR(hit.relative_speed, std::sqrt(2.0f * 9.81f * 5.0f), 1.0f);
  EXPECT_GT(hit.impulse, 0.0f);
  // The normal points from b to a: the box is the higher one.
  const glm::vec3 up_from_ground = hit.a == b ? hit.normal : -hit.normal;
  EXPECT_GT(up_from_ground.y, 0.9f);
  for (std::size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].phase, ContactPhase::stay);
  EXPECT_NEAR(world.pose(b).position.y, 0.5f, 0.05f);

  // Moving the box away ends the contact, but both bodies are still in the world, so both sides
  // are told, unlike after a removal or a disable.
  world.set_pose(b, {{0, 20, 0}, {}});
  world.step(kDt);
  const auto after = events_of(world, ground, b);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].phase, ContactPhase::exit);
  EXPECT_TRUE(after[0].deliver_a && after[0].deliver_b);
}

// The impact speed comes from the velocity a body had before the step; bodies
// made and removed while the world runs (wrecks, pooled bullets) must be read
// too, in slots that were freed and taken again.
TEST(PhysicsCollisions, ImpactSpeedOfBodiesMadeAndRemovedWhileTheWorldRuns) {
  // The rows differ in what happened before the box exists: nothing, 30 steps, or 30 steps and
  // then a removed body whose slot the box takes.
  struct Case {
    const char* name;
    int steps_before = 0;    // the world runs this long before the box is made
    bool reuse_slot = false;  // a moving body is removed first and its slot taken
  } cases[] = {{"made at the start", 0, false}, {"made later", 30, false}, {"in a reused slot", 30, true}};
  for (const Case& c : cases) {
    PhysicsWorld world;
    const BodyId ground = world.create_body(ground_desc());
    // It rests on the ground 20 m off in x and z, so it never meets the box; its part is to hold a
    // slot.
    const BodyId early = world.create_body(ball_desc({20, 0.5f, 20}, 7));
    for (int i = 0; i < c.steps_before; ++i) world.step(kDt);
    if (c.reuse_slot) {
      world.destroy_body(early);
      // A step between the removal and the new body lets the world run once with the slot free.
      world.step(kDt);
    }
    BodyDesc box;
    box.shape = ShapeDesc::box({0.5f, 0.5f, 0.5f});
    box.pose.position = {0, 5.5f, 0};
    box.mass = 10.0f;
    box.user_id = 9;
    const BodyId b = world.create_body(box);
    // Checks the setup itself: without the same index this row would repeat the one before it.
    if (c.reuse_slot) EXPECT_EQ(b.index, early.index) << c.name;
    // Keeps the first enter; the loop stops as soon as it has a value, so a later bounce cannot
    // replace it.
    std::optional<ContactEvent> hit;
    for (int i = 0; i < 100 && !hit; ++i) {
      world.step(kDt);
      for (const ContactEvent& e : events_of(world, ground, b))
        if (e.phase == ContactPhase::enter) hit = e;
    }
    ASSERT_TRUE(hit) << c.name;
    EXPECT_NEAR(hit->relative_speed, std::sqrt(2.0f * 9.81f * 5.0f), 1.0f) << c.name;
  }
}

TEST(PhysicsCollisions, EachPairIsReportedOncePerStep) {
  PhysicsWorld world;
  const BodyId ground = world.create_body(ground_desc());
  // A compound touching the ground with two children makes two manifolds.
  BodyDesc sled;
  sled.shape = ShapeDesc::compound({{ShapeDesc::box({0.3f, 0.3f, 0.3f}), {{-1, 0, 0}, {}}},
                                    {ShapeDesc::box({0.3f, 0.3f, 0.3f}), {{1, 0, 0}, {}}}});
  // The children's undersides start 0.01 above the ground, so the first step or two may report
  // nothing, hence the bound of at most one event in the loop.
  sled.pose.position = {0, 0.31f, 0};
  sled.mass = 5.0f;
  const BodyId s = world.create_body(sled);
  for (int i = 0; i < 30; ++i) {
    world.step(kDt);
    EXPECT_LE(events_of(world, ground, s).size(), 1u);
  }
  const auto last = events_of(world, ground, s);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].phase, ContactPhase::stay);
  EXPECT_GE(last[0].point_count, 2);  // both children touch
  // The rest height is a child's half height, as both children sit level with the compound's
  // origin.
  EXPECT_NEAR(world.pose(s).position.y, 0.3f, 0.03f);
}

// --- layers ---------------------------------------------------------------

TEST(PhysicsLayers, IgnoredLayerPairNeitherCollidesNorTriggers) {
  PhysicsWorld world;
  world.set_layers_ignored(8, 16, true);
  // Set as (8, 16) and asked as (16, 8): the order of the two layers does not matter.
  EXPECT_TRUE(world.layers_ignored(16, 8));
  const BodyId ground = world.create_body(ground_desc(16));
  // The zone spans x -2 to 2. The ignored ball falls straight through it at x 0, while the normal
  // one at x 5 passes beside it.
  const BodyId zone = world.create_body(zone_desc({0, 3, 0}, {2, 1, 2}, 5, 16));
  const BodyId ignored_ball = world.create_body(ball_desc({0, 6, 0}, 10, 8));
  const BodyId normal_ball = world.create_body(ball_desc({5, 6, 0}, 11, 0));

  bool ignored_touched = false;
  bool normal_hit_ground = false;
  bool normal_crossed_zone_area = false;
  for (int i = 0; i < 150; ++i) {
    world.step(kDt);
    for (const ContactEvent& e : world.events()) {
      if (e.a == ignored_ball || e.b == ignored_ball) ignored_touched = true;
      if (same_pair(e, ground, normal_ball)) normal_hit_ground = true;
      if (same_pair(e, zone, normal_ball)) normal_crossed_zone_area = true;
    }
  }
  // Both the zone and the ground are on layer 16, so this one flag covers triggers and collisions
  // alike.
  EXPECT_FALSE(ignored_touched);
  EXPECT_LT(world.pose(ignored_ball).position.y, -5.0f);  // fell through the ground
  EXPECT_TRUE(normal_hit_ground);
  EXPECT_FALSE(normal_crossed_zone_area);  // it fell beside the zone
  EXPECT_NEAR(world.pose(normal_ball).position.y, 0.5f, 0.05f);
}

TEST(PhysicsLayers, IgnoringLayersEndsAnExistingContact) {
  PhysicsWorld world;
  const BodyId ground = world.create_body(ground_desc(3));
  // The ball starts exactly at rest height, so the pair is in contact before the layers are
  // changed.
  const BodyId ball = world.create_body(ball_desc({0, 0.5f, 0}, 2, 4));
  for (int i = 0; i < 5; ++i) world.step(kDt);
  ASSERT_EQ(events_of(world, ground, ball).size(), 1u);
  // Changing the rule while two bodies touch must also end the contact they have, not just prevent
  // new ones: the next step reports an exit, and the ball then falls through.
  world.set_layers_ignored(3, 4, true);
  world.step(kDt);
  const auto e = events_of(world, ground, ball);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].phase, ContactPhase::exit);
  for (int i = 0; i < 50; ++i) world.step(kDt);
  EXPECT_LT(world.pose(ball).position.y, -1.0f);
}

TEST(PhysicsLayers, NamesAndMasks) {
  PhysicsWorld world;
  EXPECT_EQ(world.layer_name(0), "Default");
  world.set_layer_name(8, "Ground");
  world.set_layer_name(12, "Car");
  EXPECT_EQ(world.layer_index("Ground"), 8);
  // An unknown name gives -1, not 0, since 0 is the valid layer "Default".
  EXPECT_EQ(world.layer_index("Water"), -1);
  EXPECT_EQ(world.layers().mask_of({"Ground", "Car"}), layer_bit(8) | layer_bit(12));
  // Names that match no layer add no bits, so a mask made from them alone hits nothing.
  EXPECT_EQ(world.layers().mask_of({"Nope"}), 0u);
  world.set_layer_name(40, "Bad");  // logged, nothing named
  EXPECT_EQ(world.layer_index("Bad"), -1);
  // An index past the last layer gives no bit at all, so it cannot select some other layer by
  // accident.
  EXPECT_EQ(layer_bit(32), 0u);
}

// --- rays ---------------------------------------------------------------

TEST(PhysicsRays, MaskTriggersIgnoreAndDisabledDecideWhatIsHit) {
  PhysicsWorld world;
  // The walls are 0.25 deep on either side, so the face towards the origin is at z + 0.25: the
  // wall at -4 is hit at 3.75. The user ids count up from the nearest wall.
  auto wall = [&](float z, int layer, std::uint64_t user, bool trigger) {
    BodyDesc d = zone_desc({0, 0, z}, {2, 2, 0.25f}, user, layer);
    d.trigger = trigger;
    return world.create_body(d);
  };
  const BodyId near_trigger = wall(-2, 0, 1, true);
  const BodyId near_other_layer = wall(-4, 5, 2, false);
  const BodyId middle = wall(-6, 0, 3, false);
  const BodyId far = wall(-8, 0, 4, false);
  (void)near_other_layer;

  struct Case {
    const char* name;
    LayerMask mask;
    RayOptions options;
    bool disable_middle;
    std::uint64_t expect_user;  // 0: no hit
    float expect_distance;
  };
  // The two options are whether triggers are hit and which body to ignore. With layer 5 masked out
  // and the middle wall ignored or disabled, the first one left is the far wall, at 8 - 0.25 =
  // 7.75.
  const Case cases[] = {
      {"all layers, triggers skipped", kAllLayers, {}, false, 2, 3.75f},
      {"triggers hit when asked", kAllLayers, {true, {}}, false, 1, 1.75f},
      {"layer 5 masked out", ~layer_bit(5), {}, false, 3, 5.75f},
      {"only layer 5", layer_bit(5), {}, false, 2, 3.75f},
      {"ignored body passed through", ~layer_bit(5), {false, middle}, false, 4, 7.75f},
      {"disabled body passed through", ~layer_bit(5), {}, true, 4, 7.75f},
      {"nothing on the mask", layer_bit(9), {}, false, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in each round, so a row that disables the wall does not affect the next one.
    world.set_enabled(middle, !c.disable_middle);
    // The direction is 3 long on purpose: distances must still come out in metres, so 3.75 and not
    // 1.25.
    const auto hit = world.raycast({0, 0, 0}, {0, 0, -3}, 20.0f, c.mask, c.options);
    if (c.expect_user == 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->user_id, c.expect_user);
    EXPECT_NEAR(hit->distance, c.expect_distance, 1e-3f);
    // The ray starts at the origin and runs along -Z, so the hit point's z is the distance
    // negated.
    EXPECT_NEAR(hit->point.z, -c.expect_distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
  }
  world.set_enabled(middle, true);
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}, 1.5f).has_value()) << "beyond the ray's length";
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 20.0f).has_value()) << "zero direction";
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, -1}, 20.0f, kAllLayers, {true, {}})->body, near_trigger);
  // The start at z -7 lies between the middle wall and the far one, whose face is at -7.75.
  EXPECT_EQ(world.raycast({0, 0, -7}, {0, 0, -1}, 20.0f)->body, far);
}

// Each shape answers rays exactly, whatever its size or turn.
TEST(PhysicsRays, ShapesAreHitWhereTheirSurfaceIs) {
  struct Case {
    const char* name;
    ShapeDesc shape;
    Pose pose;
    glm::vec3 origin, direction;
    // The negative value marks rows in which the ray must find nothing; their normal is left empty
    // and is not read.
    float expect_distance;  // < 0: no hit
    glm::vec3 expect_normal;
  };
  const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  // A capsule's height is that of its straight part: radius 0.5 and height 2 put the top at 1.5,
  // so a ray from y 5 travels 3.5. On the lying one, x 1.3 is 0.3 past the straight part, where
  // the round end is 0.4 high, giving 4.6 and the normal (0.6, 0.8). The compound's child sits at
  // -10 - 3 = -13 with its face at -12.5. A ray that starts inside a box does not hit that box.
  const Case cases[] = {
      {"sphere", ShapeDesc::sphere(2.0f), {{0, 0, -10}}, {0, 0, 0}, {0, 0, -1}, 8.0f, {0, 0, 1}},
      {"sphere missed", ShapeDesc::sphere(2.0f), {{0, 3, -10}}, {0, 0, 0}, {0, 0, -1}, -1.0f, {}},
      {"capsule side", ShapeDesc::capsule(0.5f, 2.0f), {{0, 0, -5}}, {0, 0.8f, 0}, {0, 0, -1}, 4.5f, {0, 0, 1}},
      {"capsule cap", ShapeDesc::capsule(0.5f, 2.0f), {{0, 0, 0}}, {0, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},
      {"lying capsule", ShapeDesc::capsule(0.5f, 2.0f), {{0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))},
       {0.6f, 5, 0}, {0, -1, 0}, 4.5f, {0, 1, 0}},
      {"lying capsule, round end", ShapeDesc::capsule(0.5f, 2.0f),
       {{0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))}, {1.3f, 5, 0}, {0, -1, 0},
       5.0f - 0.4f, {0.6f, 0.8f, 0}},
      {"turned box, on its edge", ShapeDesc::box({1, 1, 1}), {{0, 0, -10}, turned}, {0, 0, 0}, {0, 0, -1},
       10.0f - std::sqrt(2.0f), {0.7071f, 0, 0.7071f}},
      {"kilometres of ground", ShapeDesc::box({5000, 1, 5000}), {{0, -1, 0}}, {3000, 0.5f, -4000}, {0, -1, 0}, 0.5f,
       {0, 1, 0}},
      {"compound child", ShapeDesc::compound({{ShapeDesc::box({0.5f, 0.5f, 0.5f}), {{0, 0, -3}}}}), {{0, 0, -10}},
       {0, 0, 0}, {0, 0, -1}, 12.5f, {0, 0, 1}},
      {"from inside a box", ShapeDesc::box({2, 2, 2}), {{0, 0, 0}}, {0, 0, 0}, {0, 0, -1}, -1.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world of its own for each row, so shapes of earlier rows cannot be in the way.
    PhysicsWorld world;
    BodyDesc d;
    d.type = BodyType::static_body;
    d.shape = c.shape;
    d.pose = c.pose;
    world.create_body(d);
    const auto hit = world.raycast(c.origin, c.direction, 50.0f);
    if (c.expect_distance < 0.0f) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, c.expect_distance, 1e-3f);
    // On the edge two faces meet and either one's normal is a right answer, so just the distance
    // is checked there.
    if (std::string(c.name) != "turned box, on its edge") {
      EXPECT_NEAR(glm::dot(hit->normal, c.expect_normal), 1.0f, 1e-3f);
    }
  }
}

TEST(PhysicsRays, HitsStaticTriangleMesh) {
  PhysicsWorld world;
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Two triangles share the diagonal from corner 0 to corner 2.
  mesh->indices = {0, 2, 1, 0, 3, 2};
  BodyDesc d;
  d.type = BodyType::static_body;
  d.shape = ShapeDesc::triangle_mesh(mesh);
  // The vertices are in the body's own space; raised by 1, the surface is 4 below the ray's start
  // at y 5.
  d.pose.position = {0, 1, 0};
  d.user_id = 3;
  world.create_body(d);
  const auto hit = world.raycast({2, 5, 3}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->user_id, 3u);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
  // The sign depends on which side of the triangle counts as its front, so only the axis is
  // checked.
  EXPECT_NEAR(std::abs(hit->normal.y), 1.0f, 1e-3f);

  // And a ball comes to rest on it.
  const BodyId ball = world.create_body(ball_desc({0, 3, 0}, 4));
  for (int i = 0; i < 150; ++i) world.step(kDt);
  // The surface at y 1 plus the ball's radius of 0.5.
  EXPECT_NEAR(world.pose(ball).position.y, 1.5f, 0.05f);
}

// Short steep rays (a wheel's) look only at the triangles filed under the
// cells they cross; long or flat ones walk the mesh's tree. Both must find
// what testing every triangle finds: a bumpy, turned and moved ground of
// uneven triangles, with a wall and an overhang on it.
TEST(PhysicsRays, ShortAndLongRaysOnAMeshFindWhatEveryTriangleWouldGive) {
  auto mesh = std::make_shared<TriangleMesh>();
  // A side of 40 cells gives 41 x 41 vertices and 3200 triangles.
  const int n = 40;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float fx = static_cast<float>(x), fz = static_cast<float>(z);
      // The sine and cosine terms shift the vertices sideways too, so the cells, about 3 by 2.5,
      // differ in size and shape and do not line up with a regular grid.
      mesh->vertices.push_back({fx * 3.0f + 0.7f * std::sin(fz), std::sin(fx * 0.5f) * std::cos(fz * 0.3f) * 2.0f,
                                fz * 2.5f + 0.5f * std::cos(fx)});
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // The next row starts n + 1 = 41 vertices later, since a row of 40 cells has 41 vertices.
      const std::uint32_t a = static_cast<std::uint32_t>(z * (n + 1) + x), b = a + 1, c = a + n + 1, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  // Adds four corners of its own and two triangles over them. The base index has to be read before
  // the corners are appended.
  auto quad = [&](glm::vec3 p, glm::vec3 q, glm::vec3 r, glm::vec3 t) {
    const auto i = static_cast<std::uint32_t>(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), {p, q, r, t});
    mesh->indices.insert(mesh->indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
  };
  // These corners are in the mesh's space; the body's pose turns and moves the wall and the roof
  // with the ground.
  quad({30, -3, 20}, {30, 6, 20}, {30, 6, 60}, {30, -3, 60});   // a wall across x = 30
  quad({50, 3, 30}, {70, 3, 30}, {70, 3, 50}, {50, 3, 50});     // a roof over part of it

  PhysicsWorld world;
  BodyDesc d;
  d.type = BodyType::static_body;
  d.shape = ShapeDesc::triangle_mesh(mesh);
  d.pose.position = {-40, 1, 7};
  d.pose.rotation = glm::angleAxis(0.4f, glm::normalize(glm::vec3(0.1f, 1.0f, 0.05f)));
  world.create_body(d);

  // The triangles stay in mesh space, so the ray is brought to them by the inverse of the body's
  // pose. Turning and moving keep lengths, so a distance found there holds in the world as well.
  const btTransform to_local = btTransform(btQuaternion(d.pose.rotation.x, d.pose.rotation.y, d.pose.rotation.z,
                                                        d.pose.rotation.w),
                                           btVector3(d.pose.position.x, d.pose.position.y, d.pose.position.z))
                                   .inverse();
  // The reference answer: every triangle is tested, with no tree or cells that could leave one
  // out. It returns the distance to the nearest hit, or nothing.
  auto every_triangle = [&](glm::vec3 from, glm::vec3 dir, float len) -> std::optional<float> {
    const glm::vec3 to = from + glm::normalize(dir) * len;
    struct Best final : btTriangleRaycastCallback {
      using btTriangleRaycastCallback::btTriangleRaycastCallback;
      // Fractions along the ray run from 0 to 1, so 2 means that no triangle has been hit.
      float best = 2.0f;
      btScalar reportHit(const btVector3&, btScalar f, int, int) override {
        best = std::min(best, static_cast<float>(f));
        // Bullet takes the returned fraction as its new limit, so triangles further along the ray
        // are skipped from here on.
        return f;
      }
    } cb(to_local * btVector3(from.x, from.y, from.z), to_local * btVector3(to.x, to.y, to.z));
    for (std::size_t t = 0; t < mesh->triangle_count(); ++t) {
      btVector3 tri[3];
      for (int i = 0; i < 3; ++i) {
        const glm::vec3& v = mesh->vertices[mesh->indices[3 * t + i]];
        tri[i] = btVector3(v.x, v.y, v.z);
      }
      cb.processTriangle(tri, 0, static_cast<int>(t));
    }
    if (cb.best > 1.0f) return std::nullopt;
    // The fraction is of the whole ray, so 0.25 on a ray of 8 m means 2 m.
    return cb.best * len;
  };

  // A fixed seed makes the same 3000 rays in every run, so the ray number in a failure message is
  // enough to find it again.
  std::uint32_t seed = 12345;
  auto rnd = [&seed](float lo, float hi) {
    // Unsigned arithmetic wraps at 32 bits by definition, which the sequence relies on.
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly; divided by 2^24 they give a fraction from 0 to just
    // under 1.
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  int hits = 0, misses = 0, steep_hits = 0;
  for (int i = 0; i < 3000; ++i) {
    // Two rays in three are steep, so 2000 take the short kind and 1000 the long one.
    const bool steep = i % 3 != 0;
    const glm::vec3 from{rnd(-60.0f, 120.0f), rnd(-2.0f, 12.0f), rnd(-30.0f, 130.0f)};
    // Steep rays drop by 1 for at most 0.3 sideways on each axis and are 0.5 to 6 m long; the
    // others are 20 to 200 m long and may even point upwards.
    const glm::vec3 dir = steep ? glm::vec3(rnd(-0.3f, 0.3f), -1.0f, rnd(-0.3f, 0.3f))
                                : glm::vec3(rnd(-1.0f, 1.0f), rnd(-0.5f, 0.2f), rnd(-1.0f, 1.0f));
    const float len = steep ? rnd(0.5f, 6.0f) : rnd(20.0f, 200.0f);
    const auto want = every_triangle(from, dir, len);
    const auto got = world.raycast(from, dir, len);
    // A ray that finds something the full search does not, or the other way round, ends the test
    // before either distance is read.
    ASSERT_EQ(got.has_value(), want.has_value()) << "ray " << i << (steep ? " (steep)" : " (long)");
    if (!want) {
      ++misses;
      continue;
    }
    ++hits;
    steep_hits += steep;
    // The rounding error of a fraction grows with the ray, so the tolerance does too: 1 mm up to 1
    // m, 0.2 m at 200 m.
    EXPECT_NEAR(got->distance, *want, 1e-3f * std::max(1.0f, len)) << "ray " << i;
  }
  // The three counts guard against an empty comparison: enough hits of both kinds and enough
  // misses must have occurred for the agreement to mean something.
  EXPECT_GT(steep_hits, 100);
  EXPECT_GT(hits - steep_hits, 100);
  EXPECT_GT(misses, 300);
}

// A bumpy grid of (n x n) cells, two triangles each, at `origin`.
std::shared_ptr<TriangleMesh> bumpy_mesh(int n, glm::vec3 origin, float phase) {
  // Vertices are 1 m apart and at most 0.4 above or below the origin's height. The phase shifts
  // the waves, so meshes of one size still differ in shape.
  auto m = std::make_shared<TriangleMesh>();
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      m->vertices.push_back(origin + glm::vec3(x, 0.4f * std::sin(0.7f * x + phase) * std::cos(0.5f * z), z));
  // A row holds n + 1 vertices; both triangles of a cell use the diagonal from (x, z + 1) to (x +
  // 1, z).
  auto at = [n](int x, int z) { return static_cast<std::uint32_t>(z * (n + 1) + x); };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      m->indices.insert(m->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1),
                                           at(x + 1, z + 1)});
  return m;
}

// Trees built ahead on worker threads are taken by the bodies made of their
// meshes, once each, and collide exactly as the trees a body builds itself.
TEST(PhysicsMeshes, PreparedTreesAreTakenOnceAndCollideAsBuiltOnes) {
  // The three big meshes lie apart along x, 40 m wide with gaps of 40 m between them, and have
  // 3200 triangles each. The small one has 32 and hangs at y 5 beyond their edge.
  const auto a = bumpy_mesh(40, {-100, 0, -20}, 0.0f), b = bumpy_mesh(40, {-20, 0, -20}, 1.0f),
             c = bumpy_mesh(40, {60, 0, -20}, 2.0f), small = bumpy_mesh(4, {0, 5, 40}, 0.0f);
  auto broken = bumpy_mesh(40, {0, 0, 100}, 0.0f);
  // Points far past the last vertex, so this mesh must be turned down before any tree is built
  // from it.
  broken->indices.back() = 1u << 30;
  // Builds the same bodies in the same order with or without the trees made ahead, so that any
  // difference between the two worlds comes from that step.
  auto make = [&](bool prepare) {
    auto w = std::make_unique<PhysicsWorld>();
    if (prepare) {
      w->prepare_meshes({a, b, c, a, small, broken, nullptr});
      EXPECT_EQ(w->prepared_mesh_count(), 3u) << "the three big well-formed meshes, the repeated one once";
    }
    std::uint64_t user = 10;
    // The first mesh is used twice, but its tree was prepared once: the first body takes it and
    // the second has to build its own.
    for (const auto& m : {a, a, b, c, small}) {
      BodyDesc d;
      d.type = BodyType::static_body;
      d.shape = ShapeDesc::triangle_mesh(m);
      // Ids run from 11 to 15, so two bodies made of the same mesh can still be told apart.
      d.user_id = ++user;
      w->create_body(d);
    }
    if (prepare) {
      EXPECT_EQ(w->prepared_mesh_count(), 0u) << "every prepared tree was taken";
    }
    return w;
  };
  const auto built = make(false), prepared = make(true);
  int hits = 0;
  // The rays cover all four meshes and the gaps between them, so misses are compared as well as
  // hits.
  for (float x = -105.0f; x <= 105.0f; x += 3.7f)
    for (float z = -25.0f; z <= 50.0f; z += 2.9f) {
      const auto h1 = built->raycast({x, 20, z}, {0.1f, -1, 0.05f}, 50.0f);
      const auto h2 = prepared->raycast({x, 20, z}, {0.1f, -1, 0.05f}, 50.0f);
      ASSERT_EQ(h1.has_value(), h2.has_value()) << x << "," << z;
      if (!h1) continue;
      ++hits;
      // The first mesh is there twice in the same place, so equal ids also mean that both worlds
      // settle that tie the same way.
      EXPECT_EQ(h1->user_id, h2->user_id);
      // Compared exactly, with no tolerance: the two trees must lead to identical results, not
      // just to close ones.
      EXPECT_EQ(h1->point, h2->point);
      EXPECT_EQ(h1->normal, h2->normal);
    }
  EXPECT_GT(hits, 300);
  // A ball rolling down the bumps takes the same path on both.
  BodyId balls[2];
  PhysicsWorld* worlds[2] = {built.get(), prepared.get()};
  // The start lies above the second mesh, which spans x -20 to 20 and z -20 to 20.
  for (int i = 0; i < 2; ++i) balls[i] = worlds[i]->create_body(ball_desc({-5.3f, 3, 1.7f}, 99));
  for (int s = 0; s < 200; ++s)
    for (PhysicsWorld* w : worlds) w->step(kDt);
  // Small differences would build up over 200 steps of contacts, so exact equality at the end
  // covers the whole path.
  EXPECT_EQ(built->pose(balls[0]).position, prepared->pose(balls[1]).position);
  // The bumps are at most 0.4 high and the radius is 0.5, so a ball lying on them has its centre
  // at 0.9 or lower.
  EXPECT_LT(built->pose(balls[0]).position.y, 1.0f) << "the ball lies on the mesh";

  PhysicsWorld dropped;
  dropped.prepare_meshes({a, b});
  EXPECT_EQ(dropped.prepared_mesh_count(), 2u);
  // No body was made from these two trees, so they would stay until cleared.
  dropped.clear_prepared_meshes();
  EXPECT_EQ(dropped.prepared_mesh_count(), 0u);
  // The small mesh does not count towards the work to be shared, which leaves a single big one.
  dropped.prepare_meshes({a, small});
  EXPECT_EQ(dropped.prepared_mesh_count(), 0u) << "one big mesh alone gains nothing from a thread";
}

// A group of rays (a car's wheels) gives what each ray gives alone, with
// bodies of every kind around: boxes, a ball, a mesh, a trigger, a disabled
// body, a layer left out of the mask and the body the rays ignore.
TEST(PhysicsRays, AGroupOfRaysFindsWhatEachFindsAlone) {
  PhysicsWorld world;
  auto mesh = std::make_shared<TriangleMesh>();
  // The corners have different heights, from -0.5 to 0.5, so neighbouring rays get different
  // distances from the ground.
  mesh->vertices = {{-30, 0, -30}, {30, 0.5f, -30}, {30, -0.5f, 30}, {-30, 0, 30}};
  mesh->indices = {0, 2, 1, 0, 3, 2};
  BodyDesc ground;
  ground.type = BodyType::static_body;
  ground.shape = ShapeDesc::triangle_mesh(mesh);
  world.create_body(ground);
  std::vector<BodyId> bodies;
  // Body 4 is the trigger and 7 is on the layer left out; 9 is disabled and 3 is ignored further
  // down. Odd ones are boxes that grow taller with i, even ones are balls. The world is never
  // stepped, so the dynamic ones stay where they are put.
  for (int i = 0; i < 12; ++i) {
    BodyDesc d;
    d.type = i % 3 == 0 ? BodyType::dynamic : BodyType::static_body;
    d.shape = i % 2 ? ShapeDesc::box({0.8f, 0.3f + 0.1f * i, 0.6f}) : ShapeDesc::sphere(0.5f);
    d.pose.position = {-12.0f + 2.1f * i, 0.6f + 0.05f * i, (i % 4) * 1.3f - 2.0f};
    d.trigger = i == 4;
    d.layer = i == 7 ? 5 : 0;
    d.user_id = 100 + i;
    bodies.push_back(world.create_body(d));
  }
  world.set_enabled(bodies[9], false);
  RayOptions options;
  options.ignore = bodies[3];
  // Everything except layer 5, which takes out body 7 alone.
  const LayerMask mask = kAllLayers & ~layer_bit(5);
  int hits = 0;
  for (float x = -14.0f; x < 14.0f; x += 0.37f)
    for (float z = -3.0f; z < 3.0f; z += 0.53f) {
      // Four starts in a rectangle of 1.6 by 2.6 m at height 2. With a length of 2.5 the nearly
      // vertical rays end at about y -0.5.
      const std::array<glm::vec3, 4> wheels{glm::vec3(x - 0.8f, 2.0f, z - 1.3f), glm::vec3(x + 0.8f, 2.0f, z - 1.3f),
                                           glm::vec3(x - 0.8f, 2.0f, z + 1.3f), glm::vec3(x + 0.8f, 2.0f, z + 1.3f)};
      const glm::vec3 down = glm::normalize(glm::vec3(0.05f, -1.0f, 0.02f));
      std::array<std::optional<RayHit>, 4> group;
      // Results are written by position: entry i belongs to start i and stays empty when that ray
      // finds nothing.
      world.raycast_group(wheels, down, 2.5f, mask, options, group);
      for (std::size_t i = 0; i < wheels.size(); ++i) {
        // The same start, direction, length, mask and options, so the grouping is the one thing
        // that differs.
        const auto alone = world.raycast(wheels[i], down, 2.5f, mask, options);
        ASSERT_EQ(group[i].has_value(), alone.has_value()) << x << "," << z << " wheel " << i;
        if (!alone) continue;
        ++hits;
        EXPECT_EQ(group[i]->body, alone->body);
        EXPECT_EQ(group[i]->user_id, alone->user_id);
        EXPECT_FLOAT_EQ(group[i]->distance, alone->distance);
        EXPECT_EQ(group[i]->normal, alone->normal);
      }
    }
  // Makes sure the comparison was not made of misses.
  EXPECT_GT(hits, 1000);
}

TEST(PhysicsRays, CameraRayThroughScreenPoints) {
  // Camera at the origin turned 90 degrees left: it looks along -X.
  const Pose cam{{0, 2, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))};
  const glm::vec2 screen{1280, 720};
  // The middle of the screen gives the camera's forward direction, and the ray starts at the
  // camera's position.
  const Ray centre = camera_ray(cam, 60.0f, screen * 0.5f, screen);
  EXPECT_NEAR(centre.direction.x, -1.0f, 1e-4f);
  EXPECT_NEAR(centre.origin.y, 2.0f, 1e-6f);
  // Top centre of the screen is half the vertical field of view above forward.
  const Ray top = camera_ray(cam, 60.0f, {640, 0}, screen);
  EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), 30.0f, 1e-2f);
  // Right edge: to the camera's right, which is world -Z here.
  const Ray right = camera_ray(cam, 60.0f, {1280, 360}, screen);
  // Half the view is tan 30 = 0.577 high and, at 16:9, 1.026 wide, so the direction's z is about
  // -0.72 once it has unit length.
  EXPECT_LT(right.direction.z, -0.5f);
  EXPECT_NEAR(glm::length(right.direction), 1.0f, 1e-5f);
  // A screen without size has no point to aim through; the answer falls back to straight ahead
  // instead of dividing by zero.
  const Ray degenerate = camera_ray(cam, 60.0f, {10, 10}, {0, 0});
  EXPECT_NEAR(degenerate.direction.x, -1.0f, 1e-4f);
}

// --- bodies ---------------------------------------------------------------

TEST(PhysicsBodies, HandlesStopResolvingAfterDestroyEvenWhenTheSlotIsReused) {
  PhysicsWorld world;
  const BodyId first = world.create_body(ball_desc({0, 0, 0}, 1));
  world.destroy_body(first);
  const BodyId second = world.create_body(ball_desc({0, 0, 0}, 2));
  // The index alone does not identify a body: both handles have the same one, and still the older
  // must stop resolving.
  EXPECT_EQ(second.index, first.index);
  EXPECT_FALSE(world.valid(first));
  EXPECT_TRUE(world.valid(second));
  // A handle that no longer resolves reads as user id 0.
  EXPECT_EQ(world.user_id(first), 0u);
  // Were the index all that counted, this would rename the second body and the destroy below would
  // remove it.
  world.set_user_id(first, 99);  // ignored
  EXPECT_EQ(world.user_id(second), 2u);
  world.destroy_body(first);  // ignored
  EXPECT_EQ(world.body_count(), 1u);
  // A default handle belongs to no body.
  EXPECT_FALSE(world.valid(BodyId{}));
}

TEST(PhysicsBodies, GravityPerBodyAndGlobal) {
  PhysicsWorld world;
  const BodyId falls = world.create_body(ball_desc({0, 100, 0}, 1));
  BodyDesc floating = ball_desc({5, 100, 0}, 2);
  floating.gravity = false;
  const BodyId floats = world.create_body(floating);
  for (int i = 0; i < 50; ++i) world.step(kDt);  // 1 s
  // One second at 9.81 from rest.
  EXPECT_NEAR(world.velocity(falls).y, -9.81f, 0.05f);
  EXPECT_NEAR(world.pose(floats).position.y, 100.0f, 1e-4f);

  world.set_gravity({0, -15, 0});
  EXPECT_EQ(world.gravity(), glm::vec3(0, -15, 0));
  // The floating body is still at rest here, so after one more second it has just the new
  // gravity's 15.
  world.set_gravity_enabled(floats, true);
  for (int i = 0; i < 50; ++i) world.step(kDt);
  EXPECT_NEAR(world.velocity(floats).y, -15.0f, 0.05f);
  // The two seconds add up: 9.81 + 15 = 24.81.
  EXPECT_NEAR(world.velocity(falls).y, -24.81f, 0.05f);
  world.set_gravity_enabled(falls, false);
  // Switching gravity off stops the gain in speed but keeps the speed the body has.
  const float vy = world.velocity(falls).y;
  world.step(kDt);
  EXPECT_NEAR(world.velocity(falls).y, vy, 1e-4f);
}

TEST(PhysicsBodies, FrozenAxesDoNotMoveOrTurnUntilCleared) {
  PhysicsWorld world;
  BodyDesc d;
  d.shape = ShapeDesc::box({0.5f, 0.5f, 0.5f});
  d.gravity = false;
  // Only x is held, so the y part of the push below must still move the body.
  d.freeze_position = {true, false, false};
  d.freeze_rotation = {true, true, true};
  const BodyId b = world.create_body(d);
  // The point is half a metre off the centre in z, so without the frozen rotation this push would
  // also turn the body.
  world.add_impulse_at(b, {10, 10, 0}, {0, 0, 0.5f});
  for (int i = 0; i < 10; ++i) world.step(kDt);
  const Pose p = world.pose(b);
  EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);
  EXPECT_GT(p.position.y, 0.5f);
  // A w of 1 or -1 means no turn; both signs stand for the same rotation.
  EXPECT_NEAR(std::abs(p.rotation.w), 1.0f, 1e-5f);

  world.clear_freeze(b);
  EXPECT_FALSE(world.frozen_rotation(b).x);
  // The same kind of push now shows both effects: the body moves along x and its w drops below 1.
  world.add_impulse_at(b, {10, 0, 0}, {0, 0, 0.5f});
  for (int i = 0; i < 10; ++i) world.step(kDt);
  EXPECT_GT(world.pose(b).position.x, 0.5f);
  EXPECT_LT(std::abs(world.pose(b).rotation.w), 0.9999f);
}

TEST(PhysicsBodies, KinematicBodyHoldsStillUntilMadeDynamic) {
  PhysicsWorld world;
  world.create_body(ground_desc());
  BodyDesc d = ball_desc({0, 5, 0}, 1);
  d.type = BodyType::kinematic;
  const BodyId b = world.create_body(d);
  for (int i = 0; i < 20; ++i) world.step(kDt);
  EXPECT_NEAR(world.pose(b).position.y, 5.0f, 1e-5f);
  // A kinematic body reads as mass 0, but the 2 kg it was described with are kept and come back
  // when it turns dynamic.
  EXPECT_EQ(world.mass(b), 0.0f);
  world.set_type(b, BodyType::dynamic);
  EXPECT_EQ(world.type(b), BodyType::dynamic);
  EXPECT_FLOAT_EQ(world.mass(b), 2.0f);
  for (int i = 0; i < 100; ++i) world.step(kDt);
  // From y 5 the fall of 4.5 m takes just under 1 s, so after 2 s the ball is at rest.
  EXPECT_NEAR(world.pose(b).position.y, 0.5f, 0.05f);
}

TEST(PhysicsBodies, PoseIsTheOriginEvenWithAnOffsetCentreOfMass) {
  PhysicsWorld world;
  BodyDesc d;
  d.shape = ShapeDesc::box({1, 0.5f, 2});
  // The offset is given in the body's own space, so in the world it has to be turned with the body
  // before it is added to the position.
  d.center_of_mass = {0, -0.4f, 0.3f};
  d.gravity = false;
  d.pose = {{3, 4, 5}, glm::angleAxis(0.5f, glm::vec3(0, 1, 0))};
  const BodyId b = world.create_body(d);
  Pose p = world.pose(b);
  // The pose must be the one given and not the position of the centre of mass, which is half a
  // metre away.
  EXPECT_NEAR(glm::length(p.position - d.pose.position), 0.0f, 1e-5f);
  // The absolute value accepts a rotation and its negative, which turn a body alike.
  EXPECT_NEAR(std::abs(glm::dot(p.rotation, d.pose.rotation)), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(world.center_of_mass(b) - (d.pose.position + d.pose.rotation * d.center_of_mass)), 0.0f,
              1e-5f);
  // A push through the centre of mass does not turn it.
  world.add_impulse(b, {0, 0, 10});
  for (int i = 0; i < 10; ++i) world.step(kDt);
  EXPECT_NEAR(glm::length(world.angular_velocity(b)), 0.0f, 1e-5f);
  // Setting a pose also means the origin, so what is written is what reads back.
  world.set_pose(b, {{0, 0, 0}, {}});
  EXPECT_NEAR(glm::length(world.pose(b).position), 0.0f, 1e-5f);
}

TEST(PhysicsBodies, BadDescriptionsFallBackToSomethingThatWorks) {
  PhysicsWorld world;
  // Three problems at once: a mesh shape on a body that is dynamic by default, no mesh behind it,
  // and a negative mass. The handle must still be valid, and the body ends up static.
  BodyDesc moving_mesh;
  moving_mesh.shape = ShapeDesc::triangle_mesh(nullptr);
  moving_mesh.mass = -3.0f;
  const BodyId a = world.create_body(moving_mesh);
  EXPECT_TRUE(world.valid(a));
  EXPECT_EQ(world.type(a), BodyType::static_body);

  BodyDesc bad_mass = ball_desc({0, 0, 0}, 1);
  bad_mass.mass = 0.0f;
  bad_mass.layer = 40;
  const BodyId b = world.create_body(bad_mass);
  // A mass of 0 on a dynamic body becomes 1, and layer 40, which does not exist, becomes 0.
  EXPECT_FLOAT_EQ(world.mass(b), 1.0f);
  EXPECT_EQ(world.layer(b), 0);
  // One step proves that the repaired body really is simulated and gains speed downwards.
  world.step(kDt);
  EXPECT_LT(world.velocity(b).y, 0.0f);
}

TEST(PhysicsBodies, StepHooksRunAroundTheStep) {
  // Writes down the step count seen by both hooks: 0 before and 1 after show that the count goes
  // up in between.
  struct Recorder : StepHook {
    std::vector<std::string> calls;
    std::size_t events_seen_after = 0;
    void before_step(PhysicsWorld& w, float dt) override {
      calls.push_back("before " + std::to_string(w.step_count()) + " " + std::to_string(dt));
    }
    void after_step(PhysicsWorld& w, float) override {
      calls.push_back("after " + std::to_string(w.step_count()));
      // The events of the step must already be readable in this hook; the one expected is the ball
      // touching the ground.
      events_seen_after += w.events().size();
    }
  } rec;
  // Declared after the recorder, so the world is destroyed first and never holds a pointer to a
  // hook that is gone.
  PhysicsWorld world;
  world.create_body(ground_desc());
  world.create_body(ball_desc({0, 0.5f, 0}, 1));
  world.add_step_hook(&rec);
  world.add_step_hook(&rec);  // once only
  world.step(kDt);
  world.step(0.0f);  // no step
  world.remove_step_hook(&rec);
  world.step(kDt);
  // Two calls in all cover three rules: adding a hook twice runs it once, a step of length 0 runs
  // none, and a removed hook hears nothing of the last step.
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0], "before 0 " + std::to_string(kDt));
  EXPECT_EQ(rec.calls[1], "after 1");
  EXPECT_EQ(rec.events_seen_after, 1u);
}

}  // namespace
}  // namespace rf::physics
