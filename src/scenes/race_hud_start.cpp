// Before the race: the READY panel low in a corner (the car and the road
// ahead stay in view) and the countdown over the road ahead of the car.
#include "audio/audiopausecsharp.h"
#include "menus/ReadingSide.h"
#include "platform/audio/audio_source.h"
#include "race/Level_Start_Countdown.h"
#include "race/game_starter.h"
#include "scenes/race_hud_kit.h"

namespace rf::scenes::race_ui {

void build_start_panel(Engine& e, GameObject* root, game_starter& starter) {
  // Bottom left, beside the car rather than over it, and above the strip a
  // bottom banner takes (the pads that live there come with the race).
  auto* panel = ui::make_panel(e, root, "StartPanel", at({0, 1}, {kEdge, -124}, {440, 240}));
  GameObject* start = &panel->object();
  auto* bar = ui::make_panel(e, start, "TitleBar", Layout::rect(0, 14, 8, 52), ui::look::title, 4);
  bar->raycast_target = false;
  ui::make_text(e, start, "Title", Layout::rect(24, 12, 396, 56), "READY?", 44, ui::look::title, ui::HAlign::left,
                ui::VAlign::middle, ui::FontStyle::bold);
  fit(ui::make_text(e, start, "Hint", Layout::rect(24, 68, 396, 52), "Reach the finish. Your gun fires by itself.",
                    22, ui::look::text, ui::HAlign::left, ui::VAlign::middle),
      14);
  ui::Button* start_button = button(e, start, "Start", Layout::rect(20, 128, 400, 96), "START", kGreen, [] {});
  start_button->on_click.set([&starter, b = Handle<ui::Button>(start_button)] {
    // One countdown per race: the panel stays up a moment after the press.
    if (!b) return;
    b->set_interactable(false);
    // The race begins with this press: no banner over the road.
    starter.Hide_Banner();
    starter.start_routine("start_Countdown", starter.start_Countdown());
    // The countdown disables the bootstrap, which would end a routine it owns:
    // the panel's own button keeps the hiding routine alive instead.
    b->start_routine("disable_Panel", starter.disable_Panel());
  });
  // Its title and hint start on the reading side (right in Arabic).
  start->add<ReadingSide>();
  pop_in(*start);
  starter.start_panel = start;
}

void build_countdown(Engine& e, GameObject* root, game_starter& starter) {
  // 3, 2, 1, GO, raised by its animation's events; the first count comes
  // while the READY panel is still up, so the counts stand well above it.
  GameObject* holder = &ui::make_node(e, root, "Countdown", Layout::fill())->object();
  GameObject* display = &ui::make_node(e, holder, "Display", at({0.5f, 0}, {0, 110}, {400, 220}))->object();
  const char* counts[] = {"3", "2", "1", "GO!"};
  for (int i = 0; i < 4; ++i) {
    auto* t = fit(ui::make_text(e, display, std::string("N") + std::to_string(i), Layout::fill(), counts[i], 170,
                                i == 3 ? kGreen : kGold, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold),
                  60);
    t->object().set_active(false);
  }
  // The counts are spoken through the display's own source, at the effects volume.
  display->add<AudioSource>();
  display->add<audiopausecsharp>()->isMusic = false;
  auto* countdown = display->add<Level_Start_Countdown>();
  countdown->starter = e.find_with_tag(tags::gamestarter);
  auto* anim = display->add<Animator>();
  AnimationClip c;
  c.name = "countdown";
  for (int i = 0; i < 4; ++i) {
    const float t0 = static_cast<float>(i);
    c.track("N" + std::to_string(i), AnimProperty::active,
            steps({{0.0f, 0.0f}, {t0, 1.0f}, {t0 + 0.95f, i == 3 ? 1.0f : 0.0f}}));
    auto pop = smooth({{t0, 1.6f}, {t0 + 0.18f, 1.0f}});
    c.track("N" + std::to_string(i), AnimProperty::scale_x, pop);
    c.track("N" + std::to_string(i), AnimProperty::scale_y, pop);
  }
  const std::string sfx(msg::PlaySFX.name);
  c.event(0.0f, sfx, MessageArg(3)).event(1.0f, sfx, MessageArg(2)).event(2.0f, sfx, MessageArg(1));
  c.event(3.0f, sfx, MessageArg(4)).event(3.05f, std::string(msg::Start_Race.name));
  c.event(3.9f, std::string(msg::destroy.name));
  anim->add_clip(c);
  anim->set_default("countdown");
  holder->set_active(true);
  display->set_active(false);
  starter.level_start_countdown_text = display;
}

}  // namespace rf::scenes::race_ui
