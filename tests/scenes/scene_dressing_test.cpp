// The scene dressing: spinning props by axis, the turning sky, scrolling
// textures and the flip-book, each on its renderer's own material copy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/Texture_changer.h"
#include "effects/UVScroller_C.h"
#include "effects/UVScroller_water.h"
#include "effects/rotate.h"
#include "effects/scroll_texture.h"
#include "effects/sky_box_rotation.h"
#include "platform/render/render_system.h"
#include "effects/draw_gizmos.h"
#include "race/position_sensor.h"
#include "support/harness.h"
#include "support/race_run.h"

namespace rf {
namespace {

// Degrees turned about `axis` from the identity.
float turned(const glm::quat& q, glm::vec3 axis) {
  // glm::angle gives an unsigned angle, so the direction shows only in the axis: a turn of -2
  // degrees about x can come back as 2 degrees about -x. The dot product in the return turns that
  // back into -2. With no rotation the angle is 0, and whichever axis glm picks makes no
  // difference.
  const float a = glm::degrees(glm::angle(q));
  return glm::dot(glm::axis(q), axis) >= 0.0f ? a : -a;
}

// Pins two different rules of the same component. For "y", `speed` is degrees per frame, so frame
// rate changes the result; for the x and z axes it is degrees per second, and a leading minus
// reverses the turn.
TEST(Rotate, YSpinsPerFrameTheOtherAxesPerSecond) {
  struct Case {
    const char* axis;
    glm::vec3 about;
    bool per_frame;
    float sign;
  };
  const Case cases[] = {
      {"y", {0, 1, 0}, true, 1}, {"x", {1, 0, 0}, false, 1}, {"z", {0, 0, 1}, false, 1},
      {"-x", {1, 0, 0}, false, -1}, {"-z", {0, 0, 1}, false, -1},
  };
  for (const Case& c : cases) {
    // The same half second of real time on a 60 and a 30 frames-per-second device.
    float after[2] = {0, 0};
    // Both passes cover 0.5 s: 15 frames of 1/30 s, then 30 frames of 1/60 s. At speed 4 the y
    // case gives 60 and then 120 degrees, while the others give 2 degrees both times.
    for (int fast = 0; fast < 2; ++fast) {
      // A new engine for each pass, so the prop starts from the identity and nothing carries over
      // from the previous rate or axis.
      test::Harness h;
      auto* r = h.engine.create("Prop")->add<rotate>();
      r->rotate_along = c.axis;
      r->speed = 4.0f;
      const double dt = fast ? 1.0 / 60.0 : 1.0 / 30.0;
      for (int i = 0; i < (fast ? 30 : 15); ++i) h.engine.frame(dt);
      after[fast] = turned(r->object().local_rotation(), c.about);
    }
    if (c.per_frame) {
      EXPECT_NEAR(after[1], 2.0f * after[0], 0.1f) << c.axis << ": twice the frames, twice the turn";
      // 30 frames of 4 degrees make 120, which stays below a half turn, so `turned` can read it
      // back without ambiguity.
      EXPECT_NEAR(after[1], 30 * 4.0f, 0.5f) << c.axis;
    } else {
      EXPECT_NEAR(after[1], after[0], 0.1f) << c.axis << ": the same turn whatever the frame rate";
      EXPECT_NEAR(after[1], c.sign * 0.5f * 4.0f, 0.1f) << c.axis;
    }
  }
}

TEST(Rotate, AnUnknownAxisSaysSoOnceAndStaysStill) {
  test::Harness h;
  test::LogCapture logs;
  auto* r = h.engine.create("Windmill")->add<rotate>();
  r->rotate_along = "w";
  h.frames(10);
  int said = 0;
  // The whole text has to match, including the object's name at its end. Each match adds 1, so ten
  // frames with the bad axis must still total one message.
  for (const auto& l : logs.lines) said += l.text == "please! check your cordinate for rotating for Windmill";
  EXPECT_EQ(said, 1);
  // Compared exactly, since a prop that is left alone keeps the identity to the last bit. The
  // quaternion's constructor takes w first.
  EXPECT_EQ(r->object().local_rotation(), glm::quat(1, 0, 0, 0));
}

// Gives each test an engine and a render system on the null renderer, so material state can be
// read back without a window. Objects from `textured` all start on one shared material, which
// makes it visible whether an effect wrote to that or to a copy.
class Materials : public ::testing::Test {
 protected:
  GameObject* textured(const char* name) {
    GameObject* o = h.engine.create(name);
    auto* mr = o->add<MeshRenderer>();
    mr->material = shared;
    return o;
  }
  render::Renderer& r() { return rs.renderer(); }
  // Looks up the handle the MeshRenderer holds at the moment of the call, so it follows an effect
  // that swaps in its own copy. The object must have a MeshRenderer with a live material, as both
  // are dereferenced unchecked.
  const render::MaterialDesc& of(GameObject* o) { return *r().material(o->get<MeshRenderer>()->material); }
  // The order of these three members matters: the render system is built on the engine, and the
  // shared material on the render system's renderer. Destruction runs the other way round.
  test::Harness h;
  RenderSystem rs{h.engine, render::create_null_renderer()};
  render::MaterialHandle shared = rs.renderer().create_material("Unlit");
};

TEST_F(Materials, TheSkyTurnsWithGameTimeAtItsOwnSpeed) {
  rs.settings().sky = r().create_material(render::sky_preset(1));
  auto* sky = h.engine.create("Sky")->add<sky_box_rotation>();
  h.seconds(2.0);
  EXPECT_EQ(sky->skybox, rs.settings().sky);
  // The test never sets the speed, so only its range can be checked here; the expected rotation is
  // then worked out from whatever speed the component holds.
  EXPECT_GE(sky->speed, -3.5f);
  EXPECT_LE(sky->speed, 3.5f);
  const float expected = static_cast<float>(h.engine.time().game) * sky->speed;
  EXPECT_NEAR(r().get_float(sky->skybox, "_Rotation"), expected, 1e-3f);
}

TEST_F(Materials, ScrollersMoveTheirOwnCopyOfTheTexture) {
  GameObject* side = textured("Side");
  side->add<scroll_texture>()->scrollSpeed = 0.5f;
  GameObject* diag = textured("Diagonal");
  auto* uv = diag->add<UVScroller_C>();
  uv->scrollSpeed = 2.0f;
  uv->MainoffsetX = 1.0f;
  uv->MainoffsetY = -0.5f;
  GameObject* water = textured("Water");
  water->add<UVScroller_water>();
  GameObject* still = textured("Still");
  h.seconds(1.0);
  // Offsets are compared against the engine's own game time rather than a literal 1.0, so the way
  // `seconds` divides into frames does not affect the result.
  const float t = static_cast<float>(h.engine.time().game);
  EXPECT_NEAR(of(side).texture_offset.x, t * 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(of(side).texture_offset.y, 0.0f);
  EXPECT_NEAR(of(diag).texture_offset.x, t * 2.0f, 1e-3f);
  // The offset is time times scrollSpeed times MainoffsetY: t * 2 * -0.5 = -t.
  EXPECT_NEAR(of(diag).texture_offset.y, -t, 1e-3f);
  // The water scroller runs on its defaults, and x moves at half the pace of y: after one second
  // about 0.05 against 0.1.
  EXPECT_NEAR(of(water).texture_offset.x, t * 0.1f * 0.5f, 1e-3f);
  EXPECT_NEAR(of(water).texture_offset.y, t * 0.1f, 1e-3f);
  EXPECT_EQ(of(still).texture_offset, glm::vec2(0.0f)) << "the shared material is left alone";
  EXPECT_NE(side->get<MeshRenderer>()->material, shared);
  // Gone with its scroller: the renderer gets the shared material back.
  h.engine.destroy(side->get<scroll_texture>());
  h.frames(1);
  EXPECT_EQ(side->get<MeshRenderer>()->material, shared);
}

TEST_F(Materials, ACustomTextureNameOurMaterialsDoNotHaveIsReportedOnce) {
  test::LogCapture logs;
  GameObject* o = textured("Sign");
  auto* uv = o->add<UVScroller_C>();
  uv->UseCustomTex = true;
  uv->CustomTexName = "_DetailTex";
  uv->MainoffsetX = 1.0f;
  h.frames(5);
  int said = 0;
  for (const auto& l : logs.lines) said += l.text.find("_DetailTex") != std::string::npos;
  EXPECT_EQ(said, 1);
  // A failed name must not cost a material copy either, so the renderer still holds the shared
  // handle.
  EXPECT_EQ(o->get<MeshRenderer>()->material, shared);
  // The component has to recover after its report: once the name is one the material has, the same
  // scroller starts moving the texture.
  uv->CustomTexName = "_MainTex";
  h.seconds(0.5);
  EXPECT_GT(of(o).texture_offset.x, 0.0f);
}

TEST_F(Materials, AFlipBookShowsItsPicturesInTurn) {
  std::vector<render::TextureHandle> pics;
  // The pictures have identical pixels; the test tells them apart by texture handle alone.
  const std::uint8_t px[4] = {255, 255, 255, 255};
  for (int i = 0; i < 3; ++i) pics.push_back(r().create_texture(1, 1, px));
  GameObject* o = textured("Flag");
  auto* book = o->add<Texture_changer>();
  book->textures = pics;
  book->changeInterval = 0.25f;
  // 0.25 s per picture, three pictures: 0, 1, 2, then 0 again.
  const std::pair<double, std::size_t> at[] = {{0.1, 0}, {0.3, 1}, {0.6, 2}, {0.8, 0}, {1.1, 1}};
  // The index is the number of whole intervals passed, modulo the picture count: 0.8 / 0.25 gives
  // 3, which wraps to 0, and 1.1 / 0.25 gives 4, which wraps to 1. The sample times stay clear of
  // the exact changeover moments.
  for (const auto& [t, picture] : at) EXPECT_EQ(book->frame_at(t), picture) << t;
  h.seconds(0.6);
  EXPECT_EQ(of(o).main_texture, pics[book->frame_at(h.engine.time().game)]);
}

TEST_F(Materials, AFlipBookWithNoPicturesDoesNothing) {
  GameObject* o = textured("Flag");
  const render::TextureHandle before = r().material(shared)->main_texture;
  o->add<Texture_changer>();
  h.seconds(1.0);
  EXPECT_EQ(o->get<MeshRenderer>()->material, shared) << "not even a copy of the material";
  // Catches the other way to go wrong: keeping the shared handle but writing a texture into the
  // shared material.
  EXPECT_EQ(r().material(shared)->main_texture, before);
}

// The race builds a level's pick-ups and lap sensors; their dressing is the
// effects' and comes with the race scene's build: every XP gem's glow turns
// as the race runs, and every lap sensor carries the development disc.
TEST(LevelDressing, TheRaceSceneTurnsEveryGemAndMarksEveryLapSensor) {
  test::RaceRun r(7);  // a circuit with XP pick-ups
  ASSERT_TRUE(r.started);
  const std::vector<GameObject*> glows = r.named("Glow");
  const std::vector<GameObject*> sensors = r.named(kPositionSensorName);
  // Without a minimum count the loops below would pass on empty lists.
  ASSERT_GE(glows.size(), 4u);
  ASSERT_GE(sensors.size(), 4u);
  std::vector<glm::quat> before;
  for (GameObject* g : glows) before.push_back(g->local_rotation());
  r.frames(10);
  for (std::size_t i = 0; i < glows.size(); ++i) {
    // The inverse of the old rotation times the new one leaves just the turn made in between, so a
    // gem's starting pose does not matter. Ten frames of 3 degrees give 30; the angle is unsigned,
    // so direction is not checked.
    const float turned_by = glm::degrees(glm::angle(glm::inverse(before[i]) * glows[i]->local_rotation()));
    EXPECT_NEAR(turned_by, 30.0f, 0.5f) << "glow " << i << ": 3 degrees a frame";
  }
  for (GameObject* s : sensors) {
    auto* disc = s->get<draw_gizmos>();
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->size, 0.3f);
  }
}

}  // namespace
}  // namespace rf
