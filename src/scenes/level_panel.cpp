// The level panel: the mission groups, the stars and coins, and the 30
// levels of the first mission group paged ten at a time, the newest one pulsing.
#include <algorithm>
#include <string>

#include "menus/GiveLevelNo.h"
#include "menus/level_next_controller.h"
#include "menus/level_selection_locking.h"
#include "menus/main_menu_1.h"
#include "menus/menu_widgets.h"
#include "menus/mission_sel_locking.h"
#include "menus/recursive_call.h"
#include "menus/show_values.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/animator.h"
#include "scenes/menu_panels.h"
#include "scenes/panel_kit.h"

namespace rf::scenes {
namespace {

using menu::Sound;
using ui::Layout;
using namespace kit;

/// The page browser's place: one dot per page, the shown one bright.
class PageDots : public Component {
 public:
  // The pager counts pages from 1 and the dots are stored from 0, so dot i stands for page i + 1:
  // with count at 2, dots[1] is the bright one. Colours are set again on every late update, so no
  // page change has to notify the dots.
  void late_update() override {
    level_next_controller* p = pager.get();
    if (!p) return;
    for (std::size_t i = 0; i < dots.size(); ++i)
      if (ui::Image* d = dots[i].get()) d->color = static_cast<int>(i) + 1 == p->count ? ui::Color{1, 1, 1, 1} : ui::Color{1, 1, 1, 0.3f};
  }
  Handle<level_next_controller> pager;
  // Must be filled in page order, since the position alone ties a dot to its page.
  std::vector<Handle<ui::Image>> dots;
};

/// Pulses the newest unlocked level's button each time it is enabled
/// (recursive_call re-enables it every 1.5 s).
class PulseNewest : public Component {
 public:
  // Does its work only on being enabled, so something has to switch this object off and on for the
  // pulse to repeat. It does nothing when the lock list, the button or its animator is gone.
  void on_enabled() override {
    level_selection_locking* l = lock.get();
    if (!l) return;
    // The list is indexed by level number, so the stored value is held to 1 to 30: 0 gives level 1
    // and 31 gives level 30.
    const auto i = static_cast<std::size_t>(std::clamp(keys::get(player_prefs(), keys::levels_unlocked), 1, 30));
    if (i >= l->unlocked_levels.size()) return;
    // A button on a page that is not showing, or in a closed panel, is inactive in the hierarchy
    // and is skipped.
    if (GameObject* b = l->unlocked_levels[i].get(); b && b->active_in_hierarchy())
      if (auto* a = b->get<Animator>()) a->set_trigger("pulse");
  }
  Handle<level_selection_locking> lock;
};

// Gives a page its two entrances: "next" brings it in from 260 to the right and "pre" from 260 to
// the left, both settling at 0 after 0.22 s while it fades in within 0.16 s. Unscaled time keeps
// them running when the game's time scale is 0.
Animator& page_animator(GameObject& page) {
  auto* a = page.add<Animator>();
  a->time_mode = AnimatorTime::unscaled;
  for (auto [name, from] : {std::pair{"in_next", 260.0f}, std::pair{"in_pre", -260.0f}}) {
    AnimationClip c;
    c.name = name;
    c.track("", AnimProperty::position_x, AnimationCurve::ease_in_out(0.0f, from, 0.22f, 0.0f));
    c.track("", AnimProperty::alpha, AnimationCurve::ease_in_out(0.0f, 0.0f, 0.16f, 1.0f));
    a->add_clip(c);
  }
  a->add_transition("next", "in_next");
  a->add_transition("pre", "in_pre");
  // Lets the alpha track fade the page and its buttons as one.
  page.add<ui::CanvasGroup>();
  return *a;
}

// Adds the clip that PulseNewest triggers by the name "pulse". The scale rises from 1 to 1.12 and
// is back at 1 after 0.4 s, well before the next beat, so a button never keeps an enlarged size.
// Both axes share the curve to hold the proportions.
void pulse_clip(GameObject& button) {
  auto* a = button.add<Animator>();
  a->time_mode = AnimatorTime::unscaled;
  AnimationClip c;
  c.name = "pulse";
  AnimationCurve s;
  s.add_key(0.0f, 1.0f);
  s.add_key(0.18f, 1.12f);
  s.add_key(0.4f, 1.0f);
  c.track("", AnimProperty::scale_x, s);
  c.track("", AnimProperty::scale_y, s);
  a->add_clip(c);
  a->add_transition("pulse", "pulse");
}

}  // namespace

// Builds the panel hidden and returns it. The locking, numbering and paging components share the
// "LevelList" object and work on lists filled here, in which levels and pages are indexed from 1.
// Buttons hold handles to the menu controller and the pager, so a press after either is gone does
// nothing.
GameObject* build_level_panel(Engine& e, GameObject* canvas, main_menu_1& mm) {
  const glm::vec2 size{1000, 600};
  GameObject* panel = menu::titled_panel(e, canvas, "level_selection_panel", "SELECT LEVEL", size, ui::look::title, {0, 24});
  Handle<main_menu_1> m = &mm;

  // Mission groups.
  auto* missions = panel->add<mission_sel_locking>();
  for (int i = 0; i < 2; ++i) {
    const float x = 40.0f + static_cast<float>(i) * 250.0f;
    const std::string n = std::to_string(i + 1);
    ui::Image* open = ui::make_panel(e, panel, "Mission" + n, Layout::rect(x, 92, 230, 60), i == 0 ? menu::blue : kInset, 14);
    open->raycast_target = false;
    menu::label(e, &open->object(), "Text", Layout::fill(6), i == 0 ? "MISSION 1" : "MISSION 2", 26, ui::HAlign::center,
                ui::FontStyle::bold);
    // The open and locked plates share one rectangle and go into the two lists at the same index,
    // counted from 0 here, unlike the levels.
    ui::Image* shut = ui::make_panel(e, panel, "MissionLocked" + n, Layout::rect(x, 92, 230, 60), kLocked, 14);
    shut->raycast_target = false;
    menu::label(e, &shut->object(), "Text", Layout::fill(6), i == 0 ? "MISSION 1" : "MISSION 2", 26, ui::HAlign::center)
        ->color = {0.6f, 0.62f, 0.7f, 1};
    missions->mission_unlocked.emplace_back(&open->object());
    missions->mission_locked.emplace_back(&shut->object());
  }
  // Stars and coins.
  GameObject* stars = &ui::make_panel(e, panel, "Stars", Layout::rect(560, 92, 170, 60), {0.05f, 0.06f, 0.09f, 0.8f}, 18)->object();
  figure(e, stars, "Star", Layout::rect(8, 0, 50, 60), "★", 40, menu::gold);
  ui::Text* star_figure = figure(e, stars, "Figure", Layout::rect(60, 0, 100, 60), "0", 34, ui::look::text, ui::HAlign::left);
  auto* sv = star_figure->object().add<show_values>();
  sv->type = show_values::value_type::stars;
  sv->text = star_figure;
  menu::coin_counter(e, panel, Layout::rect(740, 92, 220, 60));

  // Three pages of ten levels.
  GameObject* list = &ui::make_node(e, panel, "LevelList", Layout::rect(85, 170, 830, 320))->object();
  auto* lock = list->add<level_selection_locking>();
  auto* numbers = list->add<GiveLevelNo>();
  numbers->LockUnLock = list;
  auto* pager = list->add<level_next_controller>();
  // Must match the ten buttons made per page in the loop below.
  pager->how_many_level_in_one_panel = 10;
  // Slots 1 to 30 are used and slot 0 stays empty, so a level number is its own index. The pager's
  // panels follow the same rule with slots 1 to 3.
  lock->unlocked_levels.resize(31);
  lock->locked_levels.resize(31);
  pager->panels.resize(4);
  for (int p = 1; p <= 3; ++p) {
    GameObject* page = &ui::make_node(e, list, "Page" + std::to_string(p), Layout::fill())->object();
    page_animator(*page);
    pager->panels[static_cast<std::size_t>(p)] = page;
    for (int k = 0; k < 10; ++k) {
      // Page 2 with k = 3 gives (2 - 1) * 10 + 3 + 1 = level 14.
      const int level = (p - 1) * 10 + k + 1;
      // Five to a row, two rows: k = 7 lands in column 2 of row 1, at x 340 and y 170. Steps of
      // 170 with 150 wide buttons fill the 830 by 320 list exactly.
      const float x = static_cast<float>(k % 5) * 170.0f, y = static_cast<float>(k / 5) * 170.0f;
      const std::string n = std::to_string(level);
      // The number is written by GiveLevelNo: the button keeps its one label.
      ui::Button* b = plain_button(e, page, "LevelBtn" + n, Layout::rect(x, y, 150, 150), "0", menu::green, 64,
                                   [m, level] {
                                     if (main_menu_1* x = m.get()) x->level_btn_pressed(level);
                                   });
      // Each button gets the clip, since the newest level moves on as the player advances.
      pulse_clip(b->object());
      ui::Image* shut = ui::make_panel(e, page, "LevelLocked" + n, Layout::rect(x, y, 150, 150), kLocked, 18);
      // Only an outline with a clear fill. The lock body is made after it and covers its lower
      // end, from 44 down to 58, which leaves an arch.
      ui::Image* shackle = ui::make_panel(e, &shut->object(), "Shackle", Layout::rect(57, 18, 36, 40), kClear, 18);
      shackle->outline_width = 7;
      shackle->outline_color = {0.62f, 0.64f, 0.72f, 1};
      ui::make_panel(e, &shut->object(), "Lock", Layout::rect(47, 44, 56, 42), {0.62f, 0.64f, 0.72f, 1}, 8);
      figure(e, &shut->object(), "No", Layout::rect(10, 92, 130, 48), "LOCKED", 38, {0.75f, 0.77f, 0.84f, 1});
      // Button and locked plate lie on the same spot and must be stored under the same number, so
      // that one can stand in for the other.
      lock->unlocked_levels[static_cast<std::size_t>(level)] = &b->object();
      lock->locked_levels[static_cast<std::size_t>(level)] = &shut->object();
    }
  }
  Handle<level_next_controller> ph = pager;
  plain_button(e, panel, "PrevPage", Layout::rect(14, 282, 60, 96), "<", menu::grey, 48, [ph] {
    if (level_next_controller* p = ph.get()) p->pre_btn_click();
  });
  plain_button(e, panel, "NextPage", Layout::rect(926, 282, 60, 96), ">", menu::grey, 48, [ph] {
    if (level_next_controller* p = ph.get()) p->next_btn_click();
  });
  auto* dots = panel->add<PageDots>();
  dots->pager = pager;
  for (int p = 0; p < 3; ++p) {
    // Dots start at 466, 492 and 518 and end at 534, which centres the group on 500, the middle of
    // the panel.
    ui::Image* d = ui::make_panel(e, panel, "PageDot" + std::to_string(p + 1), Layout::rect(466.0f + p * 26.0f, 540, 16, 16),
                                  {1, 1, 1, 0.3f}, 8);
    d->raycast_target = false;
    dots->dots.emplace_back(d);
  }
  // The pulse runs on an object that stays up, so it goes on each time the panel opens again.
  GameObject* beat = e.create("LevelPulse", canvas);
  // A separate child, so that it can be switched off and on while the object doing the switching
  // stays active.
  GameObject* pulse = e.create("NewestPulse", beat);
  pulse->add<PulseNewest>()->lock = lock;
  beat->add<recursive_call>()->Object = {pulse};

  menu::button(e, panel, "Back", Layout::rect(40, 500, 280, menu::kButtonHeight), "BACK", menu::grey,
               [m] {
                 if (main_menu_1* x = m.get()) x->back_of_level_selection_pressed();
               },
               Sound::own);
  menu::button(e, panel, "Play", Layout::rect(640, 500, 320, menu::kButtonHeight), "PLAY", menu::green,
               [m] {
                 // Plays the newest unlocked level through the same call as the grid buttons. A
                 // stored value of 0 still starts level 1.
                 if (main_menu_1* x = m.get()) x->level_btn_pressed(std::max(1, keys::get(x->player_prefs(), keys::levels_unlocked)));
               },
               Sound::own);
  panel->set_active(false);
  return panel;
}

}  // namespace rf::scenes
