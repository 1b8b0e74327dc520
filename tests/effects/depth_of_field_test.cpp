// Depth of field: the focus follows what the camera looks at (AutoDOF) or
// swings between two distances (lerpDOF), and the renderer is told to blur
// the camera that carries a live effect.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/AutoDOF.h"
#include "effects/lerpDOF.h"
#include "platform/physics/physics_system.h"
#include "platform/render/depth_of_field.h"
#include "platform/render/render_system.h"
#include "support/harness.h"

namespace rf {
namespace {

// A test builds a camera with camera(), which also leaves that camera's effect in dof, then steps
// the harness and reads the focal length or the renderer's draw list. The physics system serves
// the wall colliders, and the null renderer allows the list to be checked without a window. Both
// are built on h.engine, so they have to stay declared after h.
class Dof : public ::testing::Test {
 protected:
  GameObject* camera(bool effect_on = true) {
    Engine::BuildScope scope(h.engine);
    GameObject* c = h.engine.create("Camera");
    c->set_position({0, 1, 0});
    c->add<Camera>();
    dof = c->add<DepthOfField>();
    // Set before a focus component is added, so that the component finds the effect in the wanted
    // state when it starts.
    dof->set_enabled(effect_on);
    return c;
  }
  GameObject* wall_at(float z) {
    GameObject* w = h.engine.create("Wall");
    w->set_position({0, 1, z});
    // The box is 1 deep, so its near face lies 0.5 closer than its centre: a wall at z = -20.5 is
    // met at 20.
    w->add<BoxCollider>()->size = glm::vec3(10, 10, 1);
    return w;
  }
  test::Harness h;
  PhysicsSystem physics{h.engine};
  RenderSystem render{h.engine, render::create_null_renderer()};
  DepthOfField* dof = nullptr;
};

TEST_F(Dof, AutoFocusGlidesToWhatTheCameraLooksAt) {
  GameObject* cam = camera();
  auto* af = cam->add<AutoDOF>();
  af->delay = 2.0f;
  wall_at(-20.5f);  // its face 20 m ahead
  dof->focal_length = 3.0f;
  h.seconds(0.5);
  EXPECT_GT(dof->focal_length, 3.0f);
  EXPECT_LT(dof->focal_length, 19.0f) << "it glides rather than jumps";
  h.seconds(5.0);
  EXPECT_NEAR(dof->focal_length, 20.0f, 0.2f);
  // Nothing ahead: the focus stays where it was.
  cam->set_rotation(glm::angleAxis(3.14159f, glm::vec3(0, 1, 0)));
  h.seconds(1.0);
  EXPECT_NEAR(dof->focal_length, 20.0f, 0.2f);
}

TEST_F(Dof, AutoFocusSwitchesTheEffectWithItself) {
  GameObject* cam = camera();
  auto* af = cam->add<AutoDOF>();
  h.frames(1);
  af->set_enabled(false);
  EXPECT_FALSE(dof->enabled());
  af->set_enabled(true);
  EXPECT_TRUE(dof->enabled());
  // A camera whose effect was off keeps it off: the focus switches itself off.
  GameObject* other = camera(false);
  auto* af2 = other->add<AutoDOF>();
  h.frames(1);
  EXPECT_FALSE(af2->enabled());
  // dof now means the second camera's effect, since camera(false) replaced the pointer.
  EXPECT_FALSE(dof->enabled());
}

TEST_F(Dof, LerpSwingsTheFocusBackAndForth) {
  GameObject* cam = camera();
  // Has to come before lerpDOF is added, because startFL is copied from it at that moment, before
  // any frame runs.
  dof->focal_length = 2.0f;
  auto* lerp = cam->add<lerpDOF>();
  lerp->lerpTo = 8.0f;
  lerp->damping = 3.0f;
  EXPECT_FLOAT_EQ(lerp->startFL, 2.0f) << "taken from the effect when made";
  bool reached = false, back = false;
  for (int i = 0; i < 60 * 8; ++i) {
    h.frames(1);
    reached |= dof->focal_length > 7.7f;
    // The swing starts at 2.0, already below 2.3, so a low value counts only once the far end has
    // been reached.
    back |= reached && dof->focal_length < 2.3f;
  }
  EXPECT_TRUE(reached);
  EXPECT_TRUE(back) << "with PingPong it glides back to where it started";
  EXPECT_TRUE(lerp->enabled());
}

TEST_F(Dof, WithoutPingPongItStopsOnceThere) {
  GameObject* cam = camera();
  dof->focal_length = 2.0f;
  auto* lerp = cam->add<lerpDOF>();
  lerp->damping = 3.0f;
  lerp->PingPong = false;
  h.seconds(8.0);
  EXPECT_FALSE(lerp->enabled());
  EXPECT_NEAR(dof->focal_length, 8.0f, 0.25f);
  // lerpTo was left at its default of 8 here; finding it unchanged shows that stopping did not
  // alter the far end.
  EXPECT_FLOAT_EQ(lerp->lerpTo, 8.0f);
}

TEST_F(Dof, TheRendererIsToldToBlurOnlyALiveEffect) {
  camera();
  dof->focal_length = 12.0f;
  dof->aperture = 0.8f;
  h.frames(1);
  ASSERT_EQ(render.last_list().cameras.size(), 1u);
  // This reference points into the current frame's list, so it is read before the next frame is
  // run; the later checks index the list afresh.
  const render::DepthOfFieldSettings& s = render.last_list().cameras[0].dof;
  EXPECT_TRUE(s.enabled);
  EXPECT_FLOAT_EQ(s.focal_length, 12.0f);
  EXPECT_FLOAT_EQ(s.aperture, 0.8f);
  // Nothing but the effect changes before the next count, so the difference of one draw belongs to
  // the blur.
  const int with = render.renderer().stats().draw_calls;
  dof->set_enabled(false);
  h.frames(1);
  EXPECT_FALSE(render.last_list().cameras[0].dof.enabled);
  EXPECT_EQ(render.renderer().stats().draw_calls, with - 1) << "the blurred copy is one draw";
  dof->set_enabled(true);
  dof->aperture = 0.0f;
  h.frames(1);
  EXPECT_FALSE(render.last_list().cameras[0].dof.enabled) << "no strength, nothing to blur";
}

}  // namespace
}  // namespace rf
