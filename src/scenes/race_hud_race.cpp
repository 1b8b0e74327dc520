// The running race's own interface: coins, clock and level, pause, the
// minimap's frame, lap, the car reset, the pop-ups and the item buttons.
#include "hud/InGameGUI.h"
#include "persistence/prefs_keys.h"
#include "race/game_starter.h"
#include "scenes/race_hud_kit.h"

namespace rf::scenes::race_ui {

void build_top_bar(Engine& e, GameObject* root, InGameGUI& gui, game_starter& starter) {
  // Everything sits kEdge inside the screen's edges: the safe margin of
  // phones with rounded corners and notches.
  // Top left: coins.
  auto* coins = ui::make_panel(e, root, "CoinsBox", at({0, 0}, {kEdge, kEdge}, {230, 64}));
  coin_icon(e, &coins->object(), Layout::rect(10, 10, 44, 44));
  ui::make_text(e, &coins->object(), "Coins", Layout::rect(64, 6, 156, 52), std::to_string(keys::get(e.player_prefs(), keys::total_coins)),
                34, kGold, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);

  // Top centre: clock and level.
  auto* clock_box = ui::make_panel(e, root, "ClockBox", at({0.5f, 0}, {0, kEdge}, {260, 88}));
  gui.timerText = ui::make_text(e, &clock_box->object(), "Clock", Layout::rect(0, 2, 260, 52), "0:00", 44,
                                ui::look::text, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  starter.level_no_text = ui::make_text(e, &clock_box->object(), "LevelNo", Layout::rect(130, 50, 120, 34), "1", 26,
                                        kGold, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(e, &clock_box->object(), "LevelLabel", Layout::rect(10, 50, 116, 34), "LEVEL", 24,
                {0.8f, 0.85f, 0.95f, 1}, ui::HAlign::right, ui::VAlign::middle);

  // Top right: pause.
  auto* pause = button(e, root, "Pause", at({1, 0}, {-kEdge, kEdge}, {96, 96}), "II", kGrey, [&gui] { gui.paused_btn_pressed(); });
  gui.objs_to_disable.emplace_back(&pause->object());

  // The minimap under the coins: its camera draws inside this frame.
  auto* frame = ui::make_panel(e, root, "MinimapFrame", at({0, 0}, {kEdge, 104}, {220, 180}), kClear, 10);
  frame->outline_width = 4;
  frame->outline_color = {1, 1, 1, 0.55f};
  frame->raycast_target = false;
  frame->object().add<ViewportOnRect>()->camera = e.find("MinimapCamera");

  // Lap and position (circuit levels fill them).
  gui.current_Lap = ui::make_text(e, root, "Lap", at({0, 0}, {kEdge, 292}, {220, 40}), "", 28, ui::look::text,
                                  ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);

  // The car reset under the lap box: a car on its roof or wedged against a
  // barrier is put back on its wheels facing the way of the race.
  auto* reset = button(e, root, "Reset", at({0, 0}, {kEdge, 364}, {130, 64}), "RESET", kGrey,
                       [&starter] { starter.Reset_Player_Car(); }, 24);
  gui.objs_to_disable.emplace_back(&reset->object());
}

void build_pop_ups(Engine& e, GameObject* root, InGameGUI& gui) {
  // Air time, upper middle.
  auto* air = ui::make_panel(e, root, "AirTime", at({0.5f, 0}, {0, 120}, {420, 110}), {0.05f, 0.08f, 0.16f, 0.85f});
  gui.AirTime_points = ui::make_text(e, &air->object(), "Points", Layout::rect(0, 6, 420, 56), "0", 48, kGold,
                                     ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  gui.AirTime_StatusText = ui::make_text(e, &air->object(), "Rating", Layout::rect(0, 62, 420, 40), "AIR TIME", 28,
                                         ui::look::text, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  {
    auto* anim = air->object().add<Animator>();
    AnimationClip add;
    add.name = "addition";
    auto bump = smooth({{0.0f, 1.0f}, {0.08f, 1.18f}, {0.2f, 1.0f}});
    add.track("Points", AnimProperty::scale_x, bump);
    add.track("Points", AnimProperty::scale_y, bump);
    anim->add_clip(add);
    anim->add_transition("addition", "addition");
  }
  gui.AirTime_Panel = &air->object();
  air->object().set_active(false);

  // XP: right of the air-time pop-up (both show after a jump), left of the item buttons.
  auto* xp = ui::make_panel(e, root, "XP", at({0.5f, 0}, {330, 124}, {160, 70}), {0.10f, 0.35f, 0.15f, 0.9f});
  gui.XP_points = ui::make_text(e, &xp->object(), "XpPoints", Layout::rect(8, 4, 84, 62), "10", 36, ui::look::text,
                                ui::HAlign::right, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(e, &xp->object(), "XpCaption", Layout::rect(98, 4, 56, 62), "XP", 26, kGold, ui::HAlign::left,
                ui::VAlign::middle, ui::FontStyle::bold);
  gui.XP_Panel = &xp->object();
  xp->object().set_active(false);

  // Wrong way: under the clock, over the road ahead, clear of the car.
  auto* wrong = ui::make_panel(e, root, "WrongWay", at({0.5f, 0}, {0, 240}, {440, 84}), {0.75f, 0.10f, 0.10f, 0.9f});
  wrong->outline_width = 3;
  wrong->outline_color = {1, 1, 1, 0.9f};
  wrong->raycast_target = false;
  fit(ui::make_text(e, &wrong->object(), "Text", Layout::fill(6), "WRONG WAY", 44, ui::look::text,
                    ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold),
      20);
  gui.Wrong_Direction_Panel = &wrong->object();
  wrong->object().set_active(false);
}

void build_item_buttons(Engine& e, GameObject* root, InGameGUI& gui) {
  // On the right edge under the pause button, their count badges (which
  // stand out of the corner) inside the safe margin; the column ends above
  // the GAS pad on a 20:9 screen, whose canvas is the shortest. The counts
  // come from the item controller.
  const char* items[] = {"AIR STRIKE", "MEDIC KIT", "GRENADE"};
  for (int i = 0; i < 3; ++i) {
    auto* b = ui::make_button(e, root, std::string("Item") + std::to_string(i),
                              at({1, 0}, {-kEdge - 12.0f, 144.0f + i * 94.0f}, {150, 86}), items[i],
                              {0.28f, 0.30f, 0.36f, 0.9f}, 22);
    ui::theme_button(*b);
    gui.objs_to_disable.emplace_back(&b->object());
  }
}

}  // namespace rf::scenes::race_ui
