// A run with no screen: the cameras' hooks and the immediate-mode interface
// keep running each frame, but nothing is turned into drawing.
#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "platform/render/shapes.h"
#include "support/harness.h"

namespace rf {
namespace {

// Counts the hook calls on the camera's object, so the test can compare totals before and after
// drawing is switched off.
struct Hooks : Component {
  int pre = 0, gui = 0;
  void on_pre_render() override { ++pre; }
  void on_gui() override { ++gui; }
};

TEST(RenderSystemDrawing, OffKeepsTheHooksAndDrawsNothing) {
  test::Harness h;
  // The system attaches to the harness's engine: h.frames() alone makes it render, with no direct
  // call from the test.
  RenderSystem rs{h.engine, render::create_null_renderer()};
  int ui_builds = 0;
  rs.set_ui_provider([&](render::UiDrawList&, const render::CanvasMetrics&) { ++ui_builds; });
  Hooks* hooks = nullptr;
  {
    Engine::BuildScope scope(h.engine);
    GameObject* cam = h.engine.create("Camera");
    cam->set_position({0, 0, 5});
    cam->add<Camera>();
    hooks = cam->add<Hooks>();
    GameObject* box = h.engine.create("Box");
    auto* mr = box->add<MeshRenderer>();
    mr->mesh = rs.renderer().create_mesh(render::shapes::box({1, 1, 1}));
    mr->material = rs.renderer().create_material("Standard");
  }
  h.frames(1);
  // Without this check the empty lists later on would prove nothing, since a scene that never drew
  // would pass too.
  ASSERT_GT(rs.renderer().stats().mesh_draws, 0) << "drawn while drawing is on";
  const int builds_on = ui_builds;

  rs.set_drawing(false);
  // The first frame has already run the hooks, so the checks compare differences: three frames
  // must add exactly three calls.
  const int pre = hooks->pre, gui = hooks->gui;
  h.frames(3);
  EXPECT_EQ(hooks->pre, pre + 3) << "camera hooks still run";
  EXPECT_EQ(hooks->gui, gui + 3) << "the immediate-mode interface still runs (it handles input)";
  EXPECT_EQ(ui_builds, builds_on) << "no interface vertices are built";
  // The camera is still collected, but the mesh instances never enter the list.
  EXPECT_EQ(rs.last_list().cameras.size(), 1u);
  EXPECT_TRUE(rs.last_list().instances.empty());

  rs.set_drawing(true);
  h.frames(1);
  EXPECT_GT(rs.renderer().stats().mesh_draws, 0);
  // Exactly one more build, so the three frames without drawing left no backlog.
  EXPECT_EQ(ui_builds, builds_on + 1);
}

}  // namespace
}  // namespace rf
