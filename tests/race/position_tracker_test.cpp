// The lap and position trackers on a small ring of ten sensors: laps counted
// over the start line (and discounted when driven backwards), the order of
// cars by lap, sensor and progress, the player's position picture and a
// computer car's position marker.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "race/Computer_Car_Script.h"
#include "race/player_pos_gui.h"
#include "race/position_sensor.h"
#include "support/harness.h"

namespace rf {
namespace {

constexpr int kSensors = 10;  // numbered 0..9
// Neighbouring sensors are 36 degrees apart, a straight distance of about 61.8.
constexpr float kRadius = 100.0f;

// Takes fractional sensor numbers, so a car can stand between two sensors: 2.5 gives a quarter
// turn, the point (0, 0, 100). Whole numbers land exactly on a sensor.
glm::vec3 on_ring(float sensor) {
  const float a = sensor / kSensors * 6.2831853f;
  return {kRadius * std::cos(a), 0.0f, kRadius * std::sin(a)};
}

// Builds the ring before each test. The cars are added by the tests themselves, and their trackers
// only notice a new place once frames have run.
class Ring : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < kSensors; ++i) add_sensor(i, on_ring(static_cast<float>(i)));
  }
  GameObject* add_sensor(int number, glm::vec3 at) {
    GameObject* s = h.engine.create(std::string(kPositionSensorName));
    s->set_position(at);
    s->add<position_sensor>()->positionnumber = number;
    return s;
  }
  // Makes a car with the given tracker type, so the player's and the computer cars' trackers run
  // on the same ring. The tracker is given the highest sensor number, 9, and not the count of 10,
  // because numbering starts at 0.
  template <class T>
  T* car(float sensor) {
    GameObject* c = h.engine.create("Car");
    c->set_position(on_ring(sensor));
    auto* t = c->add<T>();
    t->numberofpositions = kSensors - 1;
    return t;
  }
  // Puts the car by a sensor and lets its tracker notice (the lap update reads
  // the nearest sensor of the frame before).
  void drive(PositionTracker& t, float sensor) {
    t.object().set_position(on_ring(sensor));
    h.frames(2);
  }
  test::Harness h;
};

TEST_F(Ring, CrossingTheLineForwardsCountsALap) {
  auto* t = car<Computer_Car_Script>(7.0f);
  h.frames(2);
  EXPECT_EQ(t->positionn, 7);
  // The step from 9 to 0 is the forward crossing that takes the lap from 1 to 2.
  for (float s : {8.0f, 9.0f, 0.0f, 1.0f}) drive(*t, s);
  EXPECT_EQ(t->currentlap, 2);
  EXPECT_EQ(t->numbergoneback, 0);
  // Sensors in between may be skipped: 1, 5, 9, 0 still counts, because the car is seen at 9 and
  // then at 0.
  for (float s : {5.0f, 9.0f, 0.0f}) drive(*t, s);
  EXPECT_EQ(t->currentlap, 3);
}

TEST_F(Ring, BackwardsOverTheLineIsMadeUpBeforeTheNextLapCounts) {
  auto* t = car<Computer_Car_Script>(1.0f);
  h.frames(2);
  drive(*t, 0.0f);
  // Going from 0 to 9 is a backward crossing. It leaves currentlap at 1 and raises numbergoneback
  // instead, so the counted lap is 1 - 1 = 0.
  drive(*t, 9.0f);
  EXPECT_EQ(t->numbergoneback, 1);
  EXPECT_EQ(t->counted_lap(), 0);
  drive(*t, 0.0f);  // forwards again: only cancels the backward crossing
  EXPECT_EQ(t->numbergoneback, 0);
  EXPECT_EQ(t->currentlap, 1);
  for (float s : {3.0f, 6.0f, 9.0f, 0.0f}) drive(*t, s);  // round again: nothing to make up, a lap
  EXPECT_EQ(t->currentlap, 2);
}

TEST_F(Ring, ProgressIsMeasuredBetweenTheSensorsAroundTheNearest) {
  auto* t = car<Computer_Car_Script>(4.25f);
  h.frames(2);
  ASSERT_EQ(t->positionn, 4);
  // Progress is the straight distance from the previous sensor as a percentage of the distance
  // between the two neighbours. At 4.25 that is about 76.5 / 117.6, or 65.1; it isn't 62.5,
  // because chords are measured and not arcs.
  const float expected = glm::distance(on_ring(3), on_ring(4.25f)) / glm::distance(on_ring(5), on_ring(3)) * 100.0f;
  EXPECT_NEAR(t->positionpercenage, expected, 1e-3f);
  // At the ends of the ring the neighbours wrap: around 0 they are 9 and 1.
  drive(*t, 0.1f);
  // Here the measure runs from sensor 9 to sensor 1, giving about 67.7 / 117.6, or 57.6.
  const float at_zero = glm::distance(on_ring(9), on_ring(0.1f)) / glm::distance(on_ring(1), on_ring(9)) * 100.0f;
  EXPECT_NEAR(t->positionpercenage, at_zero, 1e-3f);
}

TEST_F(Ring, ANeighbourNumberNoSensorCarriesKeepsTheLastProgress) {
  auto* t = car<Computer_Car_Script>(4.25f);
  h.frames(2);
  const float before = t->positionpercenage;
  // Sensor 5 is the upper neighbour of sensor 4, so removing it leaves progress around 4 with
  // nothing to measure against.
  for (GameObject* o : h.engine.all_objects())
    if (auto* s = o->get<position_sensor>(); s && s->positionnumber == 5) h.engine.destroy(o);
  h.frames(1);
  // Sensor 4 is still the nearest at 3.9, so the sensor number holds. With sensor 5 present the
  // progress would have dropped from about 65.1 to 47.5, which is how a kept value shows.
  t->object().set_position(on_ring(3.9f));
  h.frames(2);
  EXPECT_EQ(t->positionn, 4);
  EXPECT_FLOAT_EQ(t->positionpercenage, before);
}

TEST_F(Ring, OfTwoSensorsEquallyNearTheEarlierOneWins) {
  // A second sensor numbered 6 exactly where sensor 2 stands, made later.
  add_sensor(6, on_ring(2.0f));
  // The car is at distance 0 from both sensors, so only the order of creation separates them; a
  // later one winning a tie would give 6.
  auto* t = car<Computer_Car_Script>(2.0f);
  h.frames(2);
  EXPECT_EQ(t->positionn, 2);
}

TEST(Tracker, WithoutSensorsLapAndProgressStayAsTheyAre) {
  test::Harness h;
  GameObject* c = h.engine.create("Car");
  auto* t = c->add<Computer_Car_Script>();
  t->numberofpositions = 9;
  // A marker value that would be lost if progress were recomputed or reset without a sensor to
  // measure from.
  t->positionpercenage = 42.0f;
  h.frames(5);
  c->set_position({50, 0, 0});
  h.frames(5);
  EXPECT_EQ(t->currentlap, 1);
  EXPECT_EQ(t->positionn, 0);
  EXPECT_FLOAT_EQ(t->positionpercenage, 42.0f);
  EXPECT_FALSE(t->closest);
}

TEST(TrackerOrder, ByCountedLapThenSensorThenProgress) {
  struct Side {
    int lap, back, sensor;
    float percent;
  };
  // The b side is listed first in each row, followed by a, and the two flags follow the same
  // order.
  struct Case {
    const char* what;
    Side b, a;
    bool b_ahead, a_ahead;
  };
  // The lap compared is lap minus back. In the second row b has 2 - 1 = 1, level with a, so sensor
  // 9 against 1 decides; in the last row 3 - 1 equals 2 and the rest ties as well.
  const Case cases[] = {
      {"a later lap wins over any sensor", {2, 0, 1, 10}, {1, 0, 9, 90}, true, false},
      {"laps driven backwards count against", {2, 1, 9, 90}, {1, 0, 1, 10}, true, false},
      {"same counted lap: the higher sensor", {1, 0, 6, 5}, {1, 0, 5, 95}, true, false},
      {"same sensor: more progress", {1, 0, 5, 60}, {1, 0, 5, 40}, true, false},
      {"exactly equal: neither is ahead", {2, 0, 5, 50}, {2, 0, 5, 50}, false, false},
      {"equal after making up a lap", {3, 1, 4, 20}, {2, 0, 4, 20}, false, false},
  };
  test::Harness h;
  auto* a = h.engine.create("A")->add<Computer_Car_Script>();
  auto* b = h.engine.create("B")->add<Computer_Car_Script>();
  for (const Case& c : cases) {
    // No frames run in this test, so the trackers don't overwrite the values set here.
    auto set = [](PositionTracker& t, const Side& s) {
      t.currentlap = s.lap;
      t.numbergoneback = s.back;
      t.positionn = s.sensor;
      t.positionpercenage = s.percent;
    };
    set(*b, c.b);
    set(*a, c.a);
    // Both directions are asked, since a tie must answer false both ways; otherwise two level cars
    // would each count the other as ahead.
    EXPECT_EQ(PositionTracker::is_ahead(*b, *a), c.b_ahead) << c.what;
    EXPECT_EQ(PositionTracker::is_ahead(*a, *b), c.a_ahead) << c.what;
  }
}

TEST_F(Ring, EveryTrackerCountsTheCarsAheadOfIt) {
  auto* player = car<player_pos_gui>(2.3f);
  auto* c1 = car<Computer_Car_Script>(2.6f);  // same sensor, further on
  auto* c2 = car<Computer_Car_Script>(5.0f);
  auto* c3 = car<Computer_Car_Script>(1.0f);
  // A tracker counts only the cars it has been given, so each list leaves out its own car, and the
  // computer cars get the player separately through playercar.
  player->computercars = {c1, c2, c3};
  c1->othercomputercars = {c2, c3};
  c2->othercomputercars = {c1, c3};
  c3->othercomputercars = {c1, c2};
  for (Computer_Car_Script* c : {c1, c2, c3}) c->playercar = &player->object();
  h.frames(3);
  // raceposition is the number of cars ahead, so the leader has 0. The starting places 5.0, 2.6,
  // 2.3 and 1.0 give 0, 1, 2 and 3.
  EXPECT_EQ(c2->raceposition, 0);
  EXPECT_EQ(c1->raceposition, 1);
  EXPECT_EQ(player->raceposition, 2);
  EXPECT_EQ(c3->raceposition, 3);
  // The last car laps them all.
  for (float s : {3.0f, 6.0f, 8.0f, 9.0f, 0.0f, 5.5f}) drive(*c3, s);
  // Passing from 9 to 0 put this car on lap 2, which outranks the sensors of the others, still on
  // lap 1. The player drops from two cars ahead to three.
  EXPECT_EQ(c3->raceposition, 0);
  EXPECT_EQ(player->raceposition, 3);
  // A car that is gone no longer counts.
  h.engine.destroy(&c3->object());
  h.frames(2);
  EXPECT_EQ(player->raceposition, 2);
}

TEST_F(Ring, AComputerCarShowsItsPositionOnItsMarker) {
  RenderSystem rs(h.engine, render::create_null_renderer());
  std::vector<render::MaterialHandle> places;
  // Two materials for three cars, so the last position, 2, has no entry in the list.
  for (int i = 0; i < 2; ++i) places.push_back(rs.renderer().create_material("Unlit"));
  auto* leader = car<Computer_Car_Script>(6.0f);
  auto* follower = car<Computer_Car_Script>(3.0f);
  auto* third = car<Computer_Car_Script>(1.0f);
  leader->othercomputercars = {follower, third};
  follower->othercomputercars = {leader, third};
  third->othercomputercars = {leader, follower};
  std::vector<MeshRenderer*> marks;
  for (Computer_Car_Script* c : {leader, follower, third}) {
    GameObject* m = h.engine.create("Marker", &c->object());
    marks.push_back(m->add<MeshRenderer>());
    c->objecttochangetexture = m;
    c->positionTextures = places;
  }
  h.frames(3);
  EXPECT_TRUE(marks[0]->enabled());
  // The position is used directly as the index: 0 picks the first material and 1 the second.
  EXPECT_EQ(marks[0]->material, places[0]);
  EXPECT_EQ(marks[1]->material, places[1]);
  EXPECT_FALSE(marks[2]->enabled()) << "a third place without a material shows nothing";
  // The follower's position still has a material, so the marker goes dark because of the switch
  // alone.
  follower->textureEnabled = false;
  h.frames(1);
  EXPECT_FALSE(marks[1]->enabled());
}

TEST_F(Ring, ThePlayersPositionPictureIsDrawnInTheInterfacePass) {
  RenderSystem rs(h.engine, render::create_null_renderer());
  auto* player = car<player_pos_gui>(2.0f);
  auto* ahead = car<Computer_Car_Script>(4.0f);
  player->computercars = {ahead};
  // Indexed by the number of cars ahead: one car at sensor 4 against the player's 2 selects the
  // second entry.
  player->PosTextures = {{"", {1, 0.8f, 0.2f, 1}, "1ST"}, {"", {0.8f, 0.8f, 0.9f, 1}, "2ND"}};
  player->position_x = 1030;
  player->position_y = 18;
  player->position_width = 120;
  player->position_height = 78;
  h.frames(3);
  // Returns the first text in the current draw list, or an empty string when no text was drawn.
  auto badge_text = [] {
    for (const ui::DrawItem& it : gui::draw_list().items)
      if (const ui::DrawText* t = it.as_text()) return t->text;
    return std::string();
  };
  EXPECT_EQ(badge_text(), "2ND");
  // Drawn on the reference screen, stretched to the window's share of it.
  const ui::DrawItem& box = gui::draw_list().items.front();
  // The picture's place is given for a screen 1280 wide; in a window 640 wide, x would be 515 and
  // the width 60.
  const glm::vec2 screen(ui::screen_size());
  EXPECT_NEAR(box.rect.x, 1030.0f * screen.x / 1280.0f, 0.5f);
  EXPECT_NEAR(box.rect.w, 120.0f * screen.x / 1280.0f, 0.5f);

  // At sensor 5 the player passes the other car at 4, so the count ahead falls to 0 and the first
  // entry is shown.
  drive(*player, 5.0f);
  h.frames(1);  // the order reads the sensor of the frame before
  EXPECT_EQ(badge_text(), "1ST");
  // A place beyond the pictures, or the picture switched off, draws nothing.
  drive(*ahead, 7.0f);
  h.frames(1);
  // The other car, now at 7, leads again, so the player's index is 1 while only entry 0 remains.
  player->PosTextures.resize(1);
  h.frames(1);
  EXPECT_TRUE(gui::draw_list().items.empty());
  // The second entry is put back first, so the empty list below can only come from showgui being
  // off.
  player->PosTextures.push_back({"", {1, 1, 1, 1}, "2ND"});
  player->showgui = false;
  h.frames(1);
  EXPECT_TRUE(gui::draw_list().items.empty());
}

}  // namespace
}  // namespace rf
