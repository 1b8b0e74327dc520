// The on-screen driving controls: pedals and nitro bottom right on every
// layout, and one of four ways to steer bottom left (buttons, tilt, a wheel,
// a stick). Every pad is a dark plate with a bright outline, so it reads on
// snow as well as on asphalt, and the steering buttons carry drawn arrows
// that stay the same in every language.
#include "hud/InGameGUI.h"
#include "race/DriveControls.h"
#include "race/MobileControlsSwitch.h"
#include "scenes/race_hud_kit.h"

namespace rf::scenes::race_ui {
namespace {

ui::Button* pad(Engine& e, GameObject* parent, const std::string& name, const Layout& l, const std::string& label,
                Color accent) {
  ui::Button* b = ui::make_button(e, parent, name, l, label, kPadBack, 30);
  if (auto* plate = b->object().get<ui::Image>()) {
    plate->outline_width = 4;
    plate->outline_color = accent;
    plate->corner_radius = 22;
  }
  return b;
}

// A round plate for the wheel and the stick.
ui::Image* round_plate(Engine& e, GameObject* parent, const std::string& name, const Layout& l) {
  ui::Image* p = ui::make_panel(e, parent, name, l, kPadBack, l.size_delta.x * 0.5f);
  p->outline_width = 4;
  p->outline_color = kPadLine;
  return p;
}

}  // namespace

GameObject* build_drive_controls(Engine& e, InGameGUI& gui) {
  ui::Canvas* dc = ui::make_canvas(e, "DriveCanvas", 5);
  GameObject* dvx = &dc->object();
  dvx->set_tag(tags::Dvx_Canvas);
  auto* sw = dvx->add<MobileControlsSwitch>();
  auto* drive = dvx->add<DriveControls>();
  sw->layouts.resize(4);
  GameObject* steer = &ui::make_node(e, dvx, "Steering", Layout::fill())->object();
  gui.objs_to_disable.emplace_back(steer);
  for (int i = 0; i < 4; ++i) {
    GameObject* set = &ui::make_node(e, steer, std::string("Layout") + std::to_string(i), Layout::fill())->object();
    sw->layouts[static_cast<std::size_t>(i)] = set;
    set->set_active(i == 0);
  }
  // Pedals and nitro are on every layout: they share one group shown always.
  GameObject* pedals = &ui::make_node(e, dvx, "Pedals", Layout::fill())->object();
  drive->gas = pad(e, pedals, "Gas", at({1, 1}, {-kEdge, -kEdge}, {150, 190}), "GAS", {0.35f, 0.90f, 0.45f, 1});
  drive->brake = pad(e, pedals, "Brake", at({1, 1}, {-kEdge - 166, -kEdge}, {140, 130}), "BRAKE", {1.0f, 0.40f, 0.35f, 1});
  drive->handbrake = pad(e, pedals, "Handbrake", at({1, 1}, {-kEdge - 316, -kEdge}, {130, 100}), "DRIFT", kPadLine);
  drive->nitro = pad(e, pedals, "Nitro", at({1, 1}, {-kEdge - 166, -kEdge - 146}, {140, 100}), "NOS", {0.40f, 0.65f, 1.0f, 1});
  gui.NOS_Button = drive->nitro;
  gui.objs_to_disable.emplace_back(pedals);

  // Layout 0: steering buttons bottom left, left on the left in every language.
  drive->left = pad(e, sw->layouts[0].get(), "Left", at({0, 1}, {kEdge, -kEdge}, {150, 150}), "", kPadLine);
  arrow_icon(e, &drive->left->object(), true, 70, ui::look::text);
  drive->right = pad(e, sw->layouts[0].get(), "Right", at({0, 1}, {kEdge + 166, -kEdge}, {150, 150}), "", kPadLine);
  arrow_icon(e, &drive->right->object(), false, 70, ui::look::text);
  // Layout 1: tilt, a hint only.
  fit(ui::make_text(e, sw->layouts[1].get(), "TiltHint", at({0, 1}, {kEdge, -kEdge}, {320, 60}), "TILT TO STEER",
                    26, {1, 1, 1, 0.85f}, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold),
      14);
  // Layout 2: a steering wheel.
  {
    auto* rim = round_plate(e, sw->layouts[2].get(), "Wheel", at({0, 1}, {kEdge, -kEdge}, {230, 230}));
    auto* w = rim->object().add<TouchWheel>();
    ui::make_panel(e, &rim->object(), "Spoke", at({0.5f, 0.5f}, {0, 0}, {200, 26}), {1, 1, 1, 0.75f}, 10);
    ui::make_panel(e, &rim->object(), "Top", at({0.5f, 0}, {0, 8}, {26, 40}), kGold, 8);
    drive->wheel = w;
  }
  // Layout 3: a joystick.
  {
    auto* base = round_plate(e, sw->layouts[3].get(), "Stick", at({0, 1}, {kEdge + 16, -kEdge - 16}, {210, 210}));
    auto* s = base->object().add<TouchStick>();
    auto* knob = ui::make_panel(e, &base->object(), "Knob", at({0.5f, 0.5f}, {0, 0}, {90, 90}), {1, 1, 1, 0.8f}, 45);
    s->knob = &knob->object();
    drive->stick = s;
  }
  return dvx;
}

}  // namespace rf::scenes::race_ui
