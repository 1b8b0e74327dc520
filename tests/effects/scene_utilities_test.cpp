// The small scene utilities and the debris burst: freeing an object from its
// parent, timed destruction, turning to face the player, one kept object
// across scene loads, the development-only gizmo overlay, and parts thrown
// away from a wreck.
#include <gtest/gtest.h>

#include <memory>

#include "effects/ScatterParts.h"
#include "effects/destroy_after.h"
#include "effects/disbale_parent.h"
#include "effects/draw_gizmos.h"
#include "effects/infinite_object.h"
#include "effects/look_at_player.h"
#include "platform/input/input.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "support/harness.h"

namespace rf {
namespace {

// The child's world position is its parent's plus its own offset, (10, 0, 0) + (0, 2, 0) = (10, 2,
// 0). Freeing it must keep that world position, not the local one. Had it stayed attached, the
// later move would carry it to (50, 2, 0).
TEST(SceneUtilities, AFreedChildStaysPutWhenItsFormerParentMoves) {
  test::Harness h;
  GameObject* parent = h.engine.create("Truck");
  parent->set_position({10, 0, 0});
  GameObject* child = h.engine.create("Crate", parent);
  child->set_local_position({0, 2, 0});
  child->add<disbale_parent>();
  h.frames(1);
  EXPECT_EQ(child->parent(), nullptr);
  parent->set_position({50, 0, 0});
  EXPECT_EQ(child->position(), glm::vec3(10, 2, 0));
}

TEST(SceneUtilities, DestroyAfterItsSecondsOfGameTime) {
  test::Harness h;
  GameObject* o = h.engine.create("Smoke");
  o->add<destroy_after>()->destroy_time = 2;
  // The handle turns false once the object is gone, which a plain pointer could not show.
  Handle<GameObject> kept(o);
  h.seconds(1.9);
  EXPECT_TRUE(kept);
  // 1.9 s is just short of the 2 s limit; these 0.2 s bring the total to 2.1 s and past it.
  h.seconds(0.2);
  EXPECT_FALSE(kept);
}

TEST(SceneUtilities, TurnsTowardThePlayerAndFindsANewOne) {
  test::Harness h;
  GameObject* player = h.engine.create("Player");
  player->set_tag("Player");
  player->set_position({10, 0, 0});
  GameObject* sign = h.engine.create("Sign");
  sign->add<look_at_player>();
  h.frames(1);
  // The dot product is the cosine of the angle between the sign's forward and the player's
  // direction: below 0.5 is still more than 60 degrees off, above 0.999 is within about 2.6
  // degrees.
  const float first = glm::dot(sign->forward(), glm::vec3(1, 0, 0));
  h.frames(60);
  EXPECT_GT(glm::dot(sign->forward(), glm::vec3(1, 0, 0)), 0.999f) << "facing the player";
  EXPECT_LT(first, 0.5f) << "by degrees, not at once";
  // A revive brings a new "Player" object somewhere else.
  h.engine.destroy(player);
  GameObject* next = h.engine.create("Player");
  next->set_tag("Player");
  next->set_position({0, 0, 10});
  h.frames(60);
  EXPECT_GT(glm::dot(sign->forward(), glm::vec3(0, 0, 1)), 0.999f);
}

TEST(SceneUtilities, OnlyTheFirstKeptObjectSurvivesASceneReload) {
  test::Harness h;
  // The flag is static and outlives a harness, so a value left by an earlier test would make the
  // first object here count as a duplicate.
  infinite_object::objCreated = false;
  int built = 0;
  h.engine.scenes().add("menu", [&built](Engine& e) {
    ++built;
    e.create("Music")->add<infinite_object>();
  });
  ASSERT_TRUE(h.engine.load_scene_now("menu"));
  h.frames(1);
  ASSERT_TRUE(h.engine.scenes().load("menu"));
  h.frames(2);
  // Two builds mean two Music objects were created, so the count of one below shows that a
  // duplicate was removed, not that the reload was skipped.
  EXPECT_EQ(built, 2);
  int music = 0;
  // Objects already marked destroyed may still be listed, so they are left out of the count.
  for (GameObject* o : h.engine.all_objects()) music += o->name() == "Music" && !o->destroyed();
  EXPECT_EQ(music, 1);
  EXPECT_TRUE(infinite_object::objCreated);
  h.engine.destroy_all();
  EXPECT_FALSE(infinite_object::objCreated) << "gone: the next run may keep its own";
}

TEST(SceneUtilities, GizmosShowOnlyInDevelopmentBuildsWhenToggled) {
  test::Harness h;
  Input input;
  h.engine.set_input(&input);
  RenderSystem rs(h.engine, render::create_null_renderer());
  GameObject* cam = h.engine.create("Camera");
  cam->set_tag("MainCamera");
  cam->add<Camera>();
  GameObject* marked = h.engine.create("Sensor");
  // Straight ahead of the camera, which looks along negative z, so the marker projects to the
  // middle of the screen.
  marked->set_position({0, 0, -10});
  auto* g = marked->add<draw_gizmos>();
  g->color = {1, 0, 0, 0.5f};
  g->size = 0.3f;
  draw_gizmos::overlay_shown = false;
  // Press and release each get their own input frame, so every call is a fresh key press; the
  // engine runs one frame while the key is down.
  auto press_f3 = [&] {
    input.begin_frame();
    input.set_key(SDL_SCANCODE_F3, true);
    input.end_frame(1.0f / 60.0f);
    h.frames(1);
    input.begin_frame();
    input.set_key(SDL_SCANCODE_F3, false);
    input.end_frame(1.0f / 60.0f);
  };
  press_f3();
  h.frames(1);
  EXPECT_TRUE(gui::draw_list().items.empty()) << "a release build draws no overlay";
  h.engine.app().development = true;
  // The overlay showing after this press also proves the earlier one changed nothing: had it
  // toggled the flag, this one would switch it off again.
  press_f3();
  h.frames(1);
  ASSERT_EQ(gui::draw_list().items.size(), 1u);
  const ui::DrawItem& disc = gui::draw_list().items[0];
  EXPECT_EQ(disc.color, g->color);
  const glm::vec2 centre = disc.rect.min() + glm::vec2(disc.rect.w, disc.rect.h) * 0.5f;
  const glm::vec2 screen(ui::screen_size());
  EXPECT_NEAR(centre.x, screen.x * 0.5f, 1.0f);
  EXPECT_NEAR(centre.y, screen.y * 0.5f, 1.0f);
  press_f3();
  h.frames(1);
  EXPECT_TRUE(gui::draw_list().items.empty());
  draw_gizmos::overlay_shown = false;
}

TEST(ScatterParts, PartsFlyAwayFromTheWreckWhereverItLies) {
  test::Harness h;
  PhysicsSystem physics(h.engine);
  physics.set_gravity(glm::vec3(0.0f));
  GameObject* wreck = h.engine.create("Wreck");
  // A push taken from world positions would fail here: the part at offset -1 has world x 499, yet
  // must fly towards negative x.
  wreck->set_position({500, 3, -2000});  // far from the origin
  auto* burst = wreck->add<ScatterParts>();
  burst->x = burst->y = burst->z = true;
  burst->minimumForce = 2.0f;
  burst->maximumForce = 6.0f;
  const glm::vec3 offsets[] = {{1, 0.5f, 0}, {-1, 0.5f, 0}, {0, 0.5f, 1.5f}};
  std::vector<RigidBody*> bodies;
  for (glm::vec3 off : offsets) {
    GameObject* part = h.engine.create("Part", wreck);
    part->set_local_position(off);
    part->add<BoxCollider>()->size = glm::vec3(0.3f);
    auto* rb = part->add<RigidBody>();
    // The push is divided by the mass, hence the 2.0f in the bounds below: an offset of 1.5 gives
    // a speed of 1.5 to 4.5.
    rb->mass = 2.0f;
    bodies.push_back(rb);
    burst->partsToScatter.emplace_back(part);
  }
  test::LogCapture logs;
  // It has no rigid body, so it is reported by name, and it stays out of bodies to keep that list
  // in step with offsets.
  GameObject* loose = h.engine.create("LooseBolt", wreck);
  burst->partsToScatter.emplace_back(loose);
  h.frames(3);
  EXPECT_TRUE(logs.contains("Rigid Body is not found on LooseBolt"));
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const glm::vec3 v = bodies[i]->velocity();
    const glm::vec3 off = offsets[i];
    // Away from the centre along every axis the part is off it, by 2..6 per unit.
    for (int a = 0; a < 3; ++a) {
      if (off[a] == 0.0f) {
        EXPECT_NEAR(v[a], 0.0f, 1e-3f);
      } else {
        EXPECT_GT(v[a] * off[a], 0.0f) << "part " << i << " axis " << a;
        EXPECT_LE(std::abs(v[a]), std::abs(off[a]) * 6.0f / 2.0f + 1e-3f);
        EXPECT_GE(std::abs(v[a]), std::abs(off[a]) * 2.0f / 2.0f - 1e-3f);
      }
    }
  }
}

TEST(ScatterParts, UnflaggedAxesKeepThePlainOffsetAndTheFactorStaysInRange) {
  test::Harness h;
  GameObject* o = h.engine.create("Wreck");
  auto* burst = o->add<ScatterParts>();
  burst->y = true;
  burst->minimumForce = 3.0f;
  burst->maximumForce = 4.0f;
  for (int i = 0; i < 50; ++i) {
    // With a y offset of 1 the pushed y equals the factor itself, so it can be checked directly
    // against 3 to 4.
    const glm::vec3 f = burst->push_for({2.0f, 1.0f, -1.0f});
    EXPECT_FLOAT_EQ(f.x, 2.0f);
    EXPECT_FLOAT_EQ(f.z, -1.0f);
    EXPECT_GE(f.y, 3.0f);
    EXPECT_LE(f.y, 4.0f);
  }
  EXPECT_FLOAT_EQ(ScatterParts::GetForceToApply(5.0f, 5.0f), 5.0f);
}

}  // namespace
}  // namespace rf
