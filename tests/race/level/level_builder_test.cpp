// The built level as the race sees it: tagged zones in the right numbers, the
// level data filled in, spawn poses on the road facing along it, a road with
// holes only at the gaps, fail zones below them, ramps that can be driven,
// and meshes that go away with the level.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "race/EnableArrows.h"
#include "race/Vehicle_LevelScript.h"
#include "race/level/level_builder.h"
#include "race/level/level_loader.h"
#include "race/level/track_geometry.h"
#include "race/race_layers.h"
#include "race/whatToDo.h"
#include "support/harness.h"

namespace rf::level {
namespace {

// The levels are loaded once per process and shared by the tests here, so they are handed out
// const. Tests keep references and pointers into this map, which stay good because the static
// outlives each test body. The capture covers only the load, where load_all logs each file it
// rejects.
const std::map<int, LevelTemplate>& shipped() {
  static const std::map<int, LevelTemplate> levels = [] {
    test::LogCapture quiet;
    return load_all(std::filesystem::path(RF_SOURCE_DIR) / "assets" / "levels");
  }();
  return levels;
}

// Member order matters: physics and render are both built on h.engine, so the harness must come
// first. Destruction runs in reverse, which takes the two systems down before the engine they
// refer to. With with_render false the pointer stays null, and a test must not touch scene.render.
struct Scene {
  test::Harness h;
  PhysicsSystem physics{h.engine};
  std::unique_ptr<RenderSystem> render;
  explicit Scene(bool with_render = true) {
    if (with_render) render = std::make_unique<RenderSystem>(h.engine, render::create_null_renderer());
  }
  // Syncing the physics right after the build lets a test cast rays at the new colliders without
  // stepping a frame. The root may be null when the level could not be built, so callers check it
  // or build a shipped level.
  GameObject* build(const LevelTemplate& lt, const LevelBuildOptions& o = {}) {
    GameObject* root = build_level(h.engine, lt, o);
    physics.sync_now();
    return root;
  }
  // Casts straight down and gives the nearest hit. By default only solid things on the Ground
  // layer count. With triggers set, the ray sees every layer and the zones too, so a zone hanging
  // above the road is returned instead of the road. Comparing the two casts from one point tells
  // which lies higher.
  std::optional<RaycastHit> down(glm::vec3 from, float dist, bool triggers = false) {
    return physics.raycast(from, glm::vec3(0, -1, 0), dist, triggers ? physics::kAllLayers : physics::layer_bit(layers::Ground),
                           triggers);
  }
  std::size_t tagged(const char* tag) const { return h.engine.find_all_with_tag(tag).size(); }
};

// rfind with position 0 matches only at the start of the name, so "Ramp_3" passes and "Old_Ramp_3"
// does not. A null object gives false.
bool is_road_or_ramp(const GameObject* o) { return o && (o->name() == "Road" || o->name().rfind("Ramp_", 0) == 0); }

TEST(LevelBuilder, EveryShippedLevelHasItsTaggedPiecesAndLevelData) {
  for (const auto& [n, lt] : shipped()) {
    SCOPED_TRACE(lt.file);
    Scene scene;
    int made = 0;
    LevelBuildOptions opts;
    // The builder leaves making the extra cars to this callback. Counting the calls shows that it
    // runs once per extra opponent, and the returned objects are what Level_Ai_Cars is checked for
    // further down.
    opts.make_opponent = [&](int, glm::vec3, glm::quat) {
      ++made;
      return scene.h.engine.create("Opponent");
    };
    GameObject* root = scene.build(lt, opts);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), lt.name);
    EXPECT_EQ(scene.h.engine.find_with_tag("Car_Level"), root);
    EXPECT_EQ(scene.tagged("Car_Level"), 1u);
    EXPECT_EQ(scene.tagged("checkPoint"), lt.checkpoints.size());
    EXPECT_EQ(scene.tagged("ramp"), lt.ramps.size());
    EXPECT_EQ(scene.tagged("lose"), lt.gaps.size() + 1);  // one per gap and the catch plane
    EXPECT_EQ(scene.tagged("XP"), lt.xp.size());
    std::size_t t1 = 0, t2 = 0;
    // The conditional picks which counter to raise, so a zone of a kind other than time1 lands in
    // t2. The two sums are then compared with the tags separately, which catches a zone built with
    // the wrong tag even when the total is right.
    for (const TimeZone& z : lt.time_zones) (z.kind == TimeKind::time1 ? t1 : t2)++;
    EXPECT_EQ(scene.tagged("time1"), t1);
    EXPECT_EQ(scene.tagged("time2"), t2);
    EXPECT_EQ(scene.tagged("Ground"), 2 + lt.ramps.size());  // road, ground beside it, ramp wedges
    EXPECT_EQ(scene.h.engine.find_objects_of_type<whatToDo>().size(), lt.handovers.size());

    // Every zone is a trigger on the zones layer, across the road.
    for (const char* tag : {"checkPoint", "ramp", "lose", "XP", "time1", "time2"})
      for (GameObject* z : scene.h.engine.find_all_with_tag(tag)) {
        EXPECT_EQ(z->layer(), layers::Zones) << z->name();
        auto* c = z->get<BoxCollider>();
        ASSERT_NE(c, nullptr) << z->name();
        EXPECT_TRUE(c->is_trigger) << z->name();
      }
    for (GameObject* cp : scene.h.engine.find_all_with_tag("checkPoint")) {
      // A checkpoint at least as wide as the road cannot be driven round while staying on it, and
      // its height still catches a car that passes through the air.
      EXPECT_GE(cp->get<BoxCollider>()->size.x, lt.track.width);
      EXPECT_GE(cp->get<BoxCollider>()->size.y, 5.0f);
    }

    auto* script = root->get<Vehicle_LevelScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->env_Num, lt.env);
    EXPECT_EQ(script->ai_CarNum, lt.opponent);
    EXPECT_FLOAT_EQ(script->clock_seconds, lt.clock_seconds);
    EXPECT_EQ(script->route_closed, lt.track.closed);
    EXPECT_EQ(made, static_cast<int>(lt.extra_opponents.size()));
    EXPECT_EQ(script->Level_Ai_Cars.size(), lt.extra_opponents.size());
    for (const auto& car : script->Level_Ai_Cars) EXPECT_TRUE(car);
  }
}

TEST(LevelBuilder, SpawnPosesStandOnTheRoadFacingAlongIt) {
  for (const auto& [n, lt] : shipped()) {
    SCOPED_TRACE(lt.file);
    Scene scene;
    auto* script = scene.build(lt)->get<Vehicle_LevelScript>();
    const TrackPath path(lt.track);
    // Each spawn object is paired with the distance along the track its level file gave, so one
    // loop can check player and opponent against the path.
    const std::pair<GameObject*, float> spawns[] = {{script->player_start_pos.get(), lt.start.at},
                                                    {script->ai_Car_spawnPos.get(), lt.opponent_start.at}};
    for (const auto& [spawn, at] : spawns) {
      ASSERT_NE(spawn, nullptr);
      const auto hit = scene.down(spawn->position(), 5.0f);
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(hit->object->name(), "Road");
      // The ray starts at the spawn point itself, so the hit distance is the height of the pose
      // above the road surface.
      EXPECT_NEAR(hit->distance, kSpawnLift, 0.1f);
      // A dot product above 0.99 between unit vectors means the two directions differ by less than
      // about 8 degrees.
      EXPECT_GT(glm::dot(spawn->forward(), path.frame(at).tangent), 0.99f);
    }
    GameObject* finish = script->Level_Win_Position.get();
    ASSERT_NE(finish, nullptr);
    // Unlike the spawns, the finish marker sits on the path itself with no lift, so it is compared
    // with the path position directly.
    EXPECT_LT(glm::distance(finish->position(), path.position(lt.finish)), 0.05f);
    EXPECT_GT(glm::dot(finish->forward(), path.frame(lt.finish).tangent), 0.99f);
  }
}

TEST(LevelBuilder, TheRouteRunsOnTheRoadFromTheOpponentToPastTheFinish) {
  for (const auto& [n, lt] : shipped()) {
    SCOPED_TRACE(lt.file);
    Scene scene;
    auto* script = scene.build(lt)->get<Vehicle_LevelScript>();
    const TrackPath path(lt.track);
    const auto& route = script->route;
    ASSERT_GE(route.size(), 2u);
    EXPECT_LT(glm::distance(route.front(), path.position(lt.opponent_start.at)), 0.5f);
    // nearest turns a world point back into a distance along the track. The last route point must
    // lie at or past the finish, or an AI car would run out of points before ending its race.
    EXPECT_GE(path.nearest(route.back()), lt.finish);
    for (std::size_t i = 0; i < route.size(); ++i) {
      const float s = path.nearest(route[i]);
      // Route points over a gap have no road beneath them by design, so the ground check leaves
      // them out.
      if (inside_gap(lt.gaps, s)) continue;
      // The ray starts 4 m over the point and reaches 4 m below it. A point running through a ramp
      // therefore meets the wedge top first, which is why ramps are accepted as well as the road.
      const auto hit = scene.down(route[i] + glm::vec3(0, 4, 0), 8.0f);
      ASSERT_TRUE(hit.has_value()) << "route point " << i;
      EXPECT_TRUE(is_road_or_ramp(hit->object)) << "route point " << i << " on " << hit->object->name();
    }
  }
}

TEST(LevelBuilder, TheRoadIsContinuousExceptAtTheGaps) {
  for (const auto& [n, lt] : shipped()) {
    SCOPED_TRACE(lt.file);
    Scene scene;
    scene.build(lt);
    const TrackPath path(lt.track);
    // The outer rays stay 0.3 m inside the road edge, so they do not graze the rim of the mesh. A
    // 12 m road is probed at -5.7, 0 and 5.7 m.
    const float edge = lt.track.width * 0.5f - 0.3f;
    int holes = 0, bridged = 0;
    for (float s = 0.5f; s < path.length() - 0.5f; s += 1.5f) {
      bool in_gap = false, near_gap = false;
      for (const Gap& g : lt.gaps) {
        // The two tests differ by a 0.3 m margin at either end. For a gap at 300 m of length 12,
        // samples from 300.3 to 311.7 are surely inside, and those from 299.7 to 312.3 are near
        // it.
        in_gap |= s > g.at + 0.3f && s < g.at + g.length - 0.3f;
        near_gap |= s > g.at - 0.3f && s < g.at + g.length + 0.3f;
      }
      // Samples right at the lip of a gap could hit or miss through rounding, so neither counter
      // judges them.
      if (near_gap && !in_gap) continue;
      const TrackFrame f = path.frame(s);
      for (float off : {-edge, 0.0f, edge}) {
        const auto hit = scene.down(f.point(off, 3.0f), 300.0f);
        // Inside a gap, a hit on solid ground within 300 m counts as bridged. Elsewhere a hole is
        // counted when the ray misses, meets something other than road or ramp, or first hits more
        // than 6.1 m down, where the road should be about 3 m away.
        if (in_gap)
          bridged += hit.has_value();
        else
          holes += !(hit && is_road_or_ramp(hit->object) && hit->distance < 3.1f + 3.0f);
      }
    }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(bridged, 0) << "something solid under a gap";
  }
}

TEST(LevelBuilder, AGapHasNothingSolidBelowButAFailZoneAndTheCatchPlaneUnderThat) {
  const LevelTemplate& lt = shipped().at(1);
  ASSERT_FALSE(lt.gaps.empty());
  Scene scene;
  scene.build(lt);
  const TrackPath path(lt.track);
  const Gap& g = lt.gaps.front();
  // The probe point hangs 2 m over the middle of the gap, where the road would have been.
  const glm::vec3 over = path.frame(g.at + g.length * 0.5f).point(0.0f, 2.0f);
  EXPECT_FALSE(scene.down(over, 500.0f).has_value());
  // The same ray as above, now with triggers: the solid cast found nothing for 500 m, so what this
  // one meets can only be a zone or something on another layer.
  const auto zone = scene.down(over, 500.0f, true);
  ASSERT_TRUE(zone.has_value());
  EXPECT_EQ(zone->object->tag(), "lose");
  EXPECT_EQ(zone->object->name(), "Gap_1");
  EXPECT_GT(zone->distance, 3.0f) << "a car jumping over must not touch it";

  GameObject* plane = scene.h.engine.find("FailPlane");
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->tag(), "lose");
  const auto* c = plane->get<BoxCollider>();
  // The top face of the box: object height plus the collider's own centre offset plus half its
  // size. This holds because the plane is neither turned nor scaled.
  const float top = plane->position().y + c->center.y + c->size.y * 0.5f;
  EXPECT_NEAR(top, path.height_range().first - lt.fail_below, 0.01f);
  // The right side is the height at which the ray met the gap's own zone. The catch plane must lie
  // lower, so a car falling into a gap touches the gap's zone first.
  EXPECT_LT(top, over.y - zone->distance);
  // It also lies under the ground far off the road.
  const glm::vec3 wide = path.frame(600.0f).point(150.0f, 0.0f);
  // At 150 m to the side the ray sees all layers and still meets the plane first, so no solid
  // ground or other zone lies between.
  const auto caught = scene.down(wide + glm::vec3(0, 50, 0), 500.0f, true);
  ASSERT_TRUE(caught.has_value());
  EXPECT_EQ(caught->object->name(), "FailPlane");
}

TEST(LevelBuilder, RampsAreSolidWedgesWithABoostZoneOverThem) {
  const LevelTemplate& lt = shipped().at(2);
  Scene scene;
  scene.build(lt);
  const TrackPath path(lt.track);
  for (std::size_t i = 0; i < lt.ramps.size(); ++i) {
    const Ramp& r = lt.ramps[i];
    SCOPED_TRACE(i);
    // The probe stands four fifths of the way up the wedge, where its surface is high enough to
    // tell from the road and still clear of the far edge.
    const TrackFrame f = path.frame(r.at + r.length * 0.8f);
    const glm::vec3 above = f.point(r.offset, r.height + 6.0f);
    const auto hit = scene.down(above, 20.0f);
    ASSERT_TRUE(hit.has_value());
    // Names count from 1 in file order, so the ramp at index 0 is "Ramp_1".
    EXPECT_EQ(hit->object->name(), "Ramp_" + std::to_string(i + 1));
    EXPECT_EQ(hit->object->tag(), "Ground");
    EXPECT_EQ(hit->object->layer(), layers::Ground);
    // The wedge rises evenly, so at 80% of its length it has 80% of its height. A ramp 2 m high
    // should be met 1.6 m above the road.
    EXPECT_NEAR(above.y - hit->distance, f.position.y + r.height * 0.8f, 0.2f);
    const auto zone = scene.down(above, 20.0f, true);
    ASSERT_TRUE(zone.has_value());
    EXPECT_EQ(zone->object->tag(), "ramp");
    EXPECT_LT(zone->distance, hit->distance - 1.5f) << "the zone reaches above the wedge top";
    // Before the low edge the road is bare.
    const auto before = scene.down(path.frame(r.at - 1.0f).point(r.offset, 3.0f), 6.0f);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->object->name(), "Road");
  }
}

TEST(LevelBuilder, BarriersLineTheFirstLevelOnly) {
  for (int n : {1, 2}) {
    const LevelTemplate& lt = shipped().at(n);
    Scene scene;
    scene.build(lt);
    const TrackPath path(lt.track);
    const TrackFrame f = path.frame(500.0f);
    for (float side : {-1.0f, 1.0f}) {
      // The ray runs sideways from the road centre, half a metre up, once to each side, so a
      // barrier missing on one side is noticed.
      const auto hit = scene.physics.raycast(f.point(0.0f, 0.5f), f.flat_right * side, 30.0f,
                                             physics::layer_bit(layers::Ground));
      if (lt.track.barriers) {
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name().rfind("Barrier_", 0), 0u) << hit->object->name();
        // Half the road plus the fixed distance to the barrier face: on a 12 m road about 9.4 m
        // from the centre.
        EXPECT_NEAR(hit->distance, lt.track.width * 0.5f + 0.9f + 2.5f, 0.4f);
      } else {
        // Without barriers the ray may still meet some other ground object, and only a hit named
        // as a barrier counts against the level.
        EXPECT_FALSE(hit && hit->object->name().rfind("Barrier_", 0) == 0);
      }
    }
  }
}

TEST(LevelBuilder, HandoversWakeTheirCarAtARoutePointBesideIt) {
  const LevelTemplate& lt = shipped().at(4);
  ASSERT_GE(lt.handovers.size(), 2u);
  Scene scene;
  std::vector<std::pair<int, glm::vec3>> calls;
  LevelBuildOptions opts;
  opts.make_opponent = [&](int template_no, glm::vec3 pos, glm::quat) {
    // Recording the calls in order lets the loop below match them to the file's list by index.
    calls.push_back({template_no, pos});
    return scene.h.engine.create("Extra");
  };
  auto* script = scene.build(lt, opts)->get<Vehicle_LevelScript>();
  const TrackPath path(lt.track);
  ASSERT_EQ(calls.size(), lt.extra_opponents.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].first, lt.extra_opponents[i].template_no);
    const auto hit = scene.down(calls[i].second, 3.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), "Road");
  }
  const auto zones = scene.h.engine.find_objects_of_type<whatToDo>();
  ASSERT_EQ(zones.size(), lt.handovers.size());
  // Zones are matched to handovers by index, so this relies on the engine listing the components
  // in the order the builder made them.
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const Handover& h = lt.handovers[i];
    EXPECT_EQ(zones[i]->collider_Id, h.car);
    EXPECT_EQ(zones[i]->object().layer(), layers::Zones);
    EXPECT_TRUE(zones[i]->object().get<BoxCollider>()->is_trigger);
    // The file may say "auto", which the loader keeps as -1. By now the builder must have replaced
    // it with a real index. The sign is asserted before the cast, since -1 as a size_t would be a
    // huge number.
    ASSERT_GE(zones[i]->newAI_WayPoint, 0);
    ASSERT_LT(static_cast<std::size_t>(zones[i]->newAI_WayPoint), script->route.size());
    const glm::vec3 wp = script->route[static_cast<std::size_t>(zones[i]->newAI_WayPoint)];
    const float car_at = lt.extra_opponents[static_cast<std::size_t>(h.car)].at;
    const float wp_at = path.nearest(wp);
    // For a car waiting at 500 m the chosen point must lie from 499.9 to just under 509 m along
    // the track.
    EXPECT_GE(wp_at, car_at - 0.1f) << "the woken car must not turn back";
    EXPECT_LT(wp_at, car_at + 9.0f);
  }
}

TEST(LevelBuilder, ArrowSignsStandBesideTheRoadInFileOrder) {
  const LevelTemplate& lt = shipped().at(1);
  ASSERT_FALSE(lt.arrows.empty());
  Scene scene;
  scene.build(lt);
  auto* arrows = scene.h.engine.find_object_of_type<EnableArrows>();
  ASSERT_NE(arrows, nullptr);
  ASSERT_EQ(arrows->Arrows.size(), lt.arrows.size());
  const TrackPath path(lt.track);
  for (std::size_t i = 0; i < lt.arrows.size(); ++i) {
    GameObject* a = arrows->Arrows[i].get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Arrow_" + std::to_string(i + 1));
    const TrackFrame f = path.frame(lt.arrows[i].at);
    // The signed distance from the track line, positive to the right. Multiplying by the sign's
    // side, -1 or 1, makes it positive when the arrow stands on the side the file asked for: -10 m
    // on the left becomes 10.
    const float side = glm::dot(a->position() - f.position, f.flat_right);
    EXPECT_GT(side * static_cast<float>(lt.arrows[i].side), lt.track.width * 0.5f + 3.0f);
    EXPECT_TRUE(a->get<MeshRenderer>());
  }
}

TEST(LevelBuilder, MeshesAreMadeWithARendererAndReleasedWithTheLevel) {
  const LevelTemplate& lt = shipped().at(3);
  Scene scene;
  // The count is taken before the build so that the last check can demand exactly this number
  // again. A mesh left behind by the level would show as a difference.
  const int before = scene.render->renderer().mesh_count();
  GameObject* root = scene.build(lt);
  const int during = scene.render->renderer().mesh_count();
  EXPECT_GT(during, before + 20);
  GameObject* road = root->find_child("Road");
  ASSERT_NE(road, nullptr);
  const auto renderers = road->get_all<MeshRenderer>();
  ASSERT_GT(renderers.size(), 3u);
  for (MeshRenderer* m : renderers) EXPECT_TRUE(scene.render->renderer().valid(m->mesh));
  EXPECT_GT(root->find_child("Scenery")->get_all<MeshRenderer>().size(), 3u);
  EXPECT_TRUE(root->find_child("EnvGround")->get<MeshRenderer>());
  for (GameObject* xp : scene.h.engine.find_all_with_tag("XP")) {
    GameObject* glow = xp->find_child("Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->layer(), layers::Markers);
  }
  scene.h.engine.destroy(root);
  // One frame runs after the destroy so the removal is complete before the meshes are counted.
  scene.h.frames(1);
  EXPECT_EQ(scene.render->renderer().mesh_count(), before);
}

// With no render system at all the level must still have its full collision, and the road is found
// by the same downward ray as in the other tests.
TEST(LevelBuilder, BuildsColliderOnlyWithoutARenderer) {
  Scene scene(false);
  GameObject* root = scene.build(shipped().at(1));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->get_all_in_children<MeshRenderer>().empty());
  const TrackPath path(shipped().at(1).track);
  const auto hit = scene.down(path.frame(300.0f).point(0.0f, 2.0f), 5.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Road");
}

// A run with no screen skips the level's meshes; what the cars touch must not
// change with it (one level of each environment: each has its own props).
TEST(LevelBuilder, ARendererThatMakesNoPicturesGetsNoMeshesAndTheSameColliders) {
  // A copy of what physics sees of one collider. It holds values, not pointers into the scene,
  // because the scene is gone when two builds are compared. The triangle mesh is held by shared
  // ownership and so outlives the scene.
  struct Piece {
    std::string name;
    glm::vec3 position, centre, size;
    glm::quat rotation;
    bool trigger;
    std::shared_ptr<const physics::TriangleMesh> mesh;
  };
  // One scene at a time.
  auto build = [](const LevelTemplate& lt, bool drawing, std::size_t& drawn_meshes) {
    Scene scene;
    // Drawing has to be switched before the build, since the builder decides then whether to make
    // meshes.
    scene.render->set_drawing(drawing);
    const int before = scene.render->renderer().mesh_count();
    GameObject* root = scene.build(lt);
    std::vector<Piece> out;
    if (!root) return out;
    drawn_meshes = root->get_all_in_children<MeshRenderer>().size();
    // When drawing, each MeshRenderer accounts for one mesh in the renderer. Otherwise the count
    // must not move at all.
    EXPECT_EQ(scene.render->renderer().mesh_count() - before, drawing ? static_cast<int>(drawn_meshes) : 0);
    EXPECT_NE(root->find_child("Scenery") ? root->find_child("Scenery")->find_child("SceneryObstacles") : nullptr,
              nullptr);
    for (Collider* c : root->get_all_in_children<Collider>()) {
      Piece p{c->object().name(), c->object().position(), c->center, glm::vec3(0.0f), c->object().rotation(),
              c->is_trigger, nullptr};
      // Only boxes have a size and only mesh colliders have triangles. A collider of another kind
      // keeps the zero size and null mesh it was given above.
      if (auto* box = dynamic_cast<BoxCollider*>(c)) p.size = box->size;
      if (auto* mesh = dynamic_cast<MeshCollider*>(c)) p.mesh = mesh->mesh;
      out.push_back(std::move(p));
    }
    return out;
  };
  std::map<int, const LevelTemplate*> by_env;
  // emplace keeps the first entry for a key, so each environment is stood for by its
  // lowest-numbered level.
  for (const auto& [n, lt] : shipped()) by_env.emplace(lt.env, &lt);
  ASSERT_EQ(by_env.size(), 4u);
  for (const auto& [env, lt] : by_env) {
    SCOPED_TRACE(lt->file);
    std::size_t drawn_meshes = 0, blind_meshes = 0;
    const std::vector<Piece> a = build(*lt, true, drawn_meshes);
    const std::vector<Piece> b = build(*lt, false, blind_meshes);
    EXPECT_GT(drawn_meshes, 20u);
    EXPECT_EQ(blind_meshes, 0u);
    ASSERT_EQ(a.size(), b.size());
    std::size_t mesh_triangles = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(a[i].name);
      ASSERT_EQ(a[i].name, b[i].name);
      // Both builds run the same arithmetic on the same input, so the values are compared exactly
      // and not within a tolerance.
      EXPECT_EQ(a[i].position, b[i].position);
      EXPECT_EQ(a[i].rotation, b[i].rotation);
      EXPECT_EQ(a[i].centre, b[i].centre);
      EXPECT_EQ(a[i].size, b[i].size);
      EXPECT_EQ(a[i].trigger, b[i].trigger);
      // Asserted before the meshes are read: if only one side had a mesh, the comparison below
      // would follow a null pointer.
      ASSERT_EQ(a[i].mesh == nullptr, b[i].mesh == nullptr);
      if (!a[i].mesh) continue;
      EXPECT_TRUE(a[i].mesh->vertices == b[i].mesh->vertices);
      EXPECT_TRUE(a[i].mesh->indices == b[i].mesh->indices);
      mesh_triangles += a[i].mesh->triangle_count();
    }
    // Guards the comparison itself, which would pass without proving anything if no collider
    // carried triangles.
    EXPECT_GT(mesh_triangles, 1000u);
  }
}

TEST(LevelBuilder, ATrackWithoutLengthBuildsNothingAndSaysSo) {
  Scene scene;
  test::LogCapture logs;
  LevelTemplate lt;
  lt.file = "level_99.json";
  // A single point gives a track of zero length. The template is filled by hand because the loader
  // would reject it before the builder saw it.
  lt.track.points = {{0, 0, 0}};
  EXPECT_EQ(build_level(scene.h.engine, lt), nullptr);
  EXPECT_TRUE(logs.contains("level_99.json"));
  EXPECT_EQ(scene.h.engine.find_with_tag("Car_Level"), nullptr);
}

}  // namespace
}  // namespace rf::level

namespace rf::level {
namespace {

TEST(LevelBuilder, BuildingAndSteppingEveryLevelLogsNothing) {
  // Static colliders stay static: none of them reads as moved once the physics steps.
  for (const auto& [n, lt] : shipped()) {
    SCOPED_TRACE(lt.file);
    Scene scene;
    // The capture starts after the scene is set up, so only lines logged by the build and the
    // three frames count. Each one becomes a failure of its own that shows its text.
    test::LogCapture logs;
    scene.build(lt);
    scene.h.frames(3);
    for (const auto& line : logs.lines) ADD_FAILURE() << line.text;
  }
}

}  // namespace
}  // namespace rf::level
