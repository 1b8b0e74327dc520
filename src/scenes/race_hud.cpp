/*
 * Assembles the race interface by calling one builder per panel, each of which hangs its objects
 * on the HUD canvas and stores what must change later in the InGameGUI or game_starter it
 * receives. The loading panel and the driving controls get canvases of their own, and their
 * objects are returned in RaceHud beside the HUD canvas.
 */
#include "scenes/race_hud.h"

#include "hud/InGameGUI.h"
#include "menus/loading_text.h"
#include "scenes/race_hud_kit.h"

namespace rf::scenes {
namespace race_ui {

// The panel is created without a parent and then moved under its own canvas. It is left hidden,
// and gui.loading_obj is the way the HUD reaches it.
GameObject* build_loading_panel(Engine& e, InGameGUI& gui) {
  auto* loading = ui::make_panel(e, nullptr, "LoadingPanel", Layout::fill(), {0.04f, 0.05f, 0.08f, 0.97f}, 0);
  ui::Canvas* lc = ui::make_canvas(e, "LoadingCanvas", 100);
  loading->object().set_parent(&lc->object(), false);
  auto* lt = loading->object().add<loading_text>();
  ui::make_text(e, &loading->object(), "Title", at({0.5f, 0.5f}, {0, -80}, {600, 80}), "LOADING", 56, ui::look::text,
                ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  // The dots are a separate, left-aligned label, so their text can grow to the right without
  // shifting the centred title. The box is 120 wide around x = 190, so it starts 130 px right of
  // the middle.
  lt->loading_string = ui::make_text(e, &loading->object(), "Dots", at({0.5f, 0.5f}, {190, -80}, {120, 80}), ".", 56,
                                     ui::look::text, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  lt->loading_bar = ui::make_bar(e, &loading->object(), "Bar", at({0.5f, 0.5f}, {0, 20}, {700, 34}), 0.0f);
  lt->percentage_loaded = ui::make_text(e, &loading->object(), "Percent", at({0.5f, 0.5f}, {0, 80}, {300, 50}), "0%",
                                        34, kGold, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  loading->object().set_active(false);
  gui.loading_obj = &loading->object();
  return &loading->object();
}

}  // namespace race_ui

RaceHud build_race_hud(Engine& e, InGameGUI& gui, game_starter& starter) {
  using namespace race_ui;
  RaceHud hud;
  ui::Canvas* canvas = ui::make_canvas(e, "HudCanvas", 10);
  GameObject* root = &canvas->object();
  hud.canvas = root;
  // Later panels draw over earlier ones: the race first, the level end last.
  build_top_bar(e, root, gui, starter);
  build_pop_ups(e, root, gui);
  build_item_buttons(e, root, gui);
  build_start_panel(e, root, starter);
  build_countdown(e, root, starter);
  build_pause_menu(e, root, gui, starter);
  build_level_complete(e, root, gui);
  build_level_failed(e, root, gui);
  build_rate_and_share(e, root, gui);
  build_revive_offer(e, root, gui);
  // These two do not take the HUD root, so their place in this sequence has no effect on how the
  // panels above stack.
  hud.loading = build_loading_panel(e, gui);
  hud.controls_canvas = build_drive_controls(e, gui);
  return hud;
}

}  // namespace rf::scenes
