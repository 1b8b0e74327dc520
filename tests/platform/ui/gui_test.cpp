#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "support/harness.h"

namespace rf {
namespace {

// An older store screen drawn on an 800x480 reference.
class StoreScreen : public Component {
 public:
  std::vector<std::string> bought;
  void on_gui() override {
    gui::set_reference(800, 480);
    gui::box({100, 40, 600, 400}, "Store");
    if (gui::button({150, 100, 200, 80}, "1 medic kit")) bought.push_back("medic");
    if (gui::button({450, 100, 200, 80}, "1 air strike")) bought.push_back("air");
    gui::label({150, 300, 500, 40}, "Coins: 250");
    gui::texture({600, 300, 64, 64}, "coin");
  }
};

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() {
    ui::set_screen_size(1280, 720);
    h.engine.set_input(&input);
    screen = h.engine.create("store")->add<StoreScreen>();
  }
  ~GuiTest() override { h.engine.set_input(nullptr); }
  // Runs one frame whose input is what `feed` puts in.
  void frame(const std::function<void()>& feed = {}) {
    input.begin_frame();
    if (feed) feed();
    input.end_frame(1 / 60.0f);
    h.frames(1);
  }
  // A reference point of the 800x480 screen in window px.
  static glm::vec2 at(float x, float y) { return {x * 1280.0f / 800.0f, y * 720.0f / 480.0f}; }

  rf::test::Harness h;
  Input input;
  StoreScreen* screen = nullptr;
};

TEST_F(GuiTest, AButtonReturnsTrueWhenClickedInsideItsRect) {
  frame([&] { input.set_mouse_position(at(250, 140)); });
  frame([&] { input.set_mouse_button(0, true); });
  EXPECT_TRUE(screen->bought.empty());  // not on the press
  frame([&] { input.set_mouse_button(0, false); });
  EXPECT_EQ(screen->bought, (std::vector<std::string>{"medic"}));
  frame();
  EXPECT_EQ(screen->bought.size(), 1u);  // once per click
}

TEST_F(GuiTest, PressAndReleaseMustBothBeOnTheSameButton) {
  struct Case {
    const char* what;
    glm::vec2 down, up;
    std::vector<std::string> want;
  };
  // The medic button spans x 150 to 350 and the air button 450 to 650, both from y 100 to 180, so
  // (250, 300) is below the two of them.
  const Case cases[] = {
      {"inside, in one frame", at(550, 140), at(560, 150), {"air"}},
      {"released outside", at(250, 140), at(250, 300), {}},
      {"pressed outside", at(250, 300), at(250, 140), {}},
      {"dragged from one button onto the other", at(250, 140), at(550, 140), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen->bought.clear();
    frame([&] {
      input.set_mouse_position(c.down);
      input.set_mouse_button(0, true);
      input.set_mouse_position(c.up);
      input.set_mouse_button(0, false);
    });
    frame();
    EXPECT_EQ(screen->bought, c.want);
  }
}

TEST_F(GuiTest, TouchesDriveTheLayerToo) {
  frame([&] { input.touch(77, TouchPhase::began, at(550, 140)); });
  frame([&] { input.touch(77, TouchPhase::ended, at(550, 140)); });
  EXPECT_EQ(screen->bought, (std::vector<std::string>{"air"}));
}

// Another engine beside this one (a tool's, the next run's) has a layer of its
// own: its interface pass between a press and the release loses no click, and
// leaves this engine's draws alone.
TEST_F(GuiTest, AnotherEnginesInterfacePassLeavesThisOnesPressAndDraws) {
  rf::test::Harness other;
  frame([&] {
    input.set_mouse_position(at(250, 140));
    input.set_mouse_button(0, true);
  });
  other.frames(1);
  EXPECT_TRUE(gui::draw_list(other.engine).items.empty());
  EXPECT_EQ(gui::draw_list(h.engine).items.size(), 8u);
  frame([&] { input.set_mouse_button(0, false); });
  EXPECT_EQ(screen->bought, (std::vector<std::string>{"medic"}));
}

TEST_F(GuiTest, DrawsGoToTheLayersListInWindowPixels) {
  frame([&] { input.set_mouse_position(at(250, 140)); });
  const ui::DrawList& list = gui::draw_list();
  // box, its title, two buttons with labels, the label, the texture
  ASSERT_EQ(list.items.size(), 8u);
  // 100 x 1.6 = 160 and 40 x 1.5 = 60; the size scales the same way, 600 to 960 and 400 to 600.
  EXPECT_EQ(list.items[0].rect, (ui::Rect{160, 60, 960, 600}));
  EXPECT_NE(list.items[0].as_rect(), nullptr);
  const ui::DrawText* title = list.items[1].as_text();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Store");
  // Text takes a single factor, here the vertical 720 / 480 and not the horizontal 1.6.
  EXPECT_NEAR(title->size, gui::style().font_size * 1.5f, 1e-4f);
  // The hovered button is drawn with the hover colour, the other one not.
  EXPECT_EQ(list.items[2].color, gui::style().button_hover);
  EXPECT_EQ(list.items[4].color, gui::style().button);
  const ui::DrawImage* coin = list.items[7].as_image();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->sprite, "coin");

  ui::UiFrame out;
  ui::build_frame(h.engine, out);
  // build_frame hands the same eight items on in the frame's gui list.
  EXPECT_EQ(out.gui.items.size(), 8u);
}

}  // namespace
}  // namespace rf
