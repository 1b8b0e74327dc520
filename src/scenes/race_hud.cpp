#include "scenes/race_hud.h"

#include "ads/level_complete_analytics.h"
#include "ads/level_fail_analytics.h"
#include "ads/promo_builders.h"
#include "ads/rate_us_panel.h"
#include "audio/audiopausecsharp.h"
#include "hud/InGameGUI.h"
#include "menus/loading_text.h"
#include "menus/sprite_switch.h"
#include "persistence/prefs_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui_build.h"
#include "race/DriveControls.h"
#include "race/Level_Start_Countdown.h"
#include "race/MobileControlsSwitch.h"
#include "race/game_starter.h"

namespace rf::scenes {
namespace {

using ui::Layout;
using Color = ui::Color;

constexpr Color kGold{1.0f, 0.78f, 0.18f, 1.0f};
constexpr Color kGreen{0.20f, 0.72f, 0.32f, 1.0f};
constexpr Color kRed{0.86f, 0.24f, 0.20f, 1.0f};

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
constexpr Color kGrey{0.30f, 0.33f, 0.40f, 1.0f};
constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Color kPad{1.0f, 1.0f, 1.0f, 0.22f};
// The end panels and the offer hide the race under them: the driving
// controls must not show through next to their buttons.
constexpr Color kSolid{0.07f, 0.08f, 0.11f, 0.97f};

Layout at(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) { return Layout::anchored(anchor, offset, size); }

// A curve through the points with flat tangents (smooth in and out).
AnimationCurve smooth(std::initializer_list<std::pair<float, float>> pts) {
  AnimationCurve c;
  for (auto [t, v] : pts) c.add_key(t, v);
  return c;
}

// A curve that holds each value until the next point.
AnimationCurve steps(std::initializer_list<std::pair<float, float>> pts) {
  AnimationCurve c;
  const float inf = AnimationCurve::infinite_tangent;
  for (auto [t, v] : pts) c.add_key({t, v, inf, inf});
  return c;
}

// A coin: a gold disc with a darker rim.
void coin_icon(Engine& e, GameObject* parent, const Layout& l) {
  auto* rim = ui::make_panel(e, parent, "CoinIcon", l, {0.75f, 0.52f, 0.08f, 1.0f}, l.size_delta.x * 0.5f);
  ui::make_panel(e, &rim->object(), "Face", Layout::fill(4), kGold, l.size_delta.x * 0.5f - 4);
}

// A panel with a bright title bar, centred on the screen.
GameObject* titled_panel(Engine& e, GameObject* parent, const std::string& name, const std::string& title,
                         glm::vec2 size, Color title_color = ui::look::title, Color back = ui::look::panel) {
  auto* p = ui::make_panel(e, parent, name, at({0.5f, 0.5f}, {0, 0}, size), back);
  auto* bar = ui::make_panel(e, &p->object(), "TitleBar", Layout::rect(0, 0, size.x, 84), title_color, 14);
  ui::make_text(e, &bar->object(), "Title", Layout::fill(8), title, 44, ui::look::text, ui::HAlign::center,
                ui::VAlign::middle, ui::FontStyle::bold);
  return &p->object();
}

ui::Button* button(Engine& e, GameObject* parent, const std::string& name, const Layout& l, const std::string& label,
                   Color c, std::function<void()> on_click, float text_size = 34) {
  ui::Button* b = ui::make_button(e, parent, name, l, label, c, text_size);
  b->on_click.add(std::move(on_click));
  return b;
}

// A panel pops in: scale from 0.6 to 1 with a little overshoot.
void pop_in(GameObject& panel) {
  auto* anim = panel.add<Animator>();
  anim->time_mode = AnimatorTime::unscaled;
  AnimationClip clip;
  clip.name = "pop";
  auto curve = smooth({{0.0f, 0.6f}, {0.14f, 1.06f}, {0.22f, 1.0f}});
  clip.track("", AnimProperty::scale_x, curve);
  clip.track("", AnimProperty::scale_y, curve);
  anim->add_clip(clip);
  anim->set_default("pop");
}

}  // namespace

RaceHud build_race_hud(Engine& e, InGameGUI& gui, game_starter& starter) {
  RaceHud hud;
  ui::Canvas* canvas = ui::make_canvas(e, "HudCanvas", 10);
  GameObject* root = &canvas->object();
  hud.canvas = root;

  // Top left: coins.
  auto* coins = ui::make_panel(e, root, "CoinsBox", at({0, 0}, {18, 16}, {230, 64}));
  coin_icon(e, &coins->object(), Layout::rect(10, 10, 44, 44));
  auto* coin_text = ui::make_text(e, &coins->object(), "Coins", Layout::rect(64, 6, 156, 52),
                                  std::to_string(keys::get(keys::total_coins)), 34, kGold, ui::HAlign::left,
                                  ui::VAlign::middle, ui::FontStyle::bold);
  (void)coin_text;

  // Top centre: clock and level.
  auto* clock_box = ui::make_panel(e, root, "ClockBox", at({0.5f, 0}, {0, 14}, {260, 88}));
  gui.timerText = ui::make_text(e, &clock_box->object(), "Clock", Layout::rect(0, 2, 260, 52), "0:0", 44,
                                ui::look::text, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  starter.level_no_text = ui::make_text(e, &clock_box->object(), "LevelNo", Layout::rect(130, 50, 120, 34), "1", 26,
                                        kGold, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(e, &clock_box->object(), "LevelLabel", Layout::rect(10, 50, 116, 34), "LEVEL", 24,
                {0.8f, 0.85f, 0.95f, 1}, ui::HAlign::right, ui::VAlign::middle);

  // Top right: pause.
  auto* pause = button(e, root, "Pause", at({1, 0}, {-18, 16}, {96, 96}), "II", kGrey, [&gui] { gui.paused_btn_pressed(); });
  gui.objs_to_disable.emplace_back(&pause->object());

  // A frame around the minimap camera's corner, under the coins.
  {
    auto* frame = ui::make_panel(e, root, "MinimapFrame", at({0, 0}, {14, 92}, {226, 196}), kClear, 10);
    frame->outline_width = 4;
    frame->outline_color = {1, 1, 1, 0.55f};
    frame->raycast_target = false;
  }
  // Lap and position (circuit levels fill them).
  gui.current_Lap = ui::make_text(e, root, "Lap", at({0, 0}, {22, 292}, {220, 40}), "", 28, ui::look::text,
                                  ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);

  // The car reset under the lap box: a car on its roof or wedged against a
  // barrier is put back on its wheels facing the way of the race.
  auto* reset = button(e, root, "Reset", at({0, 0}, {14, 364}, {130, 64}), "RESET", kGrey,
                       [&starter] { starter.Reset_Player_Car(); }, 24);
  gui.objs_to_disable.emplace_back(&reset->object());

  // Air time pop-up, upper middle.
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

  // XP pop-up.
  // Right of the air-time pop-up (both show after a jump), left of the item buttons.
  auto* xp = ui::make_panel(e, root, "XP", at({0.5f, 0}, {330, 124}, {160, 70}), {0.10f, 0.35f, 0.15f, 0.9f});
  gui.XP_points = ui::make_text(e, &xp->object(), "XpPoints", Layout::rect(8, 4, 84, 62), "10", 36, ui::look::text,
                                ui::HAlign::right, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(e, &xp->object(), "XpCaption", Layout::rect(98, 4, 56, 62), "XP", 26, kGold, ui::HAlign::left,
                ui::VAlign::middle, ui::FontStyle::bold);
  gui.XP_Panel = &xp->object();
  xp->object().set_active(false);

  // Wrong way warning.
  auto* wrong = ui::make_panel(e, root, "WrongWay", at({0.5f, 0.5f}, {0, -120}, {420, 80}), {0.7f, 0.1f, 0.1f, 0.85f});
  ui::make_text(e, &wrong->object(), "Text", Layout::fill(4), "WRONG WAY", 44, ui::look::text, ui::HAlign::center,
                ui::VAlign::middle, ui::FontStyle::bold);
  gui.Wrong_Direction_Panel = &wrong->object();
  wrong->object().set_active(false);

  // Item buttons on the right edge (their counts come from the item controller).
  const char* items[] = {"AIR STRIKE", "MEDIC KIT", "GRENADE"};
  for (int i = 0; i < 3; ++i) {
    auto* b = ui::make_button(e, root, std::string("Item") + std::to_string(i), at({1, 0.5f}, {-18, -170.0f + i * 112.0f}, {150, 100}),
                              items[i], {0.28f, 0.30f, 0.36f, 0.9f}, 22);
    gui.objs_to_disable.emplace_back(&b->object());
  }

  // The start panel.
  GameObject* start = titled_panel(e, root, "StartPanel", "READY?", {560, 330});
  ui::make_text(e, start, "Hint", Layout::rect(30, 100, 500, 80), "Reach the finish. Your gun fires by itself.", 28,
                ui::look::text, ui::HAlign::center, ui::VAlign::middle);
  ui::Button* start_button = button(e, start, "Start", Layout::rect(130, 200, 300, 104), "START", kGreen, [] {});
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
  pop_in(*start);
  starter.start_panel = start;

  // The countdown display: 3, 2, 1, GO, raised by its animation's events.
  GameObject* holder = &ui::make_node(e, root, "Countdown", Layout::fill())->object();
  GameObject* display = &ui::make_node(e, holder, "Display", at({0.5f, 0.5f}, {0, -60}, {400, 240}))->object();
  const char* counts[] = {"3", "2", "1", "GO!"};
  for (int i = 0; i < 4; ++i) {
    auto* t = ui::make_text(e, display, std::string("N") + std::to_string(i), Layout::fill(), counts[i], 170,
                            i == 3 ? kGreen : kGold, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
    t->object().set_active(false);
  }
  {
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
  }
  holder->set_active(true);
  display->set_active(false);
  starter.level_start_countdown_text = display;

  // Pause menu.
  GameObject* pause_panel = titled_panel(e, root, "PausePanel", "PAUSED", {620, 520});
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
    auto* b = ui::make_button(e, pause_panel, std::string("Layout") + layouts[i], Layout::rect(40.0f + i * 136, 448, 128, 56),
                              layouts[i], kGrey, 20);
    b->on_click.add([&starter, i] { starter.apply_control_layout(i); });
    // The chosen layout is underlined, clear of its label.
    auto* tick = ui::make_panel(e, &b->object(), "Tick", Layout::rect(14, 47, 100, 5), kGreen, 2.5f);
    gui.control_ticks.emplace_back(&tick->object());
  }
  pause_panel->set_active(false);
  gui.pause_panel = pause_panel;

  // Success.
  auto* pre = ui::make_panel(e, root, "PreSuccess", at({0.5f, 0.5f}, {0, -40}, {520, 120}), {0.10f, 0.35f, 0.15f, 0.9f});
  ui::make_text(e, &pre->object(), "Text", Layout::fill(6), "FINISH!", 72, kGold, ui::HAlign::center, ui::VAlign::middle,
                ui::FontStyle::bold);
  pre->object().set_active(false);
  gui.pre_Success_panel = &pre->object();
  // Short enough to leave the clock above it uncovered.
  GameObject* success = titled_panel(e, root, "SuccessPanel", "LEVEL COMPLETE", {960, 490}, kGreen, kSolid);
  coin_icon(e, success, Layout::rect(350, 100, 64, 64));
  gui.game_end_total_coins = ui::make_text(e, success, "CoinsEarned", Layout::rect(426, 92, 260, 80), "0", 60, kGold,
                                           ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  ui::make_text(e, success, "TimeCaption", Layout::rect(240, 172, 220, 40), "TIME", 26, {0.75f, 0.8f, 0.9f, 1},
                ui::HAlign::right, ui::VAlign::middle, ui::FontStyle::bold);
  gui.timeTaken = ui::make_text(e, success, "Time", Layout::rect(476, 172, 240, 40), "0:0", 34, ui::look::text,
                                ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  gui.victory_Position = ui::make_text(e, success, "Position", Layout::rect(40, 212, 880, 34), "", 30, kGold,
                                       ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  button(e, success, "Next", Layout::rect(40, 252, 880, 100), "NEXT", kGreen, [&gui] { gui.next_button_pressed(); });
  button(e, success, "Upgrade", Layout::rect(40, 368, 200, 96), "UPGRADE", kGrey, [&gui] { gui.upgrade_button_pressed(); },
         28);
  button(e, success, "Home", Layout::rect(260, 368, 200, 96), "HOME", kGrey, [&gui] { gui.home_btn_pressed(); }, 28);
  // Doubling is paid for with a rewarded video (the button hides when none can be played).
  promo::attach_reward_video(*ui::make_button(e, success, "DoubleCoins", Layout::rect(480, 368, 200, 96), "x2 COINS",
                                              {0.85f, 0.55f, 0.1f, 1}, 28),
                             {.is_double_coins = true});
  // RATE US, or MORE GAMES once the player said they do not like the game
  // (the answer to the question over this panel switches it at once).
  promo::make_rate_or_more_games_button(e, success, Layout::rect(700, 368, 220, 96));
  success->add<level_complete_analytics>();
  pop_in(*success);
  success->set_active(false);
  gui.level_success_panel = success;

  GameObject* doubled = titled_panel(e, root, "DoubledPanel", "COINS DOUBLED", {520, 330}, kGold, kSolid);
  gui.double_coins_text = ui::make_text(e, doubled, "Doubled", Layout::rect(20, 100, 480, 90), "0", 64, kGold,
                                        ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  button(e, doubled, "Ok", Layout::rect(110, 206, 300, 100), "OK", kGreen, [&gui] { gui.ok_pressed_doubled(); });
  doubled->set_active(false);
  gui.doubled_panel = doubled;

  // Fail.
  GameObject* fail = titled_panel(e, root, "FailPanel", "LEVEL FAILED", {640, 420}, kRed, kSolid);
  gui.fail_Position = ui::make_text(e, fail, "Position", Layout::rect(40, 96, 560, 40), "", 30, kGold,
                                    ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
  button(e, fail, "Restart", Layout::rect(40, 150, 560, 104), "RESTART", kGreen, [&gui] { gui.restart_btn_pressed(); });
  button(e, fail, "Home", Layout::rect(40, 280, 270, 100), "HOME", kGrey, [&gui] { gui.home_btn_pressed(); });
  button(e, fail, "Store", Layout::rect(330, 280, 270, 100), "STORE", {0.85f, 0.55f, 0.1f, 1}, [&gui] { gui.buy_button_pressed(); });
  fail->add<level_fail_analytics>();
  pop_in(*fail);
  fail->set_active(false);
  gui.level_fail_panel = fail;

  // Rate question and prompt, share prompt and its confirmation.
  GameObject* like = titled_panel(e, root, "RateCheck", "ENJOYING THE GAME?", {600, 300});
  button(e, like, "Yes", Layout::rect(40, 130, 250, 100), "YES", kGreen, [&gui] { gui.yes_or_no(1); });
  button(e, like, "No", Layout::rect(310, 130, 250, 100), "NO", kGrey, [&gui] { gui.yes_or_no(0); });
  like->set_active(false);
  gui.rate_us_check = like;
  gui.rate_us_panel = &promo::make_rate_dialog(e, root, true)->object();
  GameObject* share = titled_panel(e, root, "SharePanel", "SHARE FOR 100 COINS", {600, 300});
  button(e, share, "Share", Layout::rect(40, 130, 250, 100), "SHARE", kGreen, [&gui] { gui.share_game(); });
  button(e, share, "Close", Layout::rect(310, 130, 250, 100), "CLOSE", kGrey, [&gui] { gui.share_close_btn(); });
  share->set_active(false);
  gui.share_us_panel = share;
  GameObject* shared = titled_panel(e, root, "ShareAdded", "+100 COINS", {520, 260}, kGold);
  button(e, shared, "Ok", Layout::rect(110, 130, 300, 100), "OK", kGreen, [&gui] { gui.ok_pressed_share_added_coins(); });
  shared->set_active(false);
  gui.share_added_coins = shared;

  // The revive offer: a ring that empties in 5 s, and its two contents.
  GameObject* revive = titled_panel(e, root, "ReviveOffer", "REVIVE?", {620, 460}, kRed, kSolid);
  auto* ring_bg = ui::make_panel(e, revive, "RingBack", Layout::rect(240, 100, 140, 140), {0.15f, 0.15f, 0.2f, 1}, 70);
  auto* ring = ui::make_image(e, &ring_bg->object(), "Ring", Layout::fill(), "", kGold);
  ring->type = ui::ImageType::filled;
  ring->fill_method = ui::FillMethod::radial360;
  ring->fill_origin = ui::FillOrigin::top;
  ring->corner_radius = 70;
  ring->set_fill(1.0f);
  gui.life_Content = ring;
  GameObject* video = &ui::make_node(e, revive, "VideoContent", Layout::rect(40, 260, 540, 160))->object();
  promo::attach_reward_video(*ui::make_button(e, video, "WatchVideo", Layout::rect(0, 20, 540, 110), "WATCH VIDEO", kGreen, 34),
                             {.revive_functionality = true});
  video->set_active(false);
  gui.video_LifeContent = video;
  GameObject* buy = &ui::make_node(e, revive, "BuyContent", Layout::rect(40, 260, 540, 160))->object();
  auto* pay = button(e, buy, "Revive500", Layout::rect(0, 20, 540, 110), "REVIVE 500", {0.85f, 0.55f, 0.1f, 1},
                     [&gui] { gui.Give_The_Life(0); });
  coin_icon(e, &pay->object(), Layout::rect(24, 31, 48, 48));
  buy->set_active(false);
  gui.buy_LifeContent = buy;
  ui::make_text(e, revive, "Hint", Layout::rect(40, 404, 540, 40), "Go on from the last checkpoint", 24,
                {0.8f, 0.85f, 0.95f, 1}, ui::HAlign::center, ui::VAlign::middle);
  pop_in(*revive);
  revive->set_active(false);
  gui.get_A_Life = revive;

  // The loading panel that every scene change goes through.
  auto* loading = ui::make_panel(e, nullptr, "LoadingPanel", Layout::fill(), {0.04f, 0.05f, 0.08f, 0.97f}, 0);
  {
    ui::Canvas* lc = ui::make_canvas(e, "LoadingCanvas", 100);
    loading->object().set_parent(&lc->object(), false);
    auto* lt = loading->object().add<loading_text>();
    ui::make_text(e, &loading->object(), "Title", at({0.5f, 0.5f}, {0, -80}, {600, 80}), "LOADING", 56, ui::look::text,
                  ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
    lt->loading_string = ui::make_text(e, &loading->object(), "Dots", at({0.5f, 0.5f}, {190, -80}, {120, 80}), ".", 56,
                                       ui::look::text, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
    lt->loading_bar = ui::make_bar(e, &loading->object(), "Bar", at({0.5f, 0.5f}, {0, 20}, {700, 34}), 0.0f);
    lt->percentage_loaded = ui::make_text(e, &loading->object(), "Percent", at({0.5f, 0.5f}, {0, 80}, {300, 50}), "0%",
                                          34, kGold, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::bold);
    loading->object().set_active(false);
    hud.loading = &loading->object();
    gui.loading_obj = &loading->object();
  }

  // The on-screen driving controls (the vehicle package's canvas).
  ui::Canvas* dc = ui::make_canvas(e, "DriveCanvas", 5);
  GameObject* dvx = &dc->object();
  dvx->set_tag(tags::Dvx_Canvas);
  hud.controls_canvas = dvx;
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
  auto pad = [&](GameObject* parent, const std::string& name, const Layout& l, const std::string& label, Color c) {
    return ui::make_button(e, parent, name, l, label, c, 30);
  };
  // Pedals and nitro are on every layout: they share one group shown always.
  GameObject* pedals = &ui::make_node(e, dvx, "Pedals", Layout::fill())->object();
  drive->gas = pad(pedals, "Gas", at({1, 1}, {-24, -24}, {150, 190}), "GAS", {0.15f, 0.6f, 0.25f, 0.55f});
  drive->brake = pad(pedals, "Brake", at({1, 1}, {-190, -24}, {140, 130}), "BRAKE", {0.7f, 0.2f, 0.2f, 0.55f});
  drive->handbrake = pad(pedals, "Handbrake", at({1, 1}, {-340, -24}, {130, 100}), "DRIFT", {0.4f, 0.4f, 0.45f, 0.55f});
  drive->nitro = pad(pedals, "Nitro", at({1, 1}, {-190, -170}, {140, 100}), "NOS", {0.2f, 0.45f, 0.9f, 0.6f});
  gui.NOS_Button = drive->nitro;
  gui.objs_to_disable.emplace_back(pedals);
  // Layout 0: steering buttons bottom left.
  drive->left = pad(sw->layouts[0].get(), "Left", at({0, 1}, {24, -24}, {150, 150}), "<", kPad);
  drive->right = pad(sw->layouts[0].get(), "Right", at({0, 1}, {190, -24}, {150, 150}), ">", kPad);
  // Layout 1: tilt, a hint only.
  ui::make_text(e, sw->layouts[1].get(), "TiltHint", at({0, 1}, {24, -24}, {320, 60}), "TILT TO STEER", 26,
                {1, 1, 1, 0.7f}, ui::HAlign::left, ui::VAlign::middle, ui::FontStyle::bold);
  // Layout 2: a steering wheel.
  {
    auto* rim = ui::make_panel(e, sw->layouts[2].get(), "Wheel", at({0, 1}, {30, -24}, {230, 230}), kPad, 115);
    auto* w = rim->object().add<TouchWheel>();
    ui::make_panel(e, &rim->object(), "Spoke", at({0.5f, 0.5f}, {0, 0}, {200, 26}), {1, 1, 1, 0.5f}, 10);
    ui::make_panel(e, &rim->object(), "Top", at({0.5f, 0}, {0, 8}, {26, 40}), kGold, 8);
    drive->wheel = w;
  }
  // Layout 3: a joystick.
  {
    auto* base = ui::make_panel(e, sw->layouts[3].get(), "Stick", at({0, 1}, {40, -40}, {210, 210}), kPad, 105);
    auto* s = base->object().add<TouchStick>();
    auto* knob = ui::make_panel(e, &base->object(), "Knob", at({0.5f, 0.5f}, {0, 0}, {90, 90}), {1, 1, 1, 0.65f}, 45);
    s->knob = &knob->object();
    drive->stick = s;
  }
  (void)kClear;
  return hud;
}

}  // namespace rf::scenes
