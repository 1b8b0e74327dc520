// The menu's selection panels put together: the car selection (with the
// coins prompt), the level panel and the item store, each built in its own
// file, then the development overlays and the loading tips.
#include "scenes/menu_panels.h"

#include <string>

#include "menus/main_menu_1.h"
#include "menus/menu_widgets.h"
#include "menus/show_random_texts.h"
#include "menus/store.h"
#include "menus/store1.h"
#include "menus/test_weapon_selection.h"
#include "scenes/panel_kit.h"

namespace rf::scenes {
namespace {

using ui::Layout;
using namespace kit;

// ---------------------------------------------------------------------------
// Development overlays.

void development_screens(Engine& e, GameObject* store_panel, GameObject* car_panel) {
  // Only this overlay stays switched on after it is built; the two old stores below are hidden
  // until their buttons show them.
  GameObject* overlay = e.create("test_weapon_selection");
  overlay->add<test_weapon_selection>()->weapon_sel_menu = car_panel;
  GameObject* old1 = e.create("store");
  old1->add<store>();
  old1->set_active(false);
  GameObject* old2 = e.create("store1");
  old2->add<store1>();
  old2->set_active(false);
  // The click handlers copy these handles instead of raw pointers, because shown() looks the
  // object up on every press and does nothing if it is gone.
  Handle<GameObject> a = old1, b = old2;
  // The two buttons sit side by side on one line: this one ends at 670 + 145 = 815 and the next
  // starts at 825.
  menu::button(e, store_panel, "OldStore", Layout::rect(670, 496, 145, menu::kButtonHeight), "OLD STORE", menu::grey,
               [a] { shown(a, true); });
  menu::button(e, store_panel, "OldStore2", Layout::rect(825, 496, 145, menu::kButtonHeight), "OLD STORE 2", menu::grey,
               [b] { shown(b, true); });
}

}  // namespace

// The label starts empty and show_random_texts, added to the same object, receives the candidate
// lines. The label's object is returned, so the caller can move or hide the tip as a whole.
GameObject* add_loading_tip(Engine& e, GameObject* parent) {
  ui::Text* tip = ui::make_text(e, parent, "Tip", Layout::anchored({0.5f, 1.0f}, {0, -60}, {1100, 64}), "", 28,
                                kDim, ui::HAlign::center, ui::VAlign::middle, ui::FontStyle::regular);
  // A longer tip shrinks from 28 down to 14 to stay within its 1100 by 64 box.
  tip->best_fit = true;
  tip->min_size = 14;
  tip->max_size = 28;
  auto* r = tip->object().add<show_random_texts>();
  r->texts = {"Upgrade your top speed in the garage before a hard level.",
              "Checkpoints are where you come back after a fall.",
              "An air strike hits the opponents ahead of you.",
              "A medic kit fills your nitro tank again.",
              "Throw a grenade when an opponent is close ahead.",
              "Ramps give air time, and air time gives points."};
  return &tip->object();
}

// The prompt comes first because the car panel takes it as an argument. The store panel and the
// car panel must both exist before the development overlays, which hang buttons on one and point
// at the other.
void build_menu_panels(Engine& e, GameObject* canvas, main_menu_1& mm) {
  GameObject* prompt = build_coins_prompt(e);
  mm.level_selection_panel = build_level_panel(e, canvas, mm);
  CarPanel cars = build_car_panel(e, canvas, mm, prompt);
  mm.character_Selection = cars.panel;
  GameObject* store_panel = build_item_store(e, canvas, StoreSite::menu);
  mm.store_penel_play = store_panel;
  // Without a loading panel at this moment the tip is skipped, and nothing adds it later.
  if (GameObject* loading = mm.loading_panel.get()) add_loading_tip(e, loading);
  if (e.app().development) development_screens(e, store_panel, cars.panel);
}

}  // namespace rf::scenes
