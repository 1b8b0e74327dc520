// The pause menu over a dimmed race: resume, restart, home, the music and
// effects toggles and the choice of driving controls.
#include "hud/InGameGUI.h"
#include "menus/sprite_switch.h"
#include "race/game_starter.h"
#include "scenes/race_hud_kit.h"

namespace rf::scenes::race_ui {
namespace {

/// The lamp at the right end of a music or effects toggle: green while the
/// stored volume is on, dark red once it is muted (the toggle's own message
/// swaps it).
void on_off_lamp(Engine& e, ui::Button& b, bool is_music) {
  GameObject* bo = &b.object();
  if (ui::Text* t = bo->get_in_children<ui::Text>(true))
    t->object().get<ui::RectTransform>()->layout = Layout{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-26, 0}, {-68, -16}};
  ui::Image* ring = ui::make_panel(e, bo, "LampRing", Layout::anchored({1, 0.5f}, {-18, 0}, {42, 42}), {1, 1, 1, 0.9f}, 21);
  ring->raycast_target = false;
  ui::Image* lamp = ui::make_panel(e, &ring->object(), "Lamp", Layout::fill(5), kGreen, 16);
  lamp->raycast_target = false;
  auto* icon = bo->add<sprite_switch>();
  icon->is_music = is_music;
  icon->image_1 = Sprite{"", kGreen};
  icon->image_2 = Sprite{"", {0.35f, 0.08f, 0.08f, 1}};
  icon->image_com = lamp;
}

}  // namespace

void build_pause_menu(Engine& e, GameObject* root, InGameGUI& gui, game_starter& starter) {
  // The whole screen goes dark and soft behind the menu (and the shade takes
  // the touches the race would otherwise get through it).
  auto* shade = ui::make_panel(e, root, "PausePanel", Layout::fill(), {0.02f, 0.03f, 0.05f, 0.62f}, 0);
  shade->object().add<BlurWhileShown>();
  GameObject* pause_panel = titled_panel(e, &shade->object(), "PauseMenu", "PAUSED", {620, 520});
  button(e, pause_panel, "Resume", Layout::rect(40, 110, 540, 100), "RESUME", kGreen, [&gui] { gui.resume_pressed(); });
  button(e, pause_panel, "Restart", Layout::rect(40, 224, 260, 100), "RESTART", kGrey, [&gui] { gui.restart_btn_pressed(); });
  button(e, pause_panel, "Home", Layout::rect(320, 224, 260, 100), "HOME", kGrey, [&gui] { gui.home_btn_pressed(); });
  auto* music = ui::make_button(e, pause_panel, "Music", Layout::rect(40, 340, 260, 96), "MUSIC", {0.2f, 0.4f, 0.7f, 1}, 30);
  music->on_click.add([&gui, m = Handle<GameObject>(&music->object())] { gui.music_clicked(m.get()); });
  on_off_lamp(e, *music, true);
  auto* sfx = ui::make_button(e, pause_panel, "Sound", Layout::rect(320, 340, 260, 96), "SOUND", {0.2f, 0.4f, 0.7f, 1}, 30);
  sfx->on_click.add([&gui, s = Handle<GameObject>(&sfx->object())] { gui.sound_clicked(s.get()); });
  on_off_lamp(e, *sfx, false);
  // Control layout choice with its ticks.
  const char* layouts[] = {"BUTTONS", "TILT", "WHEEL", "STICK"};
  for (int i = 0; i < 4; ++i) {
    auto* b = ui::make_button(e, pause_panel, std::string("Layout") + layouts[i],
                              Layout::rect(40.0f + i * 136, 448, 128, 56), layouts[i], kGrey, 20);
    b->on_click.add([&starter, i] { starter.apply_control_layout(i); });
    // The chosen layout is underlined, clear of its label.
    auto* tick = ui::make_panel(e, &b->object(), "Tick", Layout::rect(14, 47, 100, 5), kGreen, 2.5f);
    gui.control_ticks.emplace_back(&tick->object());
  }
  shade->object().set_active(false);
  gui.pause_panel = &shade->object();
}

}  // namespace rf::scenes::race_ui
