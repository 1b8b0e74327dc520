// The start-up scene: the localisation manager, the ads object and the
// release gate, the start-up component, and on screen the game's name over
// the backdrop, the consent dialog and the timed loading bar.
#include <functional>

#include "ads/custom_ad_panel.h"
#include "ads/promo_builders.h"
#include "ads/read_date.h"
#include "menus/fake_loading.h"
#include "menus/localise.h"
#include "menus/menu_widgets.h"
#include "menus/ReadingSide.h"
#include "menus/preloadingscene.h"
#include "persistence/Language_Changer_Manager.h"
#include "scenes/scenes.h"

namespace rf::scenes {

using ui::Layout;

namespace {

/// Runs `build` in its first frame but one, when the screen already shows something.
class AfterFirstFrame : public Component {
 public:
  void update() override {
    if (++frames_ < 2 || !build) return;
    auto f = std::move(build);
    build = nullptr;
    f();
  }
  std::function<void()> build;

 private:
  int frames_ = 0;
};

}  // namespace

void build_startup(Engine& e) {
  // The manager first, so every label below finds its texts when it is enabled.
  e.create("Language_Changer_Manager")->add<Language_Changer_Manager>();
  menu::main_camera(e);

  promo::build_ads_object(e);
  // The game's own interstitial and banner are kept across loads: their words
  // ("AD", "GET") follow the language like every other label.
  for (const char* kept : {"CustomInterstitial", "CustomBanner"})
    if (GameObject* o = e.find(kept)) localise_tree(*o);
  read_date* gate = promo::build_date_checker(e);

  GameObject* root = e.create("preloadingscene");
  auto* pre = root->add<preloadingscene>();
  pre->date_checker = &gate->object();

  ui::Canvas* canvas = menu::canvas(e, "StartupCanvas");
  GameObject* c = &canvas->object();
  menu::backdrop(e, c);
  // High enough that the consent question, when it comes, leaves the name in full view.
  menu::title_logo(e, c, Layout::anchored({0.5f, 0}, {0, menu::kEdge}, {900, 120}), 96);
  menu::label(e, c, "Tagline", Layout::anchored({0.5f, 0}, {0, menu::kEdge + 118}, {900, 44}), "ARCADE CAR COMBAT", 30,
              ui::HAlign::center, ui::FontStyle::bold);

  // The timed bar along the road.
  ui::Image* loading = ui::make_panel(e, c, "loading_panel", Layout::anchored({0.5f, 1}, {0, -40}, {860, 150}),
                                      ui::look::panel, 20);
  GameObject* lp = &loading->object();
  lp->add<ReadingSide>();
  menu::label(e, lp, "Title", Layout::rect(30, 14, 800, 56), "LOADING", 40, ui::HAlign::center, ui::FontStyle::bold);
  auto* bar = ui::make_bar(e, lp, "Bar", Layout::rect(40, 86, 780, 36), 0.0f, menu::orange);
  auto* timed = lp->add<fake_loading>();
  timed->buttonToLoad = bar;
  timed->preloadingscene_script = pre;
  // While the bar fills, a poster of one of our other games above it, the
  // next every 5 seconds. Made once the bar has been drawn: decoding the
  // posters would hold back the first frame by some 50 ms.
  lp->add<AfterFirstFrame>()->build = [&e, panel = Handle<GameObject>(lp)] {
    if (GameObject* p = panel.get())
      menu::menu_style(e, promo::make_ad_panel_set(e, p, Layout::rect(198, -272, 464, 261))->object());
  };
  lp->set_active(false);
  pre->loading_panel = lp;

  // The consent question.
  GameObject* panel = nullptr;
  GameObject* consent = menu::dialog(e, c, "dialog", "YOUR PRIVACY", {900, 470}, &panel, ui::look::title, {0, 84});
  menu::label(e, panel, "Text", Layout::rect(50, menu::kTitleHeight + 24, 800, 200),
              "We show ads to keep Roadfire free. May our ad partners use data from this device to show you ads "
              "that suit you? You can play either way.",
              30, ui::HAlign::center)
      ->wrap = true;
  Handle<preloadingscene> start = pre;
  ui::Button* agree = menu::button(e, panel, "Agree", Layout::rect(50, 336, 380, menu::kButtonHeight + 8), "AGREE",
                                   menu::green, [start] {
                                     if (auto* p = start.get()) p->yes_consent(true);
                                   });
  ui::Button* decline = menu::button(e, panel, "Decline", Layout::rect(470, 336, 380, menu::kButtonHeight + 8), "DECLINE",
                                     menu::grey, [start] {
                                       if (auto* p = start.get()) p->yes_consent(false);
                                     });
  // The answer a reader meets first is the agreeing one, on the right in Arabic.
  for (ui::Button* b : {agree, decline}) mirror_for_reading(b->object());
  consent->set_active(false);
  pre->dialog = consent;
}

}  // namespace rf::scenes
