// The race driven from the keyboard the way a person drives it: a timeline
// of key presses played by the scripted keyboard player (--keys), in the real
// race scene, headless. A short tap of an arrow at speed nudges the car and
// keeps it on the road; the race report measures what the player saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/vehicle/car.h"
#include "race/level/track_geometry.h"
#include "race/race_layers.h"
#include "runner/key_script.h"
#include "support/race_run.h"

namespace rf {
namespace {

using test::RaceRun;

// The straightest stretch of `metres` on the track after the start.
float straightest(const level::TrackPath& path, float from, float to, float metres) {
  float best = from, best_turn = 1e9f;
  for (float s = from; s + metres <= to; s += 10.0f) {
    const float turn = path.turn_between(s, s + metres);
    if (turn < best_turn) best_turn = turn, best = s;
  }
  return best;
}

// Offsets of the player's car from the road's centre line, m (right
// positive), one a frame from the tap on.
struct Drive {
  std::vector<double> t;
  std::vector<float> offset;
  float half_road = 0.0f;
  float speed_kmh = 0.0f;  // as the tap began
};

constexpr double kPlaceAt = 1.0, kTapAt = 2.0;

// Puts the player's car on the middle of the level's straightest stretch at
// `kmh` with the gas held, lets it settle for a second, then taps `key` for
// `tap` seconds (no key: the same drive untouched) and follows it.
Drive drive_with_tap(int level_no, float kmh, const char* key, double tap, double follow) {
  const level::LevelTemplate& lt = test::shipped_levels().at(level_no);
  const level::TrackPath path(lt.track);
  RaceRun r(level_no);
  EXPECT_TRUE(r.started);
  std::string text = "0 down Up\n";
  if (key) text += std::to_string(kTapAt) + " down " + key + "\n" + std::to_string(kTapAt + tap) + " up " + key + "\n";
  std::string error;
  auto script = KeyScript::parse(text, error);
  EXPECT_TRUE(script) << error;
  r.run->set_key_script(std::move(*script));
  KeyScript& keys = *r.run->key_script();
  EXPECT_TRUE(r.until([&] { return keys.race_seconds() >= kPlaceAt; }, 12.0));

  const float metres = kmh / 3.6f * static_cast<float>(kTapAt - kPlaceAt + tap + follow) + 40.0f;
  const float s0 = straightest(path, lt.start.at + 50.0f, std::min(lt.finish, path.length()) - 50.0f, metres);
  const level::TrackFrame f = path.frame(s0);
  Drive out;
  out.half_road = 0.5f * lt.track.width;
  GameObject* car = r.player();
  EXPECT_TRUE(car);
  if (!car) return out;
  r.place(*car, f.point(0.0f, 0.6f), f.rotation(), f.tangent * (kmh / 3.6f));
  EXPECT_TRUE(r.until([&] { return keys.race_seconds() >= kTapAt; }, 5.0));
  out.speed_kmh = car->get<CarController>()->speed();
  while (keys.race_seconds() < kTapAt + tap + follow) {
    r.frames(1);
    car = r.player();
    if (!car) break;
    const level::TrackFrame here = path.frame(path.nearest(car->position()));
    out.t.push_back(keys.race_seconds());
    out.offset.push_back(glm::dot(car->position() - here.position, here.flat_right));
  }
  return out;
}

// A level's sharpest bend between its start and finish: where it begins
// and ends (the stretch around its sharpest 30 m that keeps turning the same
// way at a third of that rate or more), how far the road turns over it
// (radians, left positive) and the arrow that follows it.
struct Bend {
  float from = 0.0f, to = 0.0f, turn = 0.0f;
  const char* key = "Left";
};
float signed_turn(const level::TrackPath& path, float a, float b) {
  const glm::vec3 t0 = path.frame(a).tangent, t1 = path.frame(b).tangent;
  return std::atan2(t1.x * t0.z - t1.z * t0.x, t0.x * t1.x + t0.z * t1.z);
}
Bend sharpest_bend(const level::LevelTemplate& lt, const level::TrackPath& path) {
  const float first = lt.start.at + 80.0f;
  const float last = (lt.finish > 0.0f ? std::min(lt.finish, path.length()) : path.length()) - 80.0f;
  float at = first, peak = 0.0f;
  for (float s = first; s < last; s += 5.0f)
    if (const float t = std::abs(signed_turn(path, s, s + 30.0f)); t > peak) peak = t, at = s;
  const float sign = signed_turn(path, at, at + 30.0f) > 0.0f ? 1.0f : -1.0f;
  const float enough = peak / 3.0f / 3.0f;  // per 10 m
  Bend b{at, at + 30.0f};
  while (b.from - 5.0f > first && signed_turn(path, b.from - 10.0f, b.from) * sign > enough) b.from -= 5.0f;
  while (b.to + 5.0f < last && signed_turn(path, b.to, b.to + 10.0f) * sign > enough) b.to += 5.0f;
  b.turn = signed_turn(path, b.from, b.to);
  b.key = b.turn > 0.0f ? "Left" : "Right";
  return b;
}

// How fast the autopilot's car goes as it reaches `at`, km/h.
float autopilot_kmh_at(int level_no, const level::TrackPath& path, float at) {
  RaceRun r(level_no);
  EXPECT_TRUE(r.started);
  r.run->enable_autopilot();
  float kmh = 0.0f;
  r.until(
      [&] {
        GameObject* car = r.player();
        if (!car) return r.gui().is_game_ended;
        if (path.nearest(car->position()) < at) return false;
        kmh = car->get<CarController>()->speed();
        return true;
      },
      200.0);
  return kmh;
}

// The keyboard timeline of a person taking level 20's sharpest bend, the
// first one after its start (a left-hander of about 70 degrees in 145 m):
// full gas from GO, off the gas and a touch of the brake before the bend,
// the left arrow held through it and a short tap after, gas again out of it.
// It is the file `roadfire --keys` plays.
const char* const kBendScript = "/tools/keys/level20_sharpest_bend.keys";

TEST(KeyboardDrive, AHeldArrowTakesTheSharpestBendAtTheAutopilotsSpeedAndStaysOnTheRoad) {
  constexpr int kLevel = 20;
  const level::LevelTemplate& lt = test::shipped_levels().at(kLevel);
  const level::TrackPath path(lt.track);
  const Bend sharpest = sharpest_bend(lt, path);
  ASSERT_STREQ(sharpest.key, "Left");
  const float autopilot_kmh = autopilot_kmh_at(kLevel, path, sharpest.from);
  std::ifstream in(std::string(RF_SOURCE_DIR) + kBendScript);
  ASSERT_TRUE(in) << kBendScript;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto script = KeyScript::parse(text, error);
  ASSERT_TRUE(script) << error;
  RaceRun r(kLevel);
  ASSERT_TRUE(r.started);
  r.run->set_key_script(std::move(*script));
  float worst = 0.0f, furthest = 0.0f, entry_kmh = 0.0f;
  r.until(
      [&] {
        GameObject* car = r.player();
        if (!car) return true;
        const float s = path.nearest(car->position());
        const level::TrackFrame here = path.frame(s);
        const float off = glm::dot(car->position() - here.position, here.flat_right);
        const float kmh = car->get<CarController>()->speed();
        if (s > sharpest.from - 60.0f && s < sharpest.to + 60.0f) worst = std::max(worst, std::abs(off));
        if (entry_kmh == 0.0f && s >= sharpest.from) entry_kmh = kmh;
        furthest = std::max(furthest, s);
        return s > sharpest.to + 80.0f;
      },
      120.0);
  std::printf("level %d bend %.0f-%.0f m (%.0f deg): in at %.0f km/h (autopilot %.0f), %.2f m from the centre at worst"
              " (half road %.1f)\n",
              kLevel, double(sharpest.from), double(sharpest.to), double(std::abs(sharpest.turn) * 57.3f),
              double(entry_kmh), double(autopilot_kmh), double(worst), double(0.5f * lt.track.width));
  EXPECT_GT(furthest, sharpest.to + 80.0f) << "the car did not get through the bend";
  EXPECT_GE(entry_kmh, autopilot_kmh * 0.95f);
  EXPECT_LT(worst, 0.5f * lt.track.width);
  EXPECT_EQ(r.race_report()["fail_zone_touches"], 0);
}

TEST(KeyboardDrive, AShortTapAtSpeedNudgesTheCarAndKeepsItOnTheRoad) {
  // The tap's own effect is what it adds to the same drive without it (the
  // road is never quite straight), over the tap and the second after it.
  constexpr double kTap = 0.4, kFollow = 2.0;
  const struct {
    int level;
    float kmh;
  } cases[] = {{1, 120.0f}, {1, 200.0f}, {1, 290.0f}};
  for (const auto& c : cases) {
    const Drive plain = drive_with_tap(c.level, c.kmh, nullptr, kTap, kFollow);
    for (const char* key : {"Right", "Left"}) {
      SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(int(c.kmh)) + " km/h, " + key);
      const Drive tapped = drive_with_tap(c.level, c.kmh, key, kTap, kFollow);
      ASSERT_FALSE(tapped.t.empty());
      // Sideways: what the tap adds within a second of the press. On the
      // road: for as long as the untouched drive keeps to the middle, the
      // tapped one stays on the asphalt.
      float sideways = 0.0f, worst = 0.0f;
      const std::size_t n = std::min(plain.offset.size(), tapped.offset.size());
      for (std::size_t i = 0; i < n && tapped.t[i] <= kTapAt + 1.0; ++i)
        sideways = std::max(sideways, std::abs(tapped.offset[i] - plain.offset[i]));
      for (std::size_t i = 0; i < n && std::abs(plain.offset[i]) <= 1.0f; ++i)
        worst = std::max(worst, std::abs(tapped.offset[i]));
      std::printf("level %d %3.0f km/h %-5s: %.2f m sideways, %.2f m from the centre at worst (half road %.1f)\n",
                  c.level, double(tapped.speed_kmh), key, double(sideways), double(worst), double(tapped.half_road));
      EXPECT_GT(tapped.speed_kmh, c.kmh * 0.9f);
      EXPECT_GT(sideways, 0.05f) << "the tap did nothing";
      EXPECT_LT(sideways, 2.0f);
      EXPECT_LT(worst, tapped.half_road);
    }
  }
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

// A timeline played from the command line's way in: the race scene, the
// script, the report at the end.
nlohmann::json drive_script(int level_no, const std::string& text, double race_seconds) {
  RaceRun r(level_no);
  EXPECT_TRUE(r.started);
  std::string error;
  auto script = KeyScript::parse(text, error);
  EXPECT_TRUE(script) << error;
  if (!script) return {};
  r.run->set_key_script(std::move(*script));
  KeyScript& keys = *r.run->key_script();
  r.until([&] { return keys.race_seconds() >= race_seconds || r.shown(r.gui().get_A_Life); }, race_seconds + 20.0);
  return r.race_report();
}

TEST(KeyboardDrive, KerbsAndBumpsOffTheRoadGiveNoAirTime) {
  // Full gas, then the right arrow held across the kerb and over the verge
  // (levels with open verges; level 13's throws the car about).
  for (int level : {2, 4, 13}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const nlohmann::json race = drive_script(level, "0 down Up\n6 down Right\n9 up Right\n", 15.0);
    ASSERT_TRUE(race.contains("air_time_displays")) << race.dump();
    EXPECT_EQ(race["air_time_displays"], 0) << race.dump();
  }
}

TEST(KeyScriptText, ReadsTimedPressesAndNamesTheBadLine) {
  std::string error;
  auto ok = KeyScript::parse("# warm up\n2.4 up Right\n0 down Up\n2.0 down right   # a tap\n\n3 down Left Shift\n", error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(ok->events().size(), 4u);
  EXPECT_EQ(ok->events()[0].key, SDL_SCANCODE_UP);
  EXPECT_EQ(ok->events()[1].key, SDL_SCANCODE_RIGHT);
  EXPECT_TRUE(ok->events()[1].down);
  EXPECT_DOUBLE_EQ(ok->events()[2].at, 2.4);
  EXPECT_FALSE(ok->events()[2].down);
  EXPECT_EQ(ok->events()[3].key, SDL_SCANCODE_LSHIFT);
  const struct {
    const char* text;
    const char* says;
  } bad[] = {{"1 down\n", "line 1: a key name is missing"},
             {"0 down Up\nsoon down Up\n", "line 2: the time must be"},
             {"-1 down Up\n", "line 1: the time must be"},
             {"nan down Up\n", "line 1: the time must be"},
             {"1 press Up\n", "line 1: the action must be"},
             {"1 down Warp\n", "line 1: no key is called 'Warp'"}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.text);
    error.clear();
    EXPECT_FALSE(KeyScript::parse(b.text, error));
    EXPECT_EQ(error.rfind(b.says, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

constexpr float kPi = 3.14159265f;

float flat_angle(glm::vec3 a, glm::vec3 b) {
  a.y = b.y = 0.0f;
  if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) return 0.0f;
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * 180.0f / kPi;
}

TEST(ChaseCameraFraming, ThroughASlideTheCameraStaysBehindTheTravelAndFramesTheCar) {
  // Full gas, then the handbrake and a held arrow: the tail comes round.
  for (int level : {1, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    RaceRun r(level);
    ASSERT_TRUE(r.started);
    std::string error;
    auto script = KeyScript::parse("0 down Up\n5 down Space\n5 down Left\n6.2 up Space\n6.6 up Left\n", error);
    ASSERT_TRUE(script) << error;
    r.run->set_key_script(std::move(*script));
    KeyScript& keys = *r.run->key_script();
    ASSERT_TRUE(r.until([&] { return keys.race_seconds() >= 4.9; }, 12.0));
    GameObject* cam = r.engine().find_with_tag("MainCamera");
    ASSERT_TRUE(cam);
    float widest_slide = 0.0f, worst_to_travel = 0.0f;
    int slide_frames = 0, closer_to_travel = 0;
    while (keys.race_seconds() < 8.0) {
      r.frames(1);
      GameObject* car = r.player();
      ASSERT_TRUE(car);
      const glm::vec3 v = car->get<RigidBody>()->velocity();
      if (glm::length(glm::vec2(v.x, v.z)) < 10.0f) continue;
      const float slide = flat_angle(car->forward(), v);
      const float to_travel = flat_angle(cam->forward(), v);
      widest_slide = std::max(widest_slide, slide);
      worst_to_travel = std::max(worst_to_travel, to_travel);
      if (slide > 15.0f) {
        ++slide_frames;
        if (to_travel < flat_angle(cam->forward(), car->forward())) ++closer_to_travel;
      }
      // Never inside the ground: the terrain under the lens is below it.
      if (auto* ps = r.engine().physics())
        if (auto down = ps->raycast(cam->position() + glm::vec3(0, 20.0f, 0), glm::vec3(0, -1, 0), 60.0f,
                                    physics::layer_bit(layers::Ground)))
          EXPECT_GT(cam->position().y, down->point.y + 0.2f);
    }
    EXPECT_GT(widest_slide, 15.0f) << "the handbrake turn did not slide";
    EXPECT_GT(slide_frames, 10);
    EXPECT_EQ(closer_to_travel, slide_frames) << "sliding, the camera looks along the travel, not the nose";
    EXPECT_LT(worst_to_travel, 25.0f);
    const nlohmann::json race = r.race_report();
    EXPECT_GE(race["camera_framed_share"].get<double>(), 0.99) << race.dump();
  }
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

// Where the player's car is on level 20 as a keyboard timeline drives it
// from GO to past the sharpest bend: its position after each physics step
// the frames show (a slow frame rate shows only some of them), by the step.
struct BendPath {
  std::map<long, glm::vec3> at_step;
  float worst = 0.0f;    // furthest from the centre line over the bend, m
  bool through = false;  // got 80 m past the bend
};

// `frame_seconds(i)` is how long frame i lasts in real time: a steady rate,
// or the uneven frames of a loaded window.
BendPath drive_bend(const std::string& script_text, const std::function<double(int)>& frame_seconds) {
  constexpr int kLevel = 20;
  const level::LevelTemplate& lt = test::shipped_levels().at(kLevel);
  const level::TrackPath path(lt.track);
  const Bend bend = sharpest_bend(lt, path);
  BendPath out;
  RaceRun r(kLevel);
  EXPECT_TRUE(r.started);
  std::string error;
  auto script = KeyScript::parse(script_text, error);
  EXPECT_TRUE(script) << error;
  if (!script) return out;
  r.run->set_key_script(std::move(*script));
  KeyScript& keys = *r.run->key_script();
  for (int i = 0; i < 200 * 144 && keys.race_seconds() < 40.0; ++i) {
    r.run->frame(frame_seconds(i));
    GameObject* car = r.player();
    if (!car) break;
    if (keys.race_seconds() >= 0.0)
      out.at_step[std::lround(keys.race_seconds() / double(Time::physics_step))] = car->position();
    const float s = path.nearest(car->position());
    const level::TrackFrame here = path.frame(s);
    if (s > bend.from - 60.0f)
      out.worst = std::max(out.worst, std::abs(glm::dot(car->position() - here.position, here.flat_right)));
    if (s > bend.to + 80.0f) {
      out.through = true;
      break;
    }
  }
  return out;
}

TEST(KeyboardDrive, TheSameTimelineDrivesTheSamePathAtAnyFrameRate) {
  std::ifstream in(std::string(RF_SOURCE_DIR) + kBendScript);
  ASSERT_TRUE(in) << kBendScript;
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const float half_road = 0.5f * test::shipped_levels().at(20).track.width;

  // A window under load: frames of 20-40 ms and now and then one of 150 ms,
  // longer than the physics catches up in one frame.
  const auto loaded_window = [](int i) {
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    if (i % 97 == 50) return 0.15;
    return 0.020 + 0.020 * double((h >> 8) % 1000u) / 1000.0;
  };
  const struct {
    const char* name;
    std::function<double(int)> frame_seconds;
  } rates[] = {{"60 fps", [](int) { return 1.0 / 60.0; }},
               {"30 fps", [](int) { return 1.0 / 30.0; }},
               {"38 fps", [](int) { return 1.0 / 38.0; }},
               {"144 fps", [](int) { return 1.0 / 144.0; }},
               {"a loaded window", loaded_window}};
  const BendPath reference = drive_bend(script, rates[0].frame_seconds);
  ASSERT_TRUE(reference.through);
  EXPECT_LT(reference.worst, half_road);
  for (const auto& rate : rates) {
    SCOPED_TRACE(rate.name);
    const BendPath p = drive_bend(script, rate.frame_seconds);
    // 60 fps shows every step (50 a second): each step this rate shows is
    // compared with the same step there.
    float apart = 0.0f;
    std::size_t compared = 0;
    for (const auto& [step, where] : p.at_step)
      if (auto ref = reference.at_step.find(step); ref != reference.at_step.end()) {
        apart = std::max(apart, glm::length(where - ref->second));
        ++compared;
      }
    std::printf("level 20 bend at %-15s: %zu steps compared, %.4f m from the 60 fps car at most, %.2f m from the"
                " centre at worst (half road %.1f)\n",
                rate.name, compared, double(apart), double(p.worst), double(half_road));
    EXPECT_TRUE(p.through) << "the car did not get through the bend";
    EXPECT_GT(compared, p.at_step.size() * 9 / 10);
    EXPECT_GT(compared, 300u);
    EXPECT_LT(p.worst, half_road);
    EXPECT_LT(apart, 0.01f);
  }
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

// Sees the keys as the player's car does, inside each physics step.
class StepKeyProbe : public Component {
 public:
  const KeyScript* keys = nullptr;
  std::vector<long> right_held;  // race steps (0: the first after GO) the right arrow was down in
  void physics_step() override {
    if (!keys || keys->race_seconds() < 0.0 || !engine().input().key_held(SDL_SCANCODE_RIGHT)) return;
    right_held.push_back(std::lround(keys->race_seconds() / double(Time::physics_step)) - 1);
  }
};

TEST(KeyScriptTiming, AKeyIsDownForTheStepsNearestItsTimesAtAnyFrameRate) {
  const struct {
    const char* text;
    std::vector<long> steps;
  } cases[] = {
      // A tap shorter than a slow frame still reaches the car for its one step.
      {"1.0 down Right\n1.02 up Right\n", {50}},
      // Times a step's length does not divide exactly land on the nearest step.
      {"8.2 down Right\n8.3 up Right\n", {410, 411, 412, 413, 414}},
      {"2.009 down Right\n2.031 up Right\n", {100, 101}},
  };
  for (const auto& c : cases)
    for (const double fps : {30.0, 38.0, 144.0}) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(int(fps)) + " fps");
      RaceRun r(1);
      ASSERT_TRUE(r.started);
      std::string error;
      auto script = KeyScript::parse(c.text, error);
      ASSERT_TRUE(script) << error;
      r.run->set_key_script(std::move(*script));
      auto* probe = r.engine().create("probe")->add<StepKeyProbe>();
      probe->keys = r.run->key_script();
      for (int i = 0; i < int(30 * fps) && probe->keys->race_seconds() < 9.0; ++i) r.run->frame(1.0 / fps);
      EXPECT_EQ(probe->right_held, c.steps);
    }
}

}  // namespace
}  // namespace rf
